// The run control: every command in every mode, the key conditions, Pause, the copy of the
// listing, and what a failing clipboard or timer leaves behind.

#include "facts.h"
#include "rig.h"

#include <QtTest>

using rig::Event;
using rig::Mode;

namespace {

// Brings a fresh rig into a mode, three steps into the run (NextStep 2) for the two runs.
void enter(rig::Rig& r, Mode mode) {
    // Starting already takes the first step, so NextStep goes 1, 2, 3 and back to 2, as the for
    // loop comes round. Idle needs nothing, since creating the rig leaves it idle.
    if (mode == Mode::Manual) {
        r.engine.bbStartClick();
        for (int i = 0; i < 3; ++i) {
            r.engine.bbNextClick();
        }
    } else if (mode == Mode::Automatic) {
        r.engine.bbAutoClick();
        for (int i = 0; i < 3; ++i) {
            // The tick is called directly, so no real time passes.
            r.engine.Timer1Timer();
        }
    }
}

// Counts the bytes that begin a character. In UTF-8 every further byte of a character has the form
// 10xxxxxx. For Ж, bytes D0 96, the first masks to C0 and counts, the second masks to 80 and does
// not, which gives 1.
int codePoints(const std::string& utf8) {
    int n = 0;
    for (unsigned char c : utf8) {
        n += (c & 0xC0) != 0x80 ? 1 : 0;
    }
    return n;
}

} // namespace

// Each test builds its own rig, so nothing carries over from one to the next. Most bring it into a
// mode with enter, send one command, and then compare the mode, the step number and, where nothing
// may change, the whole snapshot.
class RunControlTest : public QObject {
    Q_OBJECT
private slots:
    void afterCreationIdle() {
        rig::Rig r;
        QCOMPARE(r.mode(), Mode::Idle);
        QCOMPARE(r.engine.nextStep(), 0);
        QCOMPARE(r.highlighted(), 0);
        // Creation must not switch the timer on even for a moment, which the mode alone would not
        // show.
        QCOMPARE(r.Timer1.switchOnCalls, 0);
    }

    // The keys have a row in every mode, because they can be pressed whatever the buttons allow.
    // The column next is NextStep after the command, counted from 0 when idle and from 2 in a run.
    void commandInMode_data() {
        QTest::addColumn<Mode>("from");
        QTest::addColumn<Event>("command");
        QTest::addColumn<Mode>("to");
        QTest::addColumn<int>("next");
        QTest::addColumn<bool>("unchanged");

        const Mode I = Mode::Idle, M = Mode::Manual, A = Mode::Automatic;
        QTest::newRow("idle Start") << I << Event::Start << M << 1 << false;
        QTest::newRow("idle Auto") << I << Event::Auto << A << 1 << false;
        QTest::newRow("idle F5") << I << Event::F5 << M << 1 << false;
        QTest::newRow("idle F7") << I << Event::F7 << A << 1 << false;
        QTest::newRow("idle F8") << I << Event::F8 << I << 0 << true;
        QTest::newRow("idle F6") << I << Event::F6 << I << 0 << true;
        QTest::newRow("idle Ctrl+C") << I << Event::CtrlC << I << 0 << true;
        QTest::newRow("manual Next") << M << Event::Next << M << 3 << false;
        QTest::newRow("manual F8") << M << Event::F8 << M << 3 << false;
        // Pause changes the mode without taking a step, so NextStep stays 2.
        QTest::newRow("manual Pause") << M << Event::Pause << A << 2 << false;
        QTest::newRow("manual Stop") << M << Event::Stop << I << 0 << false;
        QTest::newRow("manual F6") << M << Event::F6 << I << 0 << false;
        QTest::newRow("manual F5") << M << Event::F5 << M << 2 << true;
        QTest::newRow("manual F7") << M << Event::F7 << M << 2 << true;
        QTest::newRow("manual Ctrl+C") << M << Event::CtrlC << M << 2 << true;
        QTest::newRow("automatic tick") << A << Event::Tick << A << 3 << false;
        QTest::newRow("automatic Pause") << A << Event::Pause << M << 2 << false;
        QTest::newRow("automatic Stop") << A << Event::Stop << I << 0 << false;
        QTest::newRow("automatic F6") << A << Event::F6 << I << 0 << false;
        QTest::newRow("automatic F5") << A << Event::F5 << A << 2 << true;
        QTest::newRow("automatic F7") << A << Event::F7 << A << 2 << true;
        QTest::newRow("automatic F8") << A << Event::F8 << A << 2 << true;
        QTest::newRow("automatic Ctrl+C") << A << Event::CtrlC << A << 2 << true;
    }

