// The run told in words: the sentence of every command and tick of whole runs, manual and
// automatic, what is said when nothing changes, and that no sentence repeats the one before.

#include "facts.h"
#include "narration.h"
#include "rig.h"

#include <QtTest>

#include <vector>

using rig::Event;

namespace {

// The engine on the stand-ins, its labels, buttons and screen seen through the narration.
struct NarratedRig : doubles::FakeControls {
    demo::Narration narration{*this};
    demo::Screen screen;
    rig::FakeTimer Timer1;
    rig::FakeClipboard clipboard;
    rig::RecordingRandom random{20261217};
    demo::Engine engine{demo::Surroundings{narration, screen, Timer1, clipboard, random}};

    NarratedRig() {
        screen.setView(narration.watchScreen(nullptr));
        engine.FormCreate();
        narration.sentence(); // the window as created says nothing
    }

    demo::Sentence after(Event event) {
        rig::deliver(engine, event);
        return narration.sentence();
    }

    // The array's values, as drawn.
    int value(int i) const { return random.values.at(static_cast<std::size_t>(i - 1)) + 2; }
};

QString fill(QString text, const NarratedRig& r) {
    int sum = 0;
    for (int i = 1; i <= static_cast<int>(r.random.values.size()); ++i) {
        sum += r.value(i);
        text.replace(QStringLiteral("{m%1}").arg(i), QString::number(r.value(i)));
        text.replace(QStringLiteral("{s%1}").arg(i), QString::number(sum));
    }
    return text;
}

} // namespace

class NarrationTest : public QObject {
    Q_OBJECT
private slots:
    void wholeRun_data() {
        QTest::addColumn<Event>("first");
        QTest::addColumn<Event>("then");
        QTest::newRow("manual, by keys") << Event::F5 << Event::F8;
        QTest::newRow("manual, by buttons") << Event::Start << Event::Next;
        QTest::newRow("automatic") << Event::Auto << Event::Tick;
    }

    void wholeRun() {
        QFETCH(Event, first);
        QFETCH(Event, then);
        const bool automatic = first == Event::Auto;
        NarratedRig r;
        QStringList said;
        QList<demo::Pace> paces;
        demo::Sentence s = r.after(first);
        for (;;) {
            said << QString::fromStdString(s.text);
            paces << s.pace;
            if (!r.bbStop.enabled || said.size() == 100) {
                break; // the run is over
            }
            s = r.after(then);
        }
        QStringList expected = facts::narration(automatic ? "automatic" : "manual");
        for (QString& sentence : expected) {
            sentence = sentence == "-" ? QString() : fill(sentence, r);
        }
        QCOMPARE(said.size(), 38);
        QString lastSpoken;
        for (int i = 0; i < said.size(); ++i) {
            QCOMPARE(said[i], expected[i]);
            // No sentence repeats the last one spoken, which a screen reader would drop.
            if (!said[i].isEmpty()) {
                QVERIFY2(said[i] != lastSpoken, qPrintable(said[i]));
                lastSpoken = said[i];
            }
            // Only the ticks between the run's start and its end may give way to a newer one.
            const bool tick = automatic && i > 0 && i < said.size() - 1;
            QCOMPARE(paces[i], tick ? demo::Pace::Tick : demo::Pace::Step);
        }
    }

    // Pause says the new mode; the manual steps after it are told in full, the ticks after the
    // way back are short again.
    void pauseBothWays() {
        NarratedRig r;
        r.after(Event::Auto);
        QCOMPARE(QString::fromStdString(r.after(Event::Tick).text), QString());
        const demo::Sentence paused = r.after(Event::Pause);
        // It says where the run stands, which the silent tick did not.
        QCOMPARE(QString::fromStdString(paused.text),
                 QString("Пауза, пошаговый режим. Строка 7: for x := 1 to 5 do."));
        QCOMPARE(paused.pace, demo::Pace::Step);
        const QString stepped = QString::fromStdString(r.after(Event::F8).text);
        QCOMPARE(stepped, fill("Строка 8: m[x] := random(4)+2. Записано: m[1] = {m1}.", r));
        const demo::Sentence resumed = r.after(Event::Pause);
        QCOMPARE(QString::fromStdString(resumed.text), QString("Автоматический режим."));
        QCOMPARE(resumed.pace, demo::Pace::Step);
        QCOMPARE(QString::fromStdString(r.after(Event::Tick).text), QString()); // x := 2
        const demo::Sentence tick = r.after(Event::Tick);
        QCOMPARE(QString::fromStdString(tick.text), fill("m[2] = {m2}.", r));
        QCOMPARE(tick.pace, demo::Pace::Tick);
    }

    void stopAndRestart() {
        NarratedRig r;
        r.after(Event::Start);
        QCOMPARE(QString::fromStdString(r.after(Event::F6).text),
                 QString("Стоп. Вывод: Программа закончена..."));
        // The next run's first step clears what the last one left on the screen.
        QCOMPARE(QString::fromStdString(r.after(Event::F5).text),
                 QString("Пуск, пошаговый режим. Строка 6: randomize. Экран очищен."));
    }

    // What changes nothing the learner sees says nothing.
    void silentWhenNothingChanges_data() {
        QTest::addColumn<QList<Event>>("before");
        QTest::addColumn<Event>("event");
        QTest::newRow("F8 when idle") << QList<Event>{} << Event::F8;
        QTest::newRow("F6 when idle") << QList<Event>{} << Event::F6;
        QTest::newRow("Ctrl+C when idle") << QList<Event>{} << Event::CtrlC;
        QTest::newRow("Ctrl+C in a run") << QList<Event>{Event::F5, Event::F8} << Event::CtrlC;
        QTest::newRow("F5 in a run") << QList<Event>{Event::F5} << Event::F5;
        QTest::newRow("F8 in an automatic run") << QList<Event>{Event::F7} << Event::F8;
    }

    void silentWhenNothingChanges() {
        QFETCH(QList<Event>, before);
        QFETCH(Event, event);
        NarratedRig r;
        for (Event e : before) {
            r.after(e);
        }
        QCOMPARE(QString::fromStdString(r.after(event).text), QString());
    }

    // Whatever the window shows goes on as before: the narration only watches.
    void passesEverythingOn() {
        NarratedRig narrated;
        rig::Rig plain(20261217);
        for (Event e : {Event::F5, Event::F8, Event::F8, Event::F8, Event::Pause, Event::Tick,
                        Event::Tick, Event::Pause, Event::F8, Event::F6}) {
            narrated.after(e);
            rig::deliver(plain.engine, e);
            QCOMPARE(narrated.screen.text(), plain.screen.text());
            for (int n = 1; n <= demo::kListingLines; ++n) {
                QCOMPARE(narrated.code[n].colour, plain.code[n].colour);
            }
            for (int i = 1; i <= demo::kArraySize; ++i) {
                QCOMPARE(narrated.cell[i].text, plain.cell[i].text);
                QCOMPARE(narrated.cell[i].colour, plain.cell[i].colour);
            }
            QCOMPARE(narrated.xx.text, plain.xx.text);
            QCOMPARE(narrated.bbNext.enabled, plain.bbNext.enabled);
        }
    }
};

QTEST_MAIN(NarrationTest)
#include "tst_narration.moc"
