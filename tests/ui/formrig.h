#pragma once

// A freshly created, shown and active main window with a seeded random source; the error report
// records its messages instead of opening a box. A stand-in timer or clipboard of doubles.h may
// take the desktop's place.

#include "doubles.h"
#include "modes.h"
#include "random.h"
#include "tform1.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

using doubles::FakeClipboard;
using doubles::FakeTimer;

struct FormRig {
    explicit FormRig(demo::Clipboard* clipboard = nullptr, demo::Timer* timer = nullptr) {
        form = std::make_unique<TForm1>(
            TForm1::Services{random,
                             [this](QWidget* window, const QString& message) {
                                 reports << message;
                                 reportedOver = window;
                             },
                             clipboard, timer});
        form->show();
        // However long a busy machine's window manager takes.
        if (!QTest::qWaitForWindowActive(form.get(), 30000)) {
            qWarning("the window did not become active");
        }
    }

    template <class T = QWidget> T* get(const char* name) const {
        T* found = form->findChild<T*>(QString::fromLatin1(name));
        if (found == nullptr) {
            qFatal("no widget named %s", name);
        }
        return found;
    }
    QLabel* label(const char* name) const { return get<QLabel>(name); }
    QPushButton* button(const char* name) const { return get<QPushButton>(name); }
    QPlainTextEdit* memo() const { return get<QPlainTextEdit>("Memo1"); }

    // A key as the keyboard delivers it: to the widget with the focus.
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target != nullptr ? target : form.get(), k, modifiers);
    }

    // The run control's mode as the five buttons show it.
    modes::Mode mode() const {
        const auto on = [this](const char* name) { return button(name)->isEnabled(); };
        return modes::shownBy(on("bbStart"), on("bbNext"), on("bbStop"), on("bbAuto"),
                              on("bbPauseAuto"));
    }

    QColor background(const char* name) const {
        return label(name)->palette().color(QPalette::Window);
    }

    demo::SeededRandom random{7};
    QStringList reports;
    QWidget* reportedOver = nullptr; // the window the last report named
    std::unique_ptr<TForm1> form;
};
