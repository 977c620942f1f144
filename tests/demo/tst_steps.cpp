// The step machine over one complete run, call by call, and its edge cases.

#include "rig.h"

#include <QtTest>

using rig::Colour;
using rig::Mode;

namespace {

// These letters keep the table's columns narrow. colourOf turns them into colours for x and sum,
// while the cells are compared as strings of the letters themselves.
constexpr char Y = 'Y'; // yellow: the line executed, or a variable just assigned
constexpr char O = 'O'; // light orange: a variable just read
constexpr char I = 'I'; // idle

// What the window shows after one call of RunStep in a complete run. Captions of the cells and
// of sum depend on the random values: "filled" cells show their value, the others "?!"; sum shows
// the sum of the first sumOf values, or "?!" when sumOf is -1.
struct Expected {
    int step;
    int next;
    // 0 when no listing line is highlighted, as after the last step.
    int line;
    const char* xx;
    char xxColour;
    // Cells are numbered from 1, so 0 marks none, and markColour then has no effect.
    int markedCell;
    char markColour;
    // 0 and -1 differ: with 0 the caption is "0", the sum just set and nothing added yet; with -1
    // it is "?!".
    int sumOf;
    char sumColour;
    int filled;
    // Kept apart from filled because the two part ways: while the array is being filled, cells
    // show values and the screen none, and after step 13 the cells are back to "?!" while the
    // screen keeps all five.
    int valuesShown;
    bool sumLine;
    bool endLine;
};

// One row per call, written from the step table. Columns: the step RunStep runs, NextStep after
// it, the highlighted line, x's caption and colour (xc), the marked cell and its colour (cc), the
// count of values sum adds up (-1: "?!") and its colour (sc), the cells that show their value,
// the values written to the screen, and whether the sum line and the end line are there.
const Expected kRun[] = {
    // clang-format off
    // step, next, line,    x, xc, cell, cc, sumOf, sc, fill, shown, sumLine, endLine
    {     0,    1,    6, "?!",  I,    0,  I,    -1,  I,    0,     0,   false,   false},
    {     1,    2,    7,  "1",  Y,    0,  I,    -1,  I,    0,     0,   false,   false},
    {     2,    3,    8,  "1",  I,    1,  Y,    -1,  I,    1,     0,   false,   false},
    {     3,    2,    7,  "2",  Y,    0,  I,    -1,  I,    1,     0,   false,   false},
    {     2,    3,    8,  "2",  I,    2,  Y,    -1,  I,    2,     0,   false,   false},
    {     3,    2,    7,  "3",  Y,    0,  I,    -1,  I,    2,     0,   false,   false},
    {     2,    3,    8,  "3",  I,    3,  Y,    -1,  I,    3,     0,   false,   false},
    {     3,    2,    7,  "4",  Y,    0,  I,    -1,  I,    3,     0,   false,   false},
    {     2,    3,    8,  "4",  I,    4,  Y,    -1,  I,    4,     0,   false,   false},
    {     3,    2,    7,  "5",  Y,    0,  I,    -1,  I,    4,     0,   false,   false},
    {     2,    3,    8,  "5",  I,    5,  Y,    -1,  I,    5,     0,   false,   false},
    {     3,    4,    7,  "6",  Y,    0,  I,    -1,  I,    5,     0,   false,   false},
    {     4,    5,    9,  "1",  Y,    0,  I,    -1,  I,    5,     0,   false,   false},
    {     5,    6,   10,  "1",  I,    1,  O,    -1,  I,    5,     1,   false,   false},
    {     6,    5,    9,  "2",  Y,    0,  I,    -1,  I,    5,     1,   false,   false},
    {     5,    6,   10,  "2",  I,    2,  O,    -1,  I,    5,     2,   false,   false},
    {     6,    5,    9,  "3",  Y,    0,  I,    -1,  I,    5,     2,   false,   false},
    {     5,    6,   10,  "3",  I,    3,  O,    -1,  I,    5,     3,   false,   false},
    {     6,    5,    9,  "4",  Y,    0,  I,    -1,  I,    5,     3,   false,   false},
    {     5,    6,   10,  "4",  I,    4,  O,    -1,  I,    5,     4,   false,   false},
    {     6,    5,    9,  "5",  Y,    0,  I,    -1,  I,    5,     4,   false,   false},
    {     5,    6,   10,  "5",  I,    5,  O,    -1,  I,    5,     5,   false,   false},
    {     6,    7,    9,  "6",  Y,    0,  I,    -1,  I,    5,     5,   false,   false},
    {     7,    8,   11,  "6",  I,    0,  I,    -1,  I,    5,     5,   false,   false},
    {     8,    9,   12,  "6",  I,    0,  I,     0,  Y,    5,     5,   false,   false},
    {     9,   10,   13,  "1",  Y,    0,  I,     0,  I,    5,     5,   false,   false},
    {    10,   11,   14,  "1",  I,    1,  O,     1,  Y,    5,     5,   false,   false},
    {    11,   10,   13,  "2",  Y,    0,  I,     1,  I,    5,     5,   false,   false},
    {    10,   11,   14,  "2",  I,    2,  O,     2,  Y,    5,     5,   false,   false},
    {    11,   10,   13,  "3",  Y,    0,  I,     2,  I,    5,     5,   false,   false},
    {    10,   11,   14,  "3",  I,    3,  O,     3,  Y,    5,     5,   false,   false},
    {    11,   10,   13,  "4",  Y,    0,  I,     3,  I,    5,     5,   false,   false},
    {    10,   11,   14,  "4",  I,    4,  O,     4,  Y,    5,     5,   false,   false},
    {    11,   10,   13,  "5",  Y,    0,  I,     4,  I,    5,     5,   false,   false},
    {    10,   11,   14,  "5",  I,    5,  O,     5,  Y,    5,     5,   false,   false},
    {    11,   12,   13,  "6",  Y,    0,  I,     5,  I,    5,     5,   false,   false},
    {    12,   13,   15,  "6",  I,    0,  I,     5,  O,    5,     5,    true,   false},
    {    13,    0,    0, "?!",  I,    0,  I,    -1,  I,    0,     5,    true,    true},
    // clang-format on
};
// Steps 0 and 1 make 2 calls, five rounds of steps 2 and 3 make 10, step 4 one, five rounds of 5
// and 6 ten, steps 7 to 9 three, five rounds of 10 and 11 ten, and steps 12 and 13 two: 38.
constexpr int kCalls = 38;
// Stops the build when a row is added or dropped without kCalls following, since completeRun uses
// kCalls as its bound for indexing kRun.
static_assert(sizeof kRun / sizeof kRun[0] == kCalls);

Colour colourOf(char c) {
    return c == Y ? Colour::Yellow : c == O ? Colour::LightOrange : Colour::Idle;
}

// One letter for each of cells 1 to 5. A colour outside the three gives '?', which matches no
// letter in the table, so a cell wrongly left white fails the comparison.
QString cellColours(const rig::Rig& r) {
    QString s;
    for (int i = 1; i <= 5; ++i) {
        const Colour c = r.cell[i].colour;
        s += c == Colour::Yellow        ? 'Y'
             : c == Colour::LightOrange ? 'O'
             : c == Colour::Idle        ? 'I'
                                        : '?';
    }
    return s;
}

std::string shown(int value) {
    return std::to_string(value);
}
// The quotes make an empty caption or leading blanks visible in a failure message.
std::string shown(const std::string& text) {
    return '"' + text + '"';
}
std::string shown(const QString& text) {
    return shown(text.toStdString());
}
std::string shown(Colour colour) {
    return colour == Colour::Yellow        ? "yellow"
           : colour == Colour::LightOrange ? "light orange"
           : colour == Colour::Idle        ? "idle"
           : colour == Colour::White       ? "white"
                                           : "another colour";
}

// One field of a call's outcome against the table: on failure the message names the call, the
// step, the field and both values.
#define CHECK_FIELD(field, actual, expected)                                                       \
    do {                                                                                           \
        const auto a_ = (actual);                                                                  \
        const auto e_ = (expected);                                                                \
        QVERIFY2(a_ == e_,                                                                         \
                 (where + ": " + (field) + " is " + shown(a_) + ", want " + shown(e_)).c_str());   \
    } while (false)

// Builds the string that cellColours must return: "YIIII" for a row with cell 1 in yellow, "IIIII"
// for a row whose markedCell is 0.
QString expectedCellColours(const Expected& e) {
    QString s;
    for (int i = 1; i <= 5; ++i) {
        s += i == e.markedCell ? QChar(e.markColour) : QChar('I');
    }
    return s;
}

} // namespace

