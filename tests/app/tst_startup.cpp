// The program's own start-up: the random source is seeded from the clock at every start, so two
// starts fill the array differently.

#include "startup.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <vector>

namespace {

// Forty array values drawn in eight runs of one start, each in 2..5: two starts with one seed
// draw the same forty; two seeds draw the same with a chance of 4^-40.
std::vector<int> valuesOfOneStart() {
    std::vector<int> values;
    char name[] = "arraydemo";
    char* argv[] = {name, nullptr};
    const int status = runApplication(1, argv, [&values](QWidget& form) {
        const auto click = [&form](const char* button) {
            form.findChild<QPushButton*>(QString::fromLatin1(button))->click();
        };
        for (int run = 0; run < 8; ++run) {
            click("bbStart");
            // x := 1, then five times: m[x] := random, x := x + 1.
            for (int step = 0; step < 11; ++step) {
                click("bbNext");
            }
            for (int i = 1; i <= 5; ++i) {
                values.push_back(form.findChild<QLabel*>(QString("m%1").arg(i))->text().toInt());
            }
            click("bbStop");
        }
        QTimer::singleShot(0, &form, &QWidget::close);
    });
    if (status != 0) {
        qWarning("the program ended with status %d", status);
        values.clear();
    }
    return values;
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void twoStartsDrawDifferentArrays() {
        const std::vector<int> first = valuesOfOneStart();
        const std::vector<int> second = valuesOfOneStart();
        QCOMPARE(first.size(), std::size_t(40));
        QCOMPARE(second.size(), std::size_t(40));
        for (int value : first) {
            QVERIFY2(value >= 2 && value <= 5, qPrintable(QString::number(value)));
        }
        QVERIFY2(first != second, "two starts drew the same forty values: the seed is fixed");
    }
};

QTEST_APPLESS_MAIN(TestStartup)
#include "tst_startup.moc"