    void commandInMode() {
        QFETCH(Mode, from);
        QFETCH(Event, command);
        QFETCH(Mode, to);
        QFETCH(int, next);
        QFETCH(bool, unchanged);
        rig::Rig r;
        enter(r, from);
        QCOMPARE(r.mode(), from);
        const std::string before = r.snapshot();
        const int freshStarts = r.Timer1.freshStarts;
        rig::deliver(r.engine, command);
        QCOMPARE(r.mode(), to);
        QCOMPARE(r.engine.nextStep(), next);
        // The snapshot also holds texts, colours, buttons and the screen, which the two checks
        // above would miss. It leaves out the clipboard, so Ctrl+C counts as changing nothing.
        if (unchanged) {
            QCOMPARE(r.snapshot(), before);
        }
        // Entering an automatic run always starts a fresh interval.
        if (to == Mode::Automatic && from != Mode::Automatic) {
            // Only the increase matters, not how many times the command restarts the timer.
            QVERIFY(r.Timer1.freshStarts > freshStarts);
        }
    }

    void pauseRightAfterStart() {
        rig::Rig r;
        r.engine.bbStartClick();
        r.engine.bbPauseAutoClick();
        QCOMPARE(r.mode(), Mode::Automatic);
        QCOMPARE(r.bbPauseAuto.enabled, true);
        // Pause takes no step of its own; step 1 waits for the tick.
        QCOMPARE(r.engine.nextStep(), 1);
        r.engine.Timer1Timer();
        QCOMPARE(r.highlighted(), 7); // step 1 follows one interval later
        r.engine.bbPauseAutoClick();
        QCOMPARE(r.mode(), Mode::Manual);
        QCOMPARE(r.engine.nextStep(), 2);
    }

    void automaticRunEndsOnItsThirtySeventhTick() {
        rig::Rig r;
        r.engine.bbAutoClick();
        int ticks = 0;
        // The limit keeps a run that never ends from hanging the test.
        while (r.Timer1.on && ticks < 100) {
            QCOMPARE(r.mode(), Mode::Automatic);
            r.engine.Timer1Timer();
            ++ticks;
        }
        // A run has 38 steps, and the click on Auto took the first.
        QCOMPARE(ticks, 37);
        QCOMPARE(r.mode(), Mode::Idle);
        QCOMPARE(r.engine.nextStep(), 0);
        // The end of the run leaves the output on the screen.
        QCOMPARE(r.screen.count(), 3);
    }

    // The run highlights a line and fills the array, and neither may alter the copied text.
    void copyGivesTheListing_data() {
        QTest::addColumn<Mode>("mode");
        QTest::newRow("idle") << Mode::Idle;
        QTest::newRow("manual run") << Mode::Manual;
        QTest::newRow("automatic run") << Mode::Automatic;
    }

    void copyGivesTheListing() {
        QFETCH(Mode, mode);
        rig::Rig r;
        enter(r, mode);
        const std::string before = r.snapshot();
        r.engine.ACopyCodeExecute();
        const std::string& copied = r.clipboard.text;
        QCOMPARE(QByteArray::fromStdString(copied), facts::listingText());
        // Counted in characters, not bytes, since a letter outside ASCII takes more than one byte
        // in UTF-8.
        QCOMPARE(codePoints(copied), 289);
        const QStringList lines = QString::fromStdString(copied).split("\r\n");
        // Splitting at sixteen line ends gives seventeen parts, the last one empty.
        QCOMPARE(lines.size(), 17); // sixteen lines, each ended by CR LF
        QVERIFY(lines.last().isEmpty());
        QVERIFY(lines[6].endsWith("do ") && lines[8].endsWith("do ") && lines[12].endsWith("do"));
        QCOMPARE(r.snapshot(), before);
    }

