// Random event sequences against a model of the run control: clicks only on enabled buttons,
// keys in any mode, ticks only while the timer is on. After every event the buttons, Auto and the
// timer show the mode the model expects, and a run ends on its 38th step.

#include "rig.h"

#include <QtTest>

#include <random>

using rig::Event;
using rig::Mode;

namespace {

struct Model {
    Mode mode = Mode::Idle;
    int stepsInRun = 0; // calls of RunStep since the run began

    void step() {
        if (++stepsInRun == 38) {
            mode = Mode::Idle;
        }
    }
    void begin(Mode m) {
        mode = m;
        stepsInRun = 0;
        step();
    }
    void apply(Event e) {
        switch (e) {
        case Event::Start:
        case Event::F5:
            if (mode == Mode::Idle) {
                begin(Mode::Manual);
            }
            break;
        case Event::Auto:
        case Event::F7:
            if (mode == Mode::Idle) {
                begin(Mode::Automatic);
            }
            break;
        case Event::Next:
        case Event::F8:
            if (mode == Mode::Manual) {
                step();
            }
            break;
        case Event::Tick:
            step();
            break;
        case Event::Stop:
        case Event::F6:
            mode = Mode::Idle;
            break;
        case Event::Pause:
            mode = mode == Mode::Manual ? Mode::Automatic : Mode::Manual;
            break;
        case Event::CtrlC:
        case Event::Count:
            break;
        }
    }
};

bool possible(const rig::Rig& r, Event e) {
    switch (e) {
    case Event::Start:
        return r.bbStart.enabled;
    case Event::Next:
        return r.bbNext.enabled;
    case Event::Stop:
        return r.bbStop.enabled;
    case Event::Auto:
        return r.bbAuto.enabled;
    case Event::Pause:
        return r.bbPauseAuto.enabled;
    case Event::Tick:
        return r.Timer1.on;
    default:
        return true;
    }
}

} // namespace

class ModelTest : public QObject {
    Q_OBJECT
private slots:
    void randomSequences() {
        std::mt19937 pick(4242);
        // Weighted toward stepping, so that many runs reach the end of the listing.
        std::discrete_distribution<int> anyEvent({2, 12, 1, 2, 2, 12, 1, 1, 1, 6, 1});
        std::uniform_int_distribution<int> length(1, 400);
        int events = 0;
        int runsEnded = 0;
        // At least a million events, drawn until there are.
        for (int sequence = 0; events < 1000000; ++sequence) {
            rig::Rig r(static_cast<std::uint64_t>(sequence));
            Model model;
            const int n = length(pick);
            for (int i = 0; i < n; ++i) {
                const Event e = static_cast<Event>(anyEvent(pick));
                if (!possible(r, e)) {
                    continue;
                }
                const Mode before = model.mode;
                deliver(r.engine, e);
                model.apply(e);
                ++events;
                runsEnded +=
                    before != Mode::Idle && model.mode == Mode::Idle && model.stepsInRun == 38 ? 1
                                                                                               : 0;
                const int next = r.engine.nextStep();
                if (r.mode() != model.mode || next < 0 || next > 13 ||
                    (model.mode == Mode::Idle) != (next == 0 && r.highlighted() == 0)) {
                    QFAIL(qPrintable(QString("sequence %1, event %2 (%3): mode %4, model %5, "
                                             "next step %6")
                                         .arg(sequence)
                                         .arg(i)
                                         .arg(static_cast<int>(e))
                                         .arg(static_cast<int>(r.mode()))
                                         .arg(static_cast<int>(model.mode))
                                         .arg(next)));
                }
            }
        }
        QVERIFY(runsEnded > 100); // sequences do reach the end of the listing
    }
};

QTEST_APPLESS_MAIN(ModelTest)
#include "tst_model.moc"
