// The run control: every command in every mode, the key conditions, Pause, the copy of the
// listing, and what a failing clipboard or timer leaves behind.

#include "rig.h"

#include <QtTest>

using rig::Mode;

Q_DECLARE_METATYPE(rig::Mode)

namespace {

// The listing as the clipboard must receive it, line by line.
const char* const kExpectedListing = "program lab1;\r\n"
                                     "var\r\n"
                                     "  m: array[1..5] of integer;\r\n"
                                     "  x, sum: integer;\r\n"
                                     "begin\r\n"
                                     "  randomize;\r\n"
                                     "  for x := 1 to 5 do \r\n"
                                     "    m[x] := random(4)+2;\r\n"
                                     "  for x := 1 to 5 do \r\n"
                                     "    write(m[x]:5);\r\n"
                                     "  writeln;\r\n"
                                     "  sum := 0;\r\n"
                                     "  for x := 1 to 5 do\r\n"
                                     "    sum := sum + m[x];\r\n"
                                     "  writeln('Сумма = ', sum);\r\n"
                                     "end.\r\n";

// Brings a fresh rig into a mode, three steps into the run (NextStep 2) for the two runs.
void enter(rig::Rig& r, Mode mode) {
    if (mode == Mode::Manual) {
        r.engine.bbStartClick();
        for (int i = 0; i < 3; ++i) {
            r.engine.bbNextClick();
        }
    } else if (mode == Mode::Automatic) {
        r.engine.bbAutoClick();
        for (int i = 0; i < 3; ++i) {
            r.engine.Timer1Timer();
        }
    }
}

void perform(rig::Rig& r, const QString& command) {
    demo::Engine& e = r.engine;
    if (command == "Start") {
        e.bbStartClick();
    } else if (command == "Next") {
        e.bbNextClick();
    } else if (command == "Stop") {
        e.bbStopClick();
    } else if (command == "Auto") {
        e.bbAutoClick();
    } else if (command == "Pause") {
        e.bbPauseAutoClick();
    } else if (command == "tick") {
        e.Timer1Timer();
    } else if (command == "F5") {
        e.aStartExecute();
    } else if (command == "F8") {
        e.aNextExecute();
    } else if (command == "F6") {
        e.AStopExecute();
    } else if (command == "F7") {
        e.aAutoExecute();
    } else if (command == "Ctrl+C") {
        e.ACopyCodeExecute();
    } else {
        QFAIL(qPrintable("unknown command " + command));
    }
}

int codePoints(const std::string& utf8) {
    int n = 0;
    for (unsigned char c : utf8) {
        n += (c & 0xC0) != 0x80 ? 1 : 0;
    }
    return n;
}

} // namespace

class RunControlTest : public QObject {
    Q_OBJECT
private slots:
    void afterCreationIdle() {
        rig::Rig r;
        QCOMPARE(r.mode(), Mode::Idle);
        QCOMPARE(r.engine.nextStep(), 0);
        QCOMPARE(r.highlighted(), 0);
        QCOMPARE(r.Timer1.switchOnCalls, 0);
    }

    void commandInMode_data() {
        QTest::addColumn<Mode>("from");
        QTest::addColumn<QString>("command");
        QTest::addColumn<Mode>("to");
        QTest::addColumn<int>("next");
        QTest::addColumn<bool>("unchanged");

        const Mode I = Mode::Idle, M = Mode::Manual, A = Mode::Automatic;
        QTest::newRow("idle Start") << I << "Start" << M << 1 << false;
        QTest::newRow("idle Auto") << I << "Auto" << A << 1 << false;
        QTest::newRow("idle F5") << I << "F5" << M << 1 << false;
        QTest::newRow("idle F7") << I << "F7" << A << 1 << false;
        QTest::newRow("idle F8") << I << "F8" << I << 0 << true;
        QTest::newRow("idle F6") << I << "F6" << I << 0 << true;
        QTest::newRow("idle Ctrl+C") << I << "Ctrl+C" << I << 0 << true;
        QTest::newRow("manual Next") << M << "Next" << M << 3 << false;
        QTest::newRow("manual F8") << M << "F8" << M << 3 << false;
        QTest::newRow("manual Pause") << M << "Pause" << A << 2 << false;
        QTest::newRow("manual Stop") << M << "Stop" << I << 0 << false;
        QTest::newRow("manual F6") << M << "F6" << I << 0 << false;
        QTest::newRow("manual F5") << M << "F5" << M << 2 << true;
        QTest::newRow("manual F7") << M << "F7" << M << 2 << true;
        QTest::newRow("manual Ctrl+C") << M << "Ctrl+C" << M << 2 << true;
        QTest::newRow("automatic tick") << A << "tick" << A << 3 << false;
        QTest::newRow("automatic Pause") << A << "Pause" << M << 2 << false;
        QTest::newRow("automatic Stop") << A << "Stop" << I << 0 << false;
        QTest::newRow("automatic F6") << A << "F6" << I << 0 << false;
        QTest::newRow("automatic F5") << A << "F5" << A << 2 << true;
        QTest::newRow("automatic F7") << A << "F7" << A << 2 << true;
        QTest::newRow("automatic F8") << A << "F8" << A << 2 << true;
        QTest::newRow("automatic Ctrl+C") << A << "Ctrl+C" << A << 2 << true;
    }

