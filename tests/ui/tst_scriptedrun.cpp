// A scripted session on the window, short enough to run under valgrind: a complete manual run, an
// automatic run to its end, the copy, a failing clipboard, and a second window after the first.

#include "formrig.h"

#include <QClipboard>

namespace {} // namespace

class ScriptedRunTest : public QObject {
    Q_OBJECT
private slots:
    void session() {
        for (int window = 0; window < 2; ++window) {
            FakeTimer timer;
            FormRig r(nullptr, &timer);
            r.key(Qt::Key_F5);
            for (int i = 0; i < 37; ++i) {
                r.key(Qt::Key_F8);
            }
            QCOMPARE(r.memo()->toPlainText().split('\n').size(), 3);
            r.key(Qt::Key_F7);
            int ticks = 0;
            while (timer.on && ticks < 100) {
                r.form->Timer1Timer();
                ++ticks;
            }
            QCOMPARE(ticks, 37);
            r.key(Qt::Key_C, Qt::ControlModifier);
            QCOMPARE(QGuiApplication::clipboard()->text().size(), 289);
            QVERIFY(r.form->close());
        }
        FakeClipboard clipboard(FakeClipboard::Failure::RefusesText);
        FormRig r(&clipboard);
        r.key(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(r.reports, QStringList{"Out of system resources"});
    }
};

QTEST_MAIN(ScriptedRunTest)
#include "tst_scriptedrun.moc"