// completeRun drives the engine through the whole of kRun, by hand and by timer; the other tests
// take single edges, such as a step number out of range, an early Stop or a second run. Engine
// tests build their own Rig, so no state passes from one to another.
class StepsTest : public QObject {
    Q_OBJECT
private slots:
    void completeRun_data() {
        QTest::addColumn<bool>("automatic");
        QTest::newRow("manual: Start, then Next") << false;
        QTest::newRow("automatic: Auto, then ticks") << true;
    }

    // Issues one command per row of kRun and compares everything visible after it. Captions and
    // screen text are worked out from the values the recording random source handed out, so the
    // test needs no fixed numbers. Both modes must match the same table and differ only in how
    // often the timer is switched on.
    void completeRun() {
        QFETCH(bool, automatic);
        rig::Rig r;
        int drawnSoFar = 0;
        for (int call = 0; call < kCalls; ++call) {
            const Expected& e = kRun[call];
            // Taken before the command, so that the difference further down covers this call
            // alone.
            const int onsBefore = r.Timer1.switchOnCalls;
            if (call == 0) {
                // The command itself already runs step 0, which is why the first row is compared
                // right after it, with no Next or tick in between.
                automatic ? r.engine.bbAutoClick() : r.engine.bbStartClick();
            } else if (automatic) {
                QVERIFY2(r.Timer1.on, "a tick comes only while the timer is on");
                r.engine.Timer1Timer();
            } else {
                r.engine.bbNextClick();
            }
            // CHECK_FIELD picks this variable up by name from the surrounding scope, so it must be
            // declared before the first check and keep its name.
            const std::string where =
                "call " + std::to_string(call) + " (step " + std::to_string(e.step) + ")";
            CHECK_FIELD("the next step", r.engine.nextStep(), e.next);
            CHECK_FIELD("the highlighted line", r.highlighted(), e.line);
            CHECK_FIELD("x's caption", r.xx.text, std::string(e.xx));
            CHECK_FIELD("x's colour", r.xx.colour, colourOf(e.xxColour));
            CHECK_FIELD("the cells' colours", cellColours(r), expectedCellColours(e));
            CHECK_FIELD("sum's colour", r.lSum.colour, colourOf(e.sumColour));

            // The values drawn so far, each 2..5, from random(4) + 2.
            const std::vector<int>& drawn = r.random.values;
            // Step 2 alone draws, one value each time. Checking the count here also guards the
            // indexing below: no row has filled, sumOf or valuesShown above the number of values
            // drawn by then.
            drawnSoFar += e.step == 2 ? 1 : 0;
            CHECK_FIELD("the count of values drawn", static_cast<int>(drawn.size()), drawnSoFar);
            for (int i = 1; i <= 5; ++i) {
                // Cell i shows the i-th value drawn plus 2, so a recorded 3 appears as "5".
                const std::string want =
                    i <= e.filled ? std::to_string(drawn[static_cast<std::size_t>(i - 1)] + 2)
                                  : "?!";
                CHECK_FIELD("m[" + std::to_string(i) + "]'s caption", r.cell[i].text, want);
            }
            int partial = 0;
            // Runs zero times for both 0 and -1; the caption check then tells "0" from "?!". With
            // recorded values 0 and 3 and sumOf 2, the partial sum is 2 + 5 = 7.
            for (int i = 0; i < e.sumOf; ++i) {
                partial += drawn[static_cast<std::size_t>(i)] + 2;
            }
            CHECK_FIELD("sum's caption", r.lSum.text,
                        e.sumOf < 0 ? std::string("?!") : std::to_string(partial));

            // The values share one line without a break after it, so the sum line and the end line
            // each bring their CR LF in front.
            std::string screen;
            for (int i = 0; i < e.valuesShown; ++i) {
                screen += "    " + std::to_string(drawn[static_cast<std::size_t>(i)] + 2);
            }
            if (e.sumLine) {
                int total = 0;
                for (int v : drawn) {
                    total += v + 2;
                }
                screen += "\r\nСумма = " + std::to_string(total);
            }
            if (e.endLine) {
                screen += "\r\nПрограмма закончена...";
            }
            CHECK_FIELD("the screen", r.screen.text(), screen);

            // Steps 0..12 switch the timer on only in an automatic run; the Auto command adds
            // one more switch-on that finds it already running.
            const int ons = r.Timer1.switchOnCalls - onsBefore;
            // An automatic run expects 2 at call 0, 1 at each of calls 1 to 36 and 0 at the last,
            // where the run ends and must not start the timer again.
            const int wantOns = !automatic || e.step == 13 ? 0 : call == 0 ? 2 : 1;
            CHECK_FIELD("the timer's switch-ons", ons, wantOns);
        }

        QCOMPARE(r.mode(), Mode::Idle);
        QCOMPARE(r.screen.count(), 3);
        const std::string values(r.screen.line(0));
        // Five values of five characters each: four blanks and one digit.
        QCOMPARE(values.size(), std::size_t{25});
        int total = 0;
        for (int i = 0; i < 5; ++i) {
            // Value i takes characters 5i to 5i + 4. For i = 1 the blanks are at 5 to 8 and the
            // digit at 9.
            QCOMPARE(values.substr(static_cast<std::size_t>(i) * 5, 4), std::string("    "));
            const int digit = values[static_cast<std::size_t>(i) * 5 + 4] - '0';
            QVERIFY(digit >= 2 && digit <= 5);
            total += digit;
        }
        QCOMPARE(std::string(r.screen.line(1)), "Сумма = " + std::to_string(total));
        QCOMPARE(std::string(r.screen.line(2)), std::string("Программа закончена..."));
        // Five values of at least 2 and at most 5 give 10 to 25.
        QVERIFY(total >= 10 && total <= 25);
        // Five draws, each asked for range 4. The parentheses matter: braces would make a vector
        // of the two elements 5 and 4.
        QCOMPARE(r.random.ranges, std::vector<int>(5, 4));
    }