    void copyReadsTheLabelsByName() {
        rig::Rig r;
        r.code[3].text = "changed";
        r.engine.ACopyCodeExecute();
        // The line ends on both sides show that the new text is a whole line and not the first.
        QVERIFY(r.clipboard.text.find("\r\nchanged\r\n") != std::string::npos);
    }

    void failingClipboard_data() {
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("left");
        QTest::newRow("cannot open") << int(rig::FakeClipboard::Failure::CannotOpen)
                                     << "Cannot open clipboard: Access is denied."
                                     << "what was there before";
        // The engine passes the message on without a full stop; the error report adds it.
        QTest::newRow("refuses the text")
            << int(rig::FakeClipboard::Failure::RefusesText) << "Out of system resources"
            << "";
    }

    void failingClipboard() {
        QFETCH(int, failure);
        QFETCH(QString, message);
        QFETCH(QString, left);
        rig::Rig r;
        enter(r, Mode::Manual);
        r.clipboard.failure = static_cast<rig::FakeClipboard::Failure>(failure);
        const std::string before = r.snapshot();
        try {
            r.engine.ACopyCodeExecute();
            // Reached only when nothing was thrown.
            QFAIL("the failure does not reach the caller");
        } catch (const demo::ToolkitError& error) {
            QCOMPARE(QString::fromUtf8(error.what()), message);
        }
        QCOMPARE(QString::fromStdString(r.clipboard.text), left);
        QCOMPARE(r.snapshot(), before);
    }

    void timerThatCannotStart_data() {
        QTest::addColumn<Mode>("from");
        QTest::addColumn<Event>("command");
        QTest::addColumn<int>("next");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("afterNext");
        QTest::newRow("Auto") << Mode::Idle << Event::Auto << 1 << 6 << 2;
        QTest::newRow("Pause from a manual run") << Mode::Manual << Event::Pause << 2 << 7 << 3;
        QTest::newRow("a step in an automatic run")
            << Mode::Automatic << Event::Tick << 3 << 8 << 2;
    }

    // The command's other effects stand, the run stands still, and Pause or Stop release it.
    void timerThatCannotStart() {
        QFETCH(Mode, from);
        QFETCH(Event, command);
        QFETCH(int, next);
        QFETCH(int, line);
        QFETCH(int, afterNext);
        for (const Event release : {Event::Pause, Event::Stop}) {
            rig::Rig r;
            enter(r, from);
            // Set only after enter, because reaching the automatic mode needs a timer that starts.
            r.Timer1.failToStart = true;
            try {
                rig::deliver(r.engine, command);
                QFAIL("the failure does not reach the caller");
            } catch (const demo::ToolkitError& error) {
                QCOMPARE(QString::fromUtf8(error.what()), QString("Not enough timers available"));
            }
            // Rig::mode gives None when Auto and the timer disagree, so this checks both.
            QCOMPARE(r.mode(), Mode::Automatic); // the timer counts as on
            QCOMPARE(r.engine.nextStep(), next);
            // The highlighted line shows that the step was completed before the failure.
            QCOMPARE(r.highlighted(), line);

            r.Timer1.failToStart = false;
            rig::deliver(r.engine, release);
            QCOMPARE(r.mode(), release == Event::Pause ? Mode::Manual : Mode::Idle);
            // After Stop there is no run to step through, so only Pause is followed by F8.
            if (r.mode() == Mode::Manual) {
                r.engine.aNextExecute();
                QCOMPARE(r.engine.nextStep(), afterNext);
            }
        }
    }

    void pauseOffWhenTimerAlreadyOff() {
        rig::Rig r;
        enter(r, Mode::Automatic);
        // Auto is still set while the timer is off. Pause must go by Auto; going by the timer, it
        // would take the run for a manual one and switch it to automatic.
        r.Timer1.on = false; // as after a tick whose switch-on failed
        r.engine.bbPauseAutoClick();
        QCOMPARE(r.mode(), Mode::Manual);
    }
};

QTEST_APPLESS_MAIN(RunControlTest)
#include "tst_runcontrol.moc"
