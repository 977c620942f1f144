// The platform the program asks Qt for where the user names none, by what the session offers.

#include "display.h"

#include <QTest>

#include <csignal>
#include <cstdio>
#include <unistd.h>
#include <vector>

class TestDisplay : public QObject {
    Q_OBJECT

private slots:
    void defaultPlatform_data() {
        QTest::addColumn<QByteArray>("option");
        QTest::addColumn<QByteArray>("qpa");
        QTest::addColumn<QByteArray>("x11");
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("X session") << QByteArray() << QByteArray() << QByteArray(":0")
                                   << QByteArray() << QByteArray("xcb");
        // No server answers at :9999; where one answers, the end-to-end tests run on XWayland.
        QTest::newRow("Wayland session whose X server does not answer")
            << QByteArray() << QByteArray() << QByteArray(":9999") << QByteArray("wayland-0")
            << QByteArray("wayland");
        QTest::newRow("Wayland session without X")
            << QByteArray() << QByteArray() << QByteArray() << QByteArray("wayland-0")
            << QByteArray("wayland");
        QTest::newRow("QT_QPA_PLATFORM chooses")
            << QByteArray() << QByteArray("wayland") << QByteArray(":1") << QByteArray("wayland-0")
            << QByteArray();
        QTest::newRow("-platform chooses")
            << QByteArray("wayland") << QByteArray() << QByteArray(":1") << QByteArray("wayland-0")
            << QByteArray();
        QTest::newRow("nothing to open")
            << QByteArray() << QByteArray() << QByteArray() << QByteArray() << QByteArray();
    }
    void defaultPlatform() {
        QFETCH(QByteArray, option);
        QFETCH(QByteArray, qpa);
        QFETCH(QByteArray, x11);
        QFETCH(QByteArray, wayland);
        QFETCH(QByteArray, expected);
        const QByteArray saved[] = {qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"),
                                    qgetenv("WAYLAND_DISPLAY")};
        const auto set = [](const char* name, const QByteArray& value) {
            if (value.isEmpty()) {
                qunsetenv(name);
            } else {
                qputenv(name, value);
            }
        };
        set("QT_QPA_PLATFORM", qpa);
        set("DISPLAY", x11);
        set("WAYLAND_DISPLAY", wayland);
        QByteArray program("arraydemo"), platform("-platform");
        std::vector<char*> argv{program.data()};
        if (!option.isEmpty()) {
            argv.insert(argv.end(), {platform.data(), option.data()});
        }
        const std::string chosen = display::defaultPlatform(int(argv.size()), argv.data());
        set("QT_QPA_PLATFORM", saved[0]);
        set("DISPLAY", saved[1]);
        set("WAYLAND_DISPLAY", saved[2]);
        QCOMPARE(QByteArray::fromStdString(chosen), expected);
    }

    // A write to a pipe or socket whose other end has closed, as the X server's when it goes,
    // fails with EPIPE instead of ending the process; a program started from here has the default.
    void brokenPipe() {
        display::surviveBrokenPipe();
        int ends[2];
        QVERIFY(pipe(ends) == 0);
        // With no reader left, the write below raises SIGPIPE, whose default action would end the
        // test program.
        close(ends[0]);
        errno = 0;
        QCOMPARE(write(ends[1], "x", 1), ssize_t(-1));
        QCOMPARE(errno, EPIPE);
        close(ends[1]);

        // Through the C library, which passes an ignored signal on as it is (QProcess resets it).
        FILE* child = popen("grep '^SigIgn:' /proc/self/status", "r");
        QVERIFY(child);
        char line[64] = {};
        // The result is checked only after pclose, so that a failure does not leave the child
        // unreaped.
        const bool got = std::fgets(line, sizeof line, child) != nullptr;
        pclose(child);
        QVERIFY(got);
        // The label "SigIgn:" has seven characters; trimmed takes the tab and the line end.
        const QByteArray ignored = QByteArray(line).mid(7).trimmed();
        bool ok = false;
        const qulonglong mask = ignored.toULongLong(&ok, 16);
        QVERIFY2(ok, line);
        // Signal n has bit n-1. SIGPIPE is 13 on Linux, so an inherited ignore would show as
        // hexadecimal 1000.
        QVERIFY2(!(mask & (1ull << (SIGPIPE - 1))), ignored.constData());
    }
};

QTEST_GUILESS_MAIN(TestDisplay)
#include "tst_display.moc"
