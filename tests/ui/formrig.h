#pragma once

// A freshly created, shown and active main window with a seeded random source; the error report
// records its messages instead of opening a box.

#include "random.h"
#include "tform1.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

// A clipboard the system will not open.
struct FailingClipboard : demo::Clipboard {
    void setText(const std::string&) override {
        throw demo::ToolkitError(demo::cannotOpenClipboard("Access is denied."));
    }
};

// A clipboard that opens but refuses the text.
struct RefusingClipboard : demo::Clipboard {
    void setText(const std::string&) override {
        throw demo::ToolkitError(demo::kOutOfSystemResources);
    }
};

// A timer whose ticks the test delivers itself (through TForm1::Timer1Timer), with the window's
// on/off semantics.
struct StepTimer : demo::Timer {
    bool on = false;
    void switchOn() override { on = true; }
    void switchOff() override { on = false; }
    bool isOn() const override { return on; }
};

// A timer the system cannot start; it counts as on all the same.
struct DeadTimer : demo::Timer {
    bool on = false;
    void switchOn() override {
        if (!on) {
            on = true;
            throw demo::ToolkitError(demo::kNotEnoughTimers);
        }
    }
    void switchOff() override { on = false; }
    bool isOn() const override { return on; }
};

struct FormRig {
    explicit FormRig(demo::Clipboard* clipboard = nullptr, demo::Timer* timer = nullptr) {
        form = std::make_unique<TForm1>(TForm1::Services{
            random, [this](const QString& message) { reports << message; }, clipboard, timer});
        form->show();
        if (!QTest::qWaitForWindowActive(form.get())) {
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

    QColor background(const char* name) const {
        return label(name)->palette().color(QPalette::Window);
    }

    demo::SeededRandom random{7};
    QStringList reports;
    std::unique_ptr<TForm1> form;
};
