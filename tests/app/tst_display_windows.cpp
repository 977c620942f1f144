// The Windows program puts no platform in front of Qt's own choice or the user's: the manifest
// sets the awareness of high-resolution desktops, and a platform option the user names (such as
// dpiawareness, or offscreen) reaches Qt as given. Built on Linux too, as it reads only the
// arguments and the environment.

#include "display.h"

#include <QTest>

#include <vector>

class TestDisplayWindows : public QObject {
    Q_OBJECT

private slots:
    void defaultPlatform_data() {
        QTest::addColumn<QByteArrayList>("arguments");
        QTest::addColumn<QByteArray>("qpa");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("none named") << QByteArrayList() << QByteArray() << QByteArray();
        QTest::newRow("QT_QPA_PLATFORM chooses")
            << QByteArrayList() << QByteArray("windows:dpiawareness=0") << QByteArray();
        QTest::newRow("-platform chooses")
            << QByteArrayList{"-platform", "offscreen"} << QByteArray() << QByteArray();
        QTest::newRow("--platform chooses")
            << QByteArrayList{"--platform", "offscreen"} << QByteArray() << QByteArray();
        QTest::newRow("a value is no option")
            << QByteArrayList{"-style", "platform"} << QByteArray() << QByteArray();
    }
    void defaultPlatform() {
        QFETCH(QByteArrayList, arguments);
        QFETCH(QByteArray, qpa);
        QFETCH(QByteArray, expected);
        const QByteArray saved = qgetenv("QT_QPA_PLATFORM");
        if (qpa.isEmpty()) {
            qunsetenv("QT_QPA_PLATFORM");
        } else {
            qputenv("QT_QPA_PLATFORM", qpa);
        }
        QByteArray program("arraydemo.exe");
        std::vector<char*> argv{program.data()};
        for (QByteArray& argument : arguments) {
            argv.push_back(argument.data());
        }
        const std::string chosen = display::defaultPlatform(int(argv.size()), argv.data());
        qputenv("QT_QPA_PLATFORM", saved);
        QCOMPARE(QByteArray::fromStdString(chosen), expected);
    }
};

QTEST_GUILESS_MAIN(TestDisplayWindows)
#include "tst_display_windows.moc"