    void stepOutsideRangeDoesNothing_data() {
        QTest::addColumn<int>("step");
        // The valid steps are 0 to 13, so 14 and -1 are the nearest numbers outside on either
        // side.
        QTest::newRow("14") << 14;
        QTest::newRow("-1") << -1;
        QTest::newRow("most negative") << std::numeric_limits<int>::min();
    }

    void stepOutsideRangeDoesNothing() {
        QFETCH(int, step);
        rig::Rig r;
        r.engine.bbAutoClick(); // Auto on: a step that ran would switch the timer on
        // Set directly, not through a command, so the engine stays in its automatic run while any
        // switch-on by RunStep would show in the snapshot or the count.
        r.Timer1.on = false;
        // Must come after the Auto command, which runs step 0 and sets the next step itself, and
        // before the snapshot, so that the snapshot already holds the odd step.
        demo::EngineProbe::setNextStep(r.engine, step);
        const std::string before = r.snapshot();
        const int ons = r.Timer1.switchOnCalls;
        r.engine.RunStep();
        QCOMPARE(r.snapshot(), before);
        QCOMPARE(r.Timer1.switchOnCalls, ons);
    }

    void stepZeroKeepsCaptionsAndClearsScreen() {
        rig::Rig r;
        r.engine.bbStartClick();
        for (int i = 0; i < 36; ++i) {
            r.engine.bbNextClick(); // to step 12: the sum is on the screen
        }
        // Read before Stop and Start, while the captions still show values. The last check uses it
        // to prove that the "?!" seen afterwards are a change and not what was there all along.
        const std::string captions = r.cell[1].text + r.xx.text + r.lSum.text;
        r.engine.bbStopClick();
        // Stop leaves the finished sum on the screen; the next Start is what empties it.
        QVERIFY(r.screen.text().find("Сумма") != std::string::npos);
        r.engine.bbStartClick();
        QCOMPARE(r.screen.text(), std::string());
        QCOMPARE(r.cell[1].text, std::string("?!"));
        QCOMPARE(r.xx.text, std::string("?!"));
        QCOMPARE(r.lSum.text, std::string("?!"));
        QVERIFY(captions != "?!?!?!");
    }

