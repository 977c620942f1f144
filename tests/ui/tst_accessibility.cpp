// What a screen reader finds through Qt's accessibility interface: a name for every display
// element, descriptions that follow what the learner sees, and the buttons' keys.

#include "colours.h"
#include "facts.h"
#include "formrig.h"

#include <QAccessible>

#include <functional>

namespace {

QString nameOf(QWidget* w) {
    return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
}
QString descriptionOf(QWidget* w) {
    return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Description);
}

// What the learner sees of the run: the step, the mode, the buttons that can be pressed, the
// screen.
QString state(const FormRig& r) {
    QStringList enabled;
    for (const char* name : {"bbStart", "bbNext", "bbStop", "bbAuto", "bbPauseAuto"}) {
        if (r.button(name)->isEnabled()) {
            enabled << name;
        }
    }
    return QStringLiteral("step %1, %2, %3, screen \"%4\"")
        .arg(r.form->engine().nextStep())
        .arg(r.form->engine().isAuto() ? "auto" : "manual")
        .arg(enabled.join(' '), r.memo()->toPlainText());
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void names_data() {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("name");
        QTest::newRow("line 1") << "code1"
                                << "строка 1";
        QTest::newRow("line 16") << "code16"
                                 << "строка 16";
        QTest::newRow("m[1]") << "m1"
                              << "m[1]";
        QTest::newRow("m[5]") << "m5"
                              << "m[5]";
        QTest::newRow("x") << "xx"
                           << "x";
        QTest::newRow("sum") << "lSum"
                             << "sum";
        QTest::newRow("screen") << "Memo1"
                                << "экран";
        QTest::newRow("Start") << "bbStart"
                               << "Start";
    }

    void names() {
        QFETCH(QString, widget);
        QFETCH(QString, name);
        FormRig r;
        QCOMPARE(nameOf(r.get(qPrintable(widget))), name);
    }

    // Each button's description names the key that gives its command: pressing that key does
    // what a click on the button does, in the mode where the button can be pressed.
    void buttonsNameTheirKeys_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("inARun"); // pressed in a manual run, else when idle
        QTest::newRow("Start") << "bbStart" << false;
        QTest::newRow("Auto") << "bbAuto" << false;
        QTest::newRow("Next") << "bbNext" << true;
        QTest::newRow("Stop") << "bbStop" << true;
    }

    void buttonsNameTheirKeys() {
        QFETCH(QString, button);
        QFETCH(bool, inARun);
        const auto after = [&](const std::function<void(FormRig&)>& act) {
            FormRig r; // seeded alike, so that both runs draw the same array
            if (inARun) {
                r.key(Qt::Key_F5);
                r.key(Qt::Key_F8);
            }
            const QString before = state(r);
            act(r);
            const QString now = state(r);
            return before == now ? QString("nothing happened: ") + now : now;
        };
        QString description;
        const QString clicked = after([&](FormRig& r) { r.button(qPrintable(button))->click(); });
        const QString pressed = after([&](FormRig& r) {
            description = descriptionOf(r.button(qPrintable(button)));
            const QKeySequence key(description, QKeySequence::PortableText);
            QVERIFY2(key.count() == 1, qPrintable(description));
            r.key(key[0].key(), key[0].keyboardModifiers());
        });
        QVERIFY2(!clicked.startsWith("nothing"), qPrintable(clicked));
        QCOMPARE(pressed, clicked);
    }

    void pauseSaysItHasNoKey() {
        FormRig r;
        QCOMPARE(descriptionOf(r.button("bbPauseAuto")), QString("нет клавиши"));
    }

    void descriptionsFollowTheRun() {
        FormRig r;
        QCOMPARE(descriptionOf(r.label("code6")), QString("randomize;"));
        QCOMPARE(descriptionOf(r.label("m1")), QString("?!"));
        r.key(Qt::Key_F5);
        QCOMPARE(descriptionOf(r.label("code6")), QString("randomize;, текущий оператор"));
        r.key(Qt::Key_F8);
        r.key(Qt::Key_F8); // step 2: m[1] written
        QCOMPARE(descriptionOf(r.label("code6")), QString("randomize;"));
        QCOMPARE(descriptionOf(r.label("code8")),
                 QString("m[x] := random(4)+2;, текущий оператор"));
        const QString value = r.label("m1")->text();
        QCOMPARE(descriptionOf(r.label("m1")), value + ", записано");
        for (int i = 0; i < 11; ++i) {
            r.key(Qt::Key_F8); // to step 5: m[1] read
        }
        QCOMPARE(descriptionOf(r.label("m1")), value + ", прочитано");
        QCOMPARE(descriptionOf(r.label("xx")), QString("1"));
    }

    // What a screen reader gets of each line and box agrees with what the window shows of it at
    // every step of a whole run: the caption it draws and the state its colour shows.
    void descriptionsSayWhatIsShown() {
        FormRig r;
        QStringList labels;
        for (int i = 1; i <= 16; ++i) {
            labels << QStringLiteral("code%1").arg(i);
        }
        labels << "m1"
               << "m2"
               << "m3"
               << "m4"
               << "m5"
               << "xx"
               << "lSum";
        const auto agree = [&](int step) {
            const QImage window = r.form->grab().toImage();
            for (const QString& name : labels) {
                QLabel* label = r.label(qPrintable(name));
                // The label's own colour, at its upper left corner: clear of the caption, and of
                // the next line, which overlaps its foot.
                const QPoint corner = label->mapTo(r.form.get(), QPoint(1, 1));
                const QColor shown = window.pixelColor(corner);
                const bool line = name.startsWith("code");
                QString state;
                if (shown == facts::kYellow) {
                    state = line ? ", текущий оператор" : ", записано";
                } else if (shown == facts::kLightOrange) {
                    state = ", прочитано";
                }
                const QString caption = line ? label->text().trimmed() : label->text();
                const QString spoken = descriptionOf(label);
                QVERIFY2(spoken == caption + state,
                         qPrintable(QString("step %1, %2 shows \"%3\" in %4, a reader gets \"%5\"")
                                        .arg(step)
                                        .arg(name, caption, shown.name(), spoken)));
            }
        };
        int step = 0;
        agree(step);
        r.key(Qt::Key_F5);
        agree(++step);
        for (; step < 100 && r.button("bbNext")->isEnabled() && !QTest::currentTestFailed();
             ++step) {
            r.key(Qt::Key_F8);
            agree(step + 1);
        }
        QVERIFY2(step > 30, qPrintable(QString::number(step)));
    }
};

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
