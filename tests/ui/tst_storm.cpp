// A storm of random events on real windows: clicks on any button, the command keys with bursts of
// auto-repeat, timer ticks, Pause toggles, and windows closed and created anew. After every event
// the buttons, Auto and the timer agree with one of the three modes and the step is in range; the
// process's memory stays flat across repeated storms.

#include "formrig.h"

#include <QFile>
#include <random>

namespace {

long residentKiB() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').first().toLong();
        }
    }
    return -1;
}

} // namespace

class StormTest : public QObject {
    Q_OBJECT

    // Returns an empty string when the window is in a consistent mode, else what is wrong.
    static QString inconsistency(const FormRig& r, const FakeTimer& timer) {
        QString buttons;
        for (const char* b : {"bbStart", "bbNext", "bbStop", "bbAuto", "bbPauseAuto"}) {
            buttons += r.button(b)->isEnabled() ? '1' : '0';
        }
        const bool automatic = r.form->engine().isAuto();
        const int step = r.form->engine().nextStep();
        const bool ok =
            (buttons == "10010" && !automatic && !timer.on && step == 0) ||
            (buttons == "01101" && !automatic && !timer.on && step >= 1 && step <= 13) ||
            (buttons == "00101" && automatic && timer.on && step >= 1 && step <= 13);
        return ok ? QString()
                  : QString("buttons %1, Auto %2, timer %3, step %4")
                        .arg(buttons)
                        .arg(automatic)
                        .arg(timer.on)
                        .arg(step);
    }

    static int storm(std::mt19937& pick, int events) {
        const char* buttons[] = {"bbStart", "bbNext", "bbStop", "bbAuto", "bbPauseAuto"};
        const Qt::Key keys[] = {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_C};
        auto timer = std::make_unique<FakeTimer>();
        auto r = std::make_unique<FormRig>(nullptr, timer.get());
        int delivered = 0;
        for (int i = 0; i < events; ++i) {
            const int what = std::uniform_int_distribution<int>(0, 99)(pick);
            if (what < 30) {
                QTest::mouseClick(r->button(buttons[pick() % 5]), Qt::LeftButton);
            } else if (what < 55) {
                const Qt::Key k = keys[pick() % 5];
                const Qt::KeyboardModifiers mods =
                    k == Qt::Key_C ? Qt::ControlModifier
                                   : (pick() % 6 == 0 ? Qt::ShiftModifier : Qt::NoModifier);
                r->key(k, mods);
            } else if (what < 62) {
                // A key held down: a press and its auto-repeats, then the release.
                QWidget* target =
                    QApplication::focusWidget() ? QApplication::focusWidget() : r->form.get();
                const int repeats = 2 + int(pick() % 8);
                for (int n = 0; n < repeats; ++n) {
                    QTest::simulateEvent(target, true, Qt::Key_F8, Qt::NoModifier, QString(),
                                         n > 0);
                }
                QTest::simulateEvent(target, false, Qt::Key_F8, Qt::NoModifier, QString(), false);
            } else if (what < 95) {
                if (timer->on) {
                    r->form->Timer1Timer();
                }
            } else if (what < 98) {
                QTest::mouseClick(r->button("bbPauseAuto"), Qt::LeftButton);
            } else {
                r->form->close();
                r.reset();
                timer = std::make_unique<FakeTimer>();
                r = std::make_unique<FormRig>(nullptr, timer.get());
            }
            ++delivered;
            const QString wrong = inconsistency(*r, *timer);
            if (!wrong.isEmpty()) {
                qWarning("event %d: %s", i, qPrintable(wrong));
                return -1;
            }
            if (!r->reports.isEmpty()) {
                qWarning("event %d reported %s", i, qPrintable(r->reports.join(", ")));
                return -1;
            }
        }
        return delivered;
    }

private slots:
    void stormKeepsTheModes() {
        std::mt19937 pick(7);
        QCOMPARE(storm(pick, 12000), 12000);
    }

    void memoryStaysFlatAcrossStorms() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("freed memory stays in the address sanitizer's quarantine");
#endif
        std::mt19937 pick(99);
        // The first storms warm every cache.
        QCOMPARE(storm(pick, 4000), 4000);
        QCOMPARE(storm(pick, 4000), 4000);
        const long before = residentKiB();
        for (int round = 0; round < 3; ++round) {
            QCOMPARE(storm(pick, 4000), 4000);
        }
        const long after = residentKiB();
        QVERIFY2(after - before < 3072,
                 qPrintable(QString("%1 KiB -> %2 KiB").arg(before).arg(after)));
    }
};

QTEST_MAIN(StormTest)
#include "tst_storm.moc"