    void runsContinueOneRandomSequence() {
        rig::Rig r(77);
        for (int run = 0; run < 2; ++run) {
            r.engine.bbStartClick();
            // Step 13 sets the next step back to 0, which ends the loop. Start has already moved
            // it to 1, so the loop is entered.
            while (r.engine.nextStep() != 0) {
                r.engine.bbNextClick();
            }
        }
        // Same seed and same range, drawn ten times without a break. The two runs match it only if
        // the second Start does not seed the source anew.
        demo::SeededRandom reference(77);
        std::vector<int> expected;
        for (int i = 0; i < 10; ++i) {
            expected.push_back(reference.next(4));
        }
        QCOMPARE(r.random.values, expected);
        std::string second;
        for (int i = 5; i < 10; ++i) {
            second += "    " + std::to_string(expected[static_cast<std::size_t>(i)] + 2);
        }
        QCOMPARE(std::string(r.screen.line(0)), second);
    }

    void stopRightAfterStart() {
        rig::Rig r;
        r.engine.bbStartClick();
        r.engine.bbStopClick();
        // Nothing has been written yet, so the message fills an empty last line and gets its break
        // behind it. After a complete run it follows the full sum line and ends without one.
        QCOMPARE(r.screen.text(), std::string("Программа закончена...\r\n"));
        QCOMPARE(r.screen.count(), 1);
        QCOMPARE(std::string(r.screen.line(1)), std::string());
    }

    void randomSourceIsUniformOverItsRange() {
        demo::SeededRandom source(1);
        int seen[4] = {};
        for (int i = 0; i < 40000; ++i) {
            const int v = source.next(4);
            // Comes before the count because v indexes seen, which has only four elements.
            QVERIFY(v >= 0 && v < 4);
            ++seen[v];
        }
        for (int count : seen) {
            // 40000 draws over four values average 10000 each. The margin of 1000 is over eleven
            // standard deviations (about 87), and the fixed seed makes the outcome the same on
            // each run.
            QVERIFY2(count > 9000 && count < 11000, qPrintable(QString::number(count)));
        }
    }
};

// No application object is created, so no event loop delivers ticks; the tests call Timer1Timer
// themselves.
QTEST_APPLESS_MAIN(StepsTest)
#include "tst_steps.moc"
