// The rules that keep the window at its fixed size while a desktop holds it maximised or
// fullscreen, fed by a source of the test's own in place of X11's or Wayland's.

#include "fixedsize.h"

#include <QtTest>

#include <QWidget>

#include <vector>

namespace {

constexpr QSize kFixed(300, 200);

struct Asked {
    bool maximised;
    bool fullScreen;
    bool operator==(const Asked& other) const {
        return maximised == other.maximised && fullScreen == other.fullScreen;
    }
};

class FakeSource : public FixedSize::Source {
public:
    FakeSource(std::vector<Asked>& asked, bool fills) : asked(asked), fills(fills) {}
    void leave(FixedSize::States states) override {
        asked.push_back({states.maximised, states.fullScreen});
    }
    bool maximisedFills() const override { return fills; }

private:
    std::vector<Asked>& asked;
    bool fills;
};

struct Rig {
    explicit Rig(bool fills) {
        window.setFixedSize(kFixed);
        window.show();
        rules = new FixedSize(window, [this] { ++centred; });
        rules->setSource(std::make_unique<FakeSource>(asked, fills));
    }
    bool fixedAt(QSize size) const {
        return window.minimumSize() == size && window.maximumSize() == size;
    }
    QWidget window;
    FixedSize* rules = nullptr;
    std::vector<Asked> asked;
    int centred = 0;
};

FixedSize::States states(bool maximised, bool fullScreen) {
    FixedSize::States s;
    s.maximised = maximised;
    s.fullScreen = fullScreen;
    return s;
}

} // namespace

class TestFixedSize : public QObject {
    Q_OBJECT

private slots:
    // Each state asked away once a hold, whatever the desktop repeats; a new hold asks again.
    void asksOnceForEachHold() {
        Rig r(false);
        r.rules->statesChanged(states(true, false));
        QVERIFY(r.rules->held());
        r.rules->statesChanged(states(true, false));
        r.rules->statesChanged(states(true, true));
        QCOMPARE(r.asked, (std::vector<Asked>{{true, false}, {false, true}}));
        r.rules->statesChanged(states(false, false));
        QVERIFY(!r.rules->held());
        r.rules->statesChanged(states(false, true));
        QCOMPARE(r.asked, (std::vector<Asked>{{true, false}, {false, true}, {false, true}}));
    }

    // Let go, the window is centred once, after the event that let it go; not while held, and not
    // for a normal state that was never held.
    void centredOnceLetGo() {
        Rig r(false);
        r.rules->statesChanged(states(false, false));
        r.rules->statesChanged(states(false, true));
        QCoreApplication::processEvents();
        QCOMPARE(r.centred, 0);
        r.rules->statesChanged(states(false, false));
        QCOMPARE(r.centred, 0);
        QTRY_COMPARE(r.centred, 1);
        r.rules->statesChanged(states(false, false));
        QCoreApplication::processEvents();
        QCOMPARE(r.centred, 1);
    }

    // Where a maximised window must take the desktop's size, the size is let go while maximised
    // and fixed again on the normal state, whether or not the size changed; a fullscreen window
    // keeps it; where a desktop does not insist, it is never let go.
    void releasedOnlyWhileMaximisedWhereItMustFill_data() {
        QTest::addColumn<bool>("fills");
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<bool>("titleBar"); // Qt's own title bar maximises before the desktop
        QTest::addColumn<bool>("resized");
        QTest::addColumn<bool>("released");
        QTest::newRow("filling, maximised, resized") << true << false << false << true << true;
        QTest::newRow("filling, maximised, same size") << true << false << false << false << true;
        QTest::newRow("filling, by the title bar") << true << false << true << true << true;
        QTest::newRow("filling, fullscreen") << true << true << false << false << false;
        QTest::newRow("not filling, maximised") << false << false << false << false << false;
        QTest::newRow("not filling, title bar") << false << false << true << false << false;
    }
    void releasedOnlyWhileMaximisedWhereItMustFill() {
        QFETCH(bool, fills);
        QFETCH(bool, fullScreen);
        QFETCH(bool, titleBar);
        QFETCH(bool, resized);
        QFETCH(bool, released);
        Rig r(fills);
        if (titleBar) {
            r.rules->maximising();
            QCOMPARE(!r.fixedAt(kFixed), released);
        }
        r.rules->statesChanged(states(!fullScreen, fullScreen));
        QCOMPARE(!r.fixedAt(kFixed), released);
        if (resized) {
            r.window.resize(800, 600);
            QCoreApplication::processEvents();
            // Held: the size is the desktop's until it lets the window go.
            QCOMPARE(r.window.size(), QSize(800, 600));
        }
        r.rules->statesChanged(states(false, false));
        QVERIFY(r.fixedAt(kFixed));
        QCOMPARE(r.window.size(), kFixed);
        QTRY_COMPARE(r.centred, 1);
    }

    // Released by the title bar and never held (the desktop refused the maximise): back at the
    // fixed size, the size is fixed again.
    void fixedAgainBackAtItsSize() {
        Rig r(true);
        r.rules->maximising();
        r.window.resize(800, 600);
        QCoreApplication::processEvents();
        QVERIFY(!r.fixedAt(kFixed));
        r.window.resize(kFixed);
        QVERIFY(r.fixedAt(kFixed));
        QVERIFY(!r.rules->held());
    }
};

QTEST_MAIN(TestFixedSize)
#include "tst_fixedsize.moc"
