#include "voice.h"

#include "voice_p.h"

#include <QAccessible>
#include <QLabel>
#include <QWidget>

WindowVoice::WindowVoice(QWidget& window) : window(window) {
    auto* bar = new QWidget(&window);
    bar->setObjectName(voice::kBar);
    bar->setAccessibleName(QStringLiteral("ход выполнения"));
    bar->setGeometry(0, 0, 0, 0);
    bar->setFocusPolicy(Qt::NoFocus);
    spoken = new QLabel(bar);
    spoken->setObjectName(voice::kLine);
    spoken->setGeometry(0, 0, 0, 0);
    spoken->hide();
}

void WindowVoice::say(const demo::Sentence& sentence) {
    const QString text = QString::fromStdString(sentence.text);
    spoken->setText(text);
    if (!voice::announcesAlone()) {
        // Clears what the accessibility layer keeps of the old name.
        QAccessibleEvent renamed(spoken, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renamed);
        // A notification that appears is read out, with the focus left where it is.
        spoken->hide();
        spoken->show();
    }
    voice::announce(window, text, sentence.pace == demo::Pace::Tick);
}
