// The output screen's line operations, as the steps and the Stop command use them.

#include "screen.h"

#include <QtTest>

namespace {

// Keeps each text it is handed, in order, so a test can compare the latest one or count how many
// arrived.
struct RecordingView : demo::ScreenView {
    std::vector<std::string> shown;
    void showText(const std::string& text) override { shown.push_back(text); }
};

// Runs "add:TEXT", "replace:K:TEXT" and "clear" in order.
void play(demo::Screen& screen, const QStringList& ops) {
    // An operation is cut at each colon and nothing past parts[2] is read, so the texts in the
    // tables must hold no colon. Blanks survive: "replace:-1:    3" gives line -1 and the text "
    // 3".
    for (const QString& op : ops) {
        const QStringList parts = op.split(':');
        if (parts[0] == "add") {
            screen.addLine(parts[1].toStdString());
        } else if (parts[0] == "replace") {
            screen.replaceLine(parts[1].toInt(), parts[2].toStdString());
        } else if (parts[0] == "clear") {
            screen.clear();
        } else {
            QFAIL(qPrintable("unknown operation " + op));
        }
    }
}

} // namespace

class ScreenTest : public QObject {
    Q_OBJECT
private slots:
    void operations_data() {
        QTest::addColumn<QStringList>("ops");
        QTest::addColumn<QString>("text");
        // An empty last line is not counted: "one\r\n" counts 1, "one\r\ntwo" counts 2.
        QTest::addColumn<int>("count");

        QTest::newRow("empty") << QStringList{} << "" << 0;
        QTest::newRow("add to empty leaves an empty last line")
            << QStringList{"add:one"} << "one\r\n"
            << 1;
        QTest::newRow("add after an empty last line fills it")
            << QStringList{"add:one", "add:two"} << "one\r\ntwo\r\n"
            << 2;
        QTest::newRow("replace -1 on empty makes the first line")
            << QStringList{"replace:-1:    3"} << "    3" << 1;
        // An added text gets its CR LF behind it when the last line is empty, but in front of it
        // when that line is full. So the result here has a break between its two lines and none at
        // the end.
        QTest::newRow("add after a full last line breaks first")
            << QStringList{"replace:-1:    3", "add:Сумма = 9"} << "    3\r\nСумма = 9" << 2;
        QTest::newRow("replace keeps the line break")
            << QStringList{"add:one", "add:two", "replace:0:ONE"} << "ONE\r\ntwo\r\n"
            << 2;
        QTest::newRow("replace the empty last line")
            << QStringList{"add:one", "replace:1:two"} << "one\r\ntwo" << 2;
        QTest::newRow("replace out of range changes nothing")
            << QStringList{"add:one", "replace:5:x", "replace:-2:y"} << "one\r\n"
            << 1;
        QTest::newRow("clear") << QStringList{"add:one", "add:two", "clear"} << "" << 0;
        QTest::newRow("three lines of a finished run")
            << QStringList{"replace:-1:    2", "replace:0:    2    5", "add:Сумма = 7",
                           "add:Программа закончена..."}
            << "    2    5\r\nСумма = 7\r\nПрограмма закончена..." << 3;
    }

    void operations() {
        QFETCH(QStringList, ops);
        QFETCH(QString, text);
        QFETCH(int, count);
        RecordingView view;
        demo::Screen screen(&view);
        play(screen, ops);
        QCOMPARE(QString::fromStdString(screen.text()), text);
        QCOMPARE(screen.count(), count);
        // back() on an empty vector is undefined, so the check is skipped if nothing was shown.
        // Texts shown between operations are not compared.
        if (!view.shown.empty()) {
            QCOMPARE(QString::fromStdString(view.shown.back()), text);
        }
    }

    void readLines_data() {
        QTest::addColumn<QStringList>("ops");
        QTest::addColumn<int>("k");
        QTest::addColumn<QString>("line");

        QTest::newRow("line -1 of an empty screen") << QStringList{} << -1 << "";
        QTest::newRow("line 0 of an empty screen") << QStringList{} << 0 << "";
        QTest::newRow("first line") << QStringList{"add:one", "add:two"} << 0 << "one";
        QTest::newRow("second line") << QStringList{"add:one", "add:two"} << 1 << "two";
        QTest::newRow("empty last line") << QStringList{"add:one", "add:two"} << 2 << "";
        QTest::newRow("past the end") << QStringList{"add:one"} << 7 << "";
        QTest::newRow("caret line after replace")
            << QStringList{"add:one", "add:two", "replace:0:ONE"} << -1 << "ONE";
        QTest::newRow("caret line after add") << QStringList{"add:one"} << -1 << "";
    }

    void readLines() {
        QFETCH(QStringList, ops);
        QFETCH(int, k);
        QFETCH(QString, line);
        // No view is attached, so the operations must work without one.
        demo::Screen screen;
        play(screen, ops);
        QCOMPARE(QString::fromStdString(std::string(screen.line(k))), line);
    }

    void viewSeesTextWhenAttached() {
        demo::Screen screen;
        screen.addLine("kept");
        RecordingView view;
        // Attaching must hand over the current text at once and exactly one time; otherwise a view
        // attached late would stay blank until the next change.
        screen.setView(&view);
        QCOMPARE(view.shown.size(), std::size_t{1});
        QCOMPARE(view.shown.front(), std::string("kept\r\n"));
    }
};

QTEST_APPLESS_MAIN(ScreenTest)
#include "tst_screen.moc"
