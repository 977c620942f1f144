// The application's error report: its title and text rules, the box itself, and a failure in a
// running window that the box reports while the automatic run goes on behind it.

#include "errorreport.h"

#include "../ui/formrig.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>

using modes::Mode;

namespace {

// The run control's mode as the window's five buttons show it.
Mode modeOf(const QWidget& form) {
    // The result of findChild is used unchecked, so each name must belong to a widget of the form.
    const auto on = [&form](const char* name) {
        return form.findChild<QWidget*>(name)->isEnabled();
    };
    // All five arguments are bool, so a swapped pair would compile and give a wrong mode; the
    // order is Start, Next, Stop, Auto, Pause.
    return modes::shownBy(on("bbStart"), on("bbNext"), on("bbStop"), on("bbAuto"),
                          on("bbPauseAuto"));
}

// Runs check on the modal box once it is open, then presses its OK button.
void whenBoxOpens(const std::function<void(QMessageBox*)>& check) {
    // The timer fires only when an event loop runs, which here is the loop of the box. So this
    // must be called before the action that opens the box, as that action does not return until
    // the box is closed. The check is copied, since the caller's temporary is gone by then.
    QTimer::singleShot(0, [check] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            qWarning("no modal box is open");
            return;
        }
        check(box);
        // A failing QCOMPARE in check returns from check only, so this click still comes and the
        // blocked caller is released.
        box->button(QMessageBox::Ok)->click();
    });
}

} // namespace