    void commandInMode() {
        QFETCH(Mode, from);
        QFETCH(QString, command);
        QFETCH(Mode, to);
        QFETCH(int, next);
        QFETCH(bool, unchanged);
        rig::Rig r;
        enter(r, from);
        QCOMPARE(r.mode(), from);
        const std::string before = r.snapshot();
        const int freshStarts = r.Timer1.freshStarts;
        perform(r, command);
        QCOMPARE(r.mode(), to);
        QCOMPARE(r.engine.nextStep(), next);
        if (unchanged) {
            QCOMPARE(r.snapshot(), before);
        }
        // Entering an automatic run always starts a fresh interval.
        if (to == Mode::Automatic && from != Mode::Automatic) {
            QVERIFY(r.Timer1.freshStarts > freshStarts);
        }
    }

    void pauseRightAfterStart() {
        rig::Rig r;
        r.engine.bbStartClick();
        r.engine.bbPauseAutoClick();
        QCOMPARE(r.mode(), Mode::Automatic);
        QCOMPARE(r.bbPauseAuto.enabled, true);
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
        while (r.Timer1.on && ticks < 100) {
            QCOMPARE(r.mode(), Mode::Automatic);
            r.engine.Timer1Timer();
            ++ticks;
        }
        QCOMPARE(ticks, 37);
        QCOMPARE(r.mode(), Mode::Idle);
        QCOMPARE(r.engine.nextStep(), 0);
        QCOMPARE(r.screen.count(), 3);
    }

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
        QCOMPARE(copied, std::string(kExpectedListing));
        QCOMPARE(codePoints(copied), 289);
        const QStringList lines = QString::fromStdString(copied).split("\r\n");
        QCOMPARE(lines.size(), 17); // sixteen lines, each ended by CR LF
        QVERIFY(lines.last().isEmpty());
        QVERIFY(lines[6].endsWith("do ") && lines[8].endsWith("do ") && lines[12].endsWith("do"));
        QCOMPARE(r.snapshot(), before);
    }

    void copyReadsTheLabelsByName() {
        rig::Rig r;
        r.code[3].text = "changed";
        r.engine.ACopyCodeExecute();
        QVERIFY(r.clipboard.text.find("\r\nchanged\r\n") != std::string::npos);
    }

    void failingClipboard_data() {
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("left");
        QTest::newRow("cannot open") << int(rig::FakeClipboard::Failure::CannotOpen)
                                     << "Cannot open clipboard: Access is denied."
                                     << "what was there before";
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
            QFAIL("the failure does not reach the caller");
        } catch (const demo::ToolkitError& error) {
            QCOMPARE(QString::fromUtf8(error.what()), message);
        }
        QCOMPARE(QString::fromStdString(r.clipboard.text), left);
        QCOMPARE(r.snapshot(), before);
    }

    void timerThatCannotStart_data() {
        QTest::addColumn<Mode>("from");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("next");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("afterNext");
        QTest::newRow("Auto") << Mode::Idle << "Auto" << 1 << 6 << 2;
        QTest::newRow("Pause from a manual run") << Mode::Manual << "Pause" << 2 << 7 << 3;
        QTest::newRow("a step in an automatic run") << Mode::Automatic << "tick" << 3 << 8 << 2;
    }

    // The command's other effects stand, the run stands still, and Pause or Stop release it.
    void timerThatCannotStart() {
        QFETCH(Mode, from);
        QFETCH(QString, command);
        QFETCH(int, next);
        QFETCH(int, line);
        QFETCH(int, afterNext);
        for (const char* release : {"Pause", "Stop"}) {
            rig::Rig r;
            enter(r, from);
            r.Timer1.failToStart = true;
            try {
                perform(r, command);
                QFAIL("the failure does not reach the caller");
            } catch (const demo::ToolkitError& error) {
                QCOMPARE(QString::fromUtf8(error.what()), QString("Not enough timers available"));
            }
            QCOMPARE(r.mode(), Mode::Automatic); // the timer counts as on
            QCOMPARE(r.engine.nextStep(), next);
            QCOMPARE(r.highlighted(), line);

            r.Timer1.failToStart = false;
            perform(r, release);
            QCOMPARE(r.mode(), QString(release) == "Pause" ? Mode::Manual : Mode::Idle);
            if (r.mode() == Mode::Manual) {
                r.engine.aNextExecute();
                QCOMPARE(r.engine.nextStep(), afterNext);
            }
        }
    }

    void pauseOffWhenTimerAlreadyOff() {
        rig::Rig r;
        enter(r, Mode::Automatic);
        r.Timer1.on = false; // as after a tick whose switch-on failed
        r.engine.bbPauseAutoClick();
        QCOMPARE(r.mode(), Mode::Manual);
    }
};

QTEST_APPLESS_MAIN(RunControlTest)
#include "tst_runcontrol.moc"
