// What a screen reader finds through Qt's accessibility interface: a name for every display
// element, descriptions that follow what the learner sees, and the buttons' keys.

#include "formrig.h"

#include <QAccessible>

namespace {

QString nameOf(QWidget* w) {
    return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
}
QString descriptionOf(QWidget* w) {
    return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Description);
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

    void buttonsNameTheirKeys() {
        FormRig r;
        QCOMPARE(descriptionOf(r.button("bbStart")), QString("F5"));
        QCOMPARE(descriptionOf(r.button("bbNext")), QString("F8"));
        QCOMPARE(descriptionOf(r.button("bbStop")), QString("F6"));
        QCOMPARE(descriptionOf(r.button("bbAuto")), QString("F7"));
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

    // Accessibility changes nothing the window shows.
    void looksUnchanged() {
        FormRig r;
        QCOMPARE(r.label("code6")->text(), QString("  randomize;"));
        QCOMPARE(r.label("m1")->text(), QString("?!"));
    }
};

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