class ErrorReportTest : public QObject {
    Q_OBJECT
private slots:
    // Together the rows fix the rule: take the name after the last slash, cut it at the first full
    // stop, keep the first letter as it is and put the rest in lower case. So MyProg gives Myprog,
    // while arraydemo keeps its small a.
    void title_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << "/usr/bin/arraydemo"
                               << "arraydemo";
        QTest::newRow("extension and capitals") << "C:/Apps/ARRAYDEMO.EXE"
                                                << "Arraydemo";
        QTest::newRow("cut at the first full stop") << "/opt/Array.Demo.bin"
                                                    << "Array";
        QTest::newRow("mixed case") << "/home/me/MyProg"
                                    << "Myprog";
        QTest::newRow("Cyrillic") << "/tmp/ДемоМассив.exe"
                                  << "Демомассив";
        // The first full stop is also the first character, so nothing is left for the title.
        QTest::newRow("dot first") << "/tmp/.hidden"
                                   << "";
    }

    void title() {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(errorreport::applicationTitle(path), title);
    }

    // The rows fit a comparison of the last character's code with that of the full stop, 46. A
    // colon (58) or a 5 (53) lies above it and gets a full stop; a bracket (41), an exclamation
    // mark (33) and a blank (32) lie below it and get none.
    void text_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("text");
        QTest::newRow("after a letter") << "Out of system resources"
                                        << "Out of system resources.";
        QTest::newRow("after a colon") << "Cannot open clipboard:"
                                       << "Cannot open clipboard:.";
        QTest::newRow("after a digit") << "Error 5"
                                       << "Error 5.";
        QTest::newRow("after a Cyrillic letter") << "Ошибка"
                                                 << "Ошибка.";
        QTest::newRow("after a full stop") << "Access is denied."
                                           << "Access is denied.";
        QTest::newRow("after a bracket") << "failed (5)"
                                         << "failed (5)";
        QTest::newRow("after an exclamation mark") << "failed!"
                                                   << "failed!";
        QTest::newRow("after a blank") << "failed "
                                       << "failed ";
        // There is no last character to look at, and the text stays empty.
        QTest::newRow("empty") << ""
                               << "";
    }

    void text() {
        QFETCH(QString, message);
        QFETCH(QString, text);
        QCOMPARE(errorreport::reportText(message), text);
    }

    void theBox() {
        // Without this flag the test would pass if no box opened, since the checks inside the
        // lambda would then not run.
        bool seen = false;
        whenBoxOpens([&seen](QMessageBox* box) {
            seen = true;
            // The title comes from the running program's file, so renaming this test changes the
            // expected text.
            QCOMPARE(box->windowTitle(), QString("tst_errorreport"));
            QCOMPARE(box->text(), QString("Not enough timers available."));
            QCOMPARE(box->icon(), QMessageBox::Critical);
            QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
            QCOMPARE(box->buttons().size(), 1);
            QVERIFY(box->isModal());
        });
        // The message has no full stop but the box must show one, which ties show to the text
        // rule.
        errorreport::show(nullptr, "Not enough timers available");
        QVERIFY(seen);
    }

    void failuresAreReported_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Mode>("mode"); // as the buttons show it afterwards
        QTest::newRow("clipboard cannot be opened")
            << "cannot open"
            << "Cannot open clipboard: Access is denied." << Mode::Idle;
        QTest::newRow("clipboard refuses the text") << "refuses"
                                                    << "Out of system resources." << Mode::Idle;
        // The run has begun before the timer fails, so the buttons show an automatic run, while a
        // failed copy leaves the window idle.
        QTest::newRow("timer cannot start") << "timer"
                                            << "Not enough timers available." << Mode::Automatic;
    }

    // Each failure shows the box with the application's title and the message's text; the
    // command's other effects stand and the program goes on.
    void failuresAreReported() {
        QFETCH(QString, failure);
        QFETCH(QString, text);
        QFETCH(Mode, mode);
        // Both clipboards exist in every row, but at most one reaches the form. They, the timer
        // and the random source are declared before the form, so they outlive it.
        FakeClipboard cannotOpen(FakeClipboard::Failure::CannotOpen);
        FakeClipboard refuses(FakeClipboard::Failure::RefusesText);
        FakeTimer timer;
        timer.failToStart = true;
        demo::Clipboard* clipboard = failure == "cannot open"
                                         ? static_cast<demo::Clipboard*>(&cannotOpen)
                                     : failure == "refuses" ? &refuses
                                                            : nullptr;
        demo::SeededRandom random(5);
        TForm1 form(TForm1::Services{random, &errorreport::show, clipboard,
                                     failure == "timer" ? &timer : nullptr});
        form.show();
        // Shortcuts work only in the active window, so the key presses below depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&form));

        int boxes = 0;
        whenBoxOpens([&](QMessageBox* box) {
            ++boxes;
            QCOMPARE(box->windowTitle(), QString("tst_errorreport"));
            QCOMPARE(box->text(), text);
            QCOMPARE(box->icon(), QMessageBox::Critical);
        });
        if (failure == "timer") {
            QTest::mouseClick(form.findChild<QPushButton*>("bbAuto"), Qt::LeftButton);
        } else {
            QTest::keyClick(&form, Qt::Key_C, Qt::ControlModifier);
        }
        // The click or key press returns only after OK, so the count is final here. It also
        // catches a box that never opened.
        QCOMPARE(boxes, 1);
        QCOMPARE(modeOf(form), mode);
        // The automatic run took its first step before the timer failed, so step 1 is next;
        // without a run the number is 0.
        QCOMPARE(form.engine().nextStep(), failure == "timer" ? 1 : 0);

        // The program goes on: a run can be stopped, or started, as usual.
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // F6 must end the run that the timer row left behind, and F5 must start one from idle.
        QTest::keyClick(&form, failure == "timer" ? Qt::Key_F6 : Qt::Key_F5);
        QCOMPARE(modeOf(form), failure == "timer" ? Mode::Idle : Mode::Manual);
    }

    // The copy fails during an automatic run: the box shows the failure, the ticks go on being
    // handled behind it, and the program goes on afterwards.
    void failureDuringAnAutomaticRun() {
        FakeClipboard clipboard(FakeClipboard::Failure::CannotOpen);
        demo::SeededRandom random(3);
        TForm1 form(TForm1::Services{random, &errorreport::show, &clipboard});
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTest::keyClick(&form, Qt::Key_F7);
        const int before = form.engine().nextStep();

        int during = -1;
        whenBoxOpens([&](QMessageBox* box) {
            QCOMPARE(box->text(), QString("Cannot open clipboard: Access is denied."));
            QCOMPARE(box->parentWidget(), &form);
            // A tick comes while the box is open, however late a busy machine delivers it.
            QTRY_VERIFY_WITH_TIMEOUT(form.engine().nextStep() != before, 30000);
            during = form.engine().nextStep();
        });
        QTest::keyClick(&form, Qt::Key_C, Qt::ControlModifier);
        QVERIFY2(during > before, qPrintable(QString("%1 -> %2").arg(before).arg(during)));
        QVERIFY(form.engine().isAuto());
        form.activateWindow(); // the offscreen platform does not hand activation back
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTest::keyClick(&form, Qt::Key_F6);
        QVERIFY(!form.engine().isAuto());
    }
};

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(ErrorReportTest)
#include "tst_errorreport.moc"
