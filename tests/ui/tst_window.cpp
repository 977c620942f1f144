// The window at work: looks after chosen steps, focus and tab order, the keyboard commands as
// real key events, the copy to the clipboard, toolkit failures, the timer, and rendering.

#include "colours.h"
#include "facts.h"
#include "formrig.h"
#include "intervaltimer.h"
#include "pictures.h"

#include <QClipboard>
#include <QProcess>
#include <QScrollBar>
#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>
#include <QToolTip>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

using facts::kLightOrange;
using facts::kWhite;
using facts::kYellow;
using modes::Mode;

QColor idle() {
    return QToolTip::palette().color(QPalette::Inactive, QPalette::ToolTipBase);
}

// The clipboard's text as the system holds it. Qt's Windows clipboard turns the CR LF of text
// that another program (or the Win32 API) put there into LF.
QString clipboardText() {
#ifdef Q_OS_WIN
    QString text;
    if (OpenClipboard(nullptr)) {
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
                text = QString::fromWCharArray(chars);
                GlobalUnlock(data);
            }
        }
        CloseClipboard();
    }
    return text;
#else
    return QGuiApplication::clipboard()->text();
#endif
}

// The listing line shown yellow, 0 when none, -1 when the colours are not one yellow and the
// rest white.
int highlighted(const FormRig& r) {
    int found = 0;
    for (int n = 1; n <= 16; ++n) {
        const QColor c = r.background(qPrintable(QString("code%1").arg(n)));
        if (c == kYellow && found == 0) {
            found = n;
        } else if (c != kWhite) {
            return -1;
        }
    }
    return found;
}

// Counts the keys that reach a widget.
struct KeySpy : QObject {
    QList<int> keys;
    bool eventFilter(QObject*, QEvent* event) override {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool modifierKey = key->key() == Qt::Key_Control || key->key() == Qt::Key_Shift ||
                                 key->key() == Qt::Key_Alt || key->key() == Qt::Key_Meta;
        if (event->type() == QEvent::KeyPress && !modifierKey) {
            keys << key->key();
        }
        return false;
    }
};

// Counts the paint events a widget receives.
struct PaintSpy : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

} // namespace

class WindowTest : public QObject {
    Q_OBJECT
private slots:
    void init() { QGuiApplication::clipboard()->setText("before"); }

    void looksAfterSteps_data() {
        QTest::addColumn<int>("nexts"); // presses of F8 after F5
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("cells"); // Y yellow, O light orange, I idle
        QTest::addColumn<QString>("x");     // caption and colour of xx
        QTest::addColumn<char>("xColour");
        QTest::addColumn<char>("sumColour");

        QTest::newRow("step 0: randomize") << 0 << 6 << "IIIII"
                                           << "?!" << 'I' << 'I';
        QTest::newRow("step 1: loop starts") << 1 << 7 << "IIIII"
                                             << "1" << 'Y' << 'I';
        QTest::newRow("step 2: m[1] written") << 2 << 8 << "YIIII"
                                              << "1" << 'I' << 'I';
        QTest::newRow("step 3 ends the loop") << 11 << 7 << "IIIII"
                                              << "6" << 'Y' << 'I';
        QTest::newRow("step 5: m[1] read") << 13 << 10 << "OIIII"
                                           << "1" << 'I' << 'I';
        QTest::newRow("step 8: sum written") << 24 << 12 << "IIIII"
                                             << "6" << 'I' << 'Y';
        QTest::newRow("step 10: m[3] read, sum written") << 30 << 14 << "IIOII"
                                                         << "3" << 'I' << 'Y';
        QTest::newRow("step 12: sum read") << 36 << 15 << "IIIII"
                                           << "6" << 'I' << 'O';
        QTest::newRow("idle after the run") << 37 << 0 << "IIIII"
                                            << "?!" << 'I' << 'I';
    }

    void looksAfterSteps() {
        QFETCH(int, nexts);
        QFETCH(int, line);
        QFETCH(QString, cells);
        QFETCH(QString, x);
        QFETCH(char, xColour);
        QFETCH(char, sumColour);
        const auto colour = [](QChar c) {
            return c == 'Y' ? kYellow : c == 'O' ? kLightOrange : idle();
        };
        FormRig r;
        r.key(Qt::Key_F5);
        for (int i = 0; i < nexts; ++i) {
            r.key(Qt::Key_F8);
        }
        QCOMPARE(highlighted(r), line);
        for (int i = 1; i <= 5; ++i) {
            QCOMPARE(r.background(qPrintable(QString("m%1").arg(i))), colour(cells[i - 1]));
        }
        QCOMPARE(r.label("xx")->text(), x);
        QCOMPARE(r.background("xx"), colour(QChar(xColour)));
        QCOMPARE(r.background("lSum"), colour(QChar(sumColour)));

        // What is drawn matches: a pixel in the right margin of the highlighted line.
        if (line > 0) {
            QLabel* code = r.label(qPrintable(QString("code%1").arg(line)));
            QCOMPARE(code->grab().toImage().pixelColor(325, 20), kYellow);
        }
    }

    void completeRunOnTheScreen() {
        FormRig r;
        r.key(Qt::Key_F5);
        for (int i = 0; i < 37; ++i) {
            r.key(Qt::Key_F8);
        }
        const QStringList lines = r.memo()->toPlainText().split('\n');
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0].size(), 25);
        int total = 0;
        for (int i = 0; i < 5; ++i) {
            total += lines[0].mid(i * 5, 5).trimmed().toInt();
        }
        QCOMPARE(lines[1], QString("Сумма = %1").arg(total));
        QCOMPARE(lines[2], QString("Программа закончена..."));
        QCOMPARE(r.mode(), Mode::Idle);
    }

    void stopRightAfterStartLeavesAnEmptyLine() {
        FormRig r;
        QTest::mouseClick(r.button("bbStart"), Qt::LeftButton);
        QTest::mouseClick(r.button("bbStop"), Qt::LeftButton);
        QCOMPARE(r.memo()->toPlainText(), QString("Программа закончена...\n"));
    }

    void focusAtStartIsOnTheScreen() {
        FormRig r;
        QCOMPARE(QApplication::focusWidget(), r.memo());
    }

    // The screen shows where the focus is, as a focused text field does: its frame, on all four
    // edges, in the highlight colour while it has the focus, and in no such colour otherwise.
    void screenFrameShowsTheFocus() {
        FormRig r;
        QPlainTextEdit* memo = r.memo();
        const QColor highlight = memo->palette().color(QPalette::Active, QPalette::Highlight);
        const auto edges = [memo] {
            const QImage image = memo->grab().toImage();
            const int w = image.width();
            const int h = image.height();
            return QList<QColor>{image.pixelColor(0, h / 2), image.pixelColor(w / 2, 0),
                                 image.pixelColor(w - 1, h / 2), image.pixelColor(w / 2, h - 1)};
        };
        QVERIFY(memo->hasFocus());
        QCOMPARE(edges(), QList<QColor>(4, highlight));
        r.key(Qt::Key_Tab);
        QVERIFY(!memo->hasFocus());
        for (const QColor& edge : edges()) {
            QVERIFY2(edge != highlight, qPrintable(edge.name()));
        }
    }

    void tabOrder_data() {
        QTest::addColumn<bool>("running");
        QTest::addColumn<QStringList>("cycle");
        QTest::newRow("idle") << false << QStringList{"bbStart", "bbAuto", "Memo1"};
        QTest::newRow("manual run")
            << true << QStringList{"bbNext", "bbStop", "bbPauseAuto", "Memo1"};
    }

    void tabOrder() {
        QFETCH(bool, running);
        QFETCH(QStringList, cycle);
        FormRig r;
        if (running) {
            r.key(Qt::Key_F5);
        }
        r.memo()->setFocus();
        QStringList seen;
        for (int i = 0; i < cycle.size(); ++i) {
            r.key(Qt::Key_Tab);
            seen << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(seen, cycle);
    }

    // A button its own command disables gives the focus to the window, not to another control.
    void focusGoesToTheWindow() {
        FormRig r;
        QTest::mouseClick(r.button("bbStart"), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), r.form.get());
        QVERIFY(!r.button("bbStart")->isEnabled());
        r.key(Qt::Key_F8); // keys still work from there
        QCOMPARE(highlighted(r), 7);
    }

    void keys_data() {
        QTest::addColumn<bool>("running"); // a manual run at step 1, or idle
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<Mode>("mode"); // as the buttons show it after the key
        QTest::addColumn<int>("line");

        const int none = Qt::NoModifier;
        QTest::newRow("idle F5 starts") << false << int(Qt::Key_F5) << none << Mode::Manual << 6;
        QTest::newRow("idle F7 runs automatically")
            << false << int(Qt::Key_F7) << none << Mode::Automatic << 6;
        QTest::newRow("idle F8 does nothing")
            << false << int(Qt::Key_F8) << none << Mode::Idle << 0;
        QTest::newRow("idle F6 does nothing")
            << false << int(Qt::Key_F6) << none << Mode::Idle << 0;
        QTest::newRow("idle Shift+F5")
            << false << int(Qt::Key_F5) << int(Qt::ShiftModifier) << Mode::Idle << 0;
        QTest::newRow("idle Ctrl+F5")
            << false << int(Qt::Key_F5) << int(Qt::ControlModifier) << Mode::Idle << 0;
        QTest::newRow("idle Alt+F7")
            << false << int(Qt::Key_F7) << int(Qt::AltModifier) << Mode::Idle << 0;
        QTest::newRow("idle AltGr+F5")
            << false << int(Qt::Key_F5) << int(Qt::GroupSwitchModifier) << Mode::Idle << 0;
        QTest::newRow("run F8 steps") << true << int(Qt::Key_F8) << none << Mode::Manual << 7;
        QTest::newRow("run Shift+F8")
            << true << int(Qt::Key_F8) << int(Qt::ShiftModifier) << Mode::Manual << 6;
        QTest::newRow("run Ctrl+F8")
            << true << int(Qt::Key_F8) << int(Qt::ControlModifier) << Mode::Manual << 6;
        QTest::newRow("run AltGr+F8")
            << true << int(Qt::Key_F8) << int(Qt::GroupSwitchModifier) << Mode::Manual << 6;
        QTest::newRow("run F5 does nothing")
            << true << int(Qt::Key_F5) << none << Mode::Manual << 6;
        QTest::newRow("run F7 does nothing")
            << true << int(Qt::Key_F7) << none << Mode::Manual << 6;
        QTest::newRow("run F6 stops") << true << int(Qt::Key_F6) << none << Mode::Idle << 0;
    }

    void keys() {
        QFETCH(bool, running);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(Mode, mode);
        QFETCH(int, line);
        FormRig r;
        if (running) {
            r.key(Qt::Key_F5);
        }
        r.key(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(r.mode(), mode);
        QCOMPARE(highlighted(r), line);
    }

    // The command keys never reach the focused control, even when their button is disabled.
    void commandKeysAreConsumed() {
        FormRig r;
        KeySpy spy;
        r.memo()->installEventFilter(&spy);
        // The spy stands where the control's own handling does: after the window's key filter.
        QObject* commandKeys = r.form->findChild<QObject*>("commandKeys");
        QVERIFY(commandKeys != nullptr);
        r.memo()->installEventFilter(commandKeys);
        r.key(Qt::Key_F8); // Next is disabled
        r.key(Qt::Key_F6); // Stop is disabled
        r.key(Qt::Key_C, Qt::ControlModifier);
        r.key(Qt::Key_A); // an ordinary key does arrive
        r.memo()->removeEventFilter(&spy);
        QCOMPARE(spy.keys, QList<int>{Qt::Key_A});
    }

    void autoRepeatStepsOncePerRepeat() {
        FormRig r;
        r.key(Qt::Key_F5);
        QWidget* target = QApplication::focusWidget();
        for (int i = 0; i < 4; ++i) {
            QTest::simulateEvent(target, true, Qt::Key_F8, Qt::NoModifier, QString(), i > 0);
        }
        QTest::simulateEvent(target, false, Qt::Key_F8, Qt::NoModifier, QString(), false);
        QCOMPARE(highlighted(r), 8); // steps 1, 2, 3, 2
        QCOMPARE(r.form->engine().nextStep(), 3);
    }

    void copyTakesTheListingNotTheSelection() {
        FormRig r;
        r.key(Qt::Key_F5);
        for (int i = 0; i < 14; ++i) {
            r.key(Qt::Key_F8); // values on the screen
        }
        r.memo()->setFocus();
        r.memo()->selectAll();
        QVERIFY(r.memo()->textCursor().hasSelection());
        r.key(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboardText(), QString::fromUtf8(facts::listingText()));
        QCOMPARE(clipboardText().size(), 289);
        QCOMPARE(r.reports, QStringList());
        QCOMPARE(highlighted(r), 9); // nothing else changed
    }

    void ctrlShiftCDoesNotCopy() {
        FormRig r;
        r.key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(clipboardText(), QString("before"));
    }

    // Here with a stand-in; the real clipboard's failure is provoked on Windows, where another
    // program can hold it open (tst_widgetviews).
    void failingClipboardIsReported() {
        FakeClipboard clipboard(FakeClipboard::Failure::CannotOpen);
        FormRig r(&clipboard);
        r.key(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(r.reports, QStringList{"Cannot open clipboard: Access is denied."});
        QCOMPARE(r.reportedOver, r.form.get());
        QCOMPARE(r.mode(), Mode::Idle);
    }

    // A fault of the program itself is not passed off as the desktop's: no report, and the
    // program ends with the fault's message.
    void programFaultIsNotReportedAsAToolkitFailure() {
        QProcess probe;
        probe.start(QCoreApplication::applicationDirPath() + "/faultprobe", {});
        QVERIFY2(probe.waitForFinished(30000), qPrintable(probe.errorString()));
        const QString out = QString::fromUtf8(probe.readAllStandardOutput());
        const QString err = QString::fromUtf8(probe.readAllStandardError());
        QVERIFY2(!out.contains("reported"), qPrintable(out));
        QVERIFY2(!out.contains("went on"), qPrintable(out));
        QVERIFY(probe.exitStatus() == QProcess::CrashExit || probe.exitCode() != 0);
        QVERIFY2(err.contains("arraydemo: internal error: a broken invariant"), qPrintable(err));
    }

    // The run stands still until Pause passes to manual stepping.
    void timerThatCannotStart() {
        FakeTimer timer;
        timer.failToStart = true;
        FormRig r(nullptr, &timer);
        QTest::mouseClick(r.button("bbAuto"), Qt::LeftButton);
        QCOMPARE(r.reports, QStringList{"Not enough timers available"});
        QCOMPARE(r.mode(), Mode::Automatic);
        QCOMPARE(highlighted(r), 6);
        QVERIFY(timer.isOn());
        QTest::mouseClick(r.button("bbPauseAuto"), Qt::LeftButton);
        QCOMPARE(r.mode(), Mode::Manual);
        QVERIFY(!timer.isOn());
        r.key(Qt::Key_F8);
        QCOMPARE(highlighted(r), 7);
    }

    // The real timer, where the system has no file descriptor left for it: the run stands still
    // until Pause, and once the system has one again Pause starts the timer after all.
    void realTimerThatCannotStart() {
#ifndef Q_OS_LINUX
        QSKIP("provoked through the file-descriptor limit, which only the Linux timer meets");
#else
        FormRig r;
        auto* timer = r.form->findChild<IntervalTimer*>("Timer1");
        QVERIFY(timer != nullptr);
        // Qt may start a thread of its pool while the limit holds, and a new thread's event loop
        // needs a descriptor, without which GLib aborts: every thread the pool may use is started
        // first, and kept until the limit goes.
        QThreadPool* pool = QThreadPool::globalInstance();
        const int expiry = pool->expiryTimeout();
        pool->setExpiryTimeout(-1);
        QSemaphore running;
        QSemaphore release;
        const int threads = pool->maxThreadCount();
        for (int i = 0; i < threads; ++i) {
            pool->start([&] {
                running.release();
                release.acquire();
            });
        }
        running.acquire(threads);
        release.release(threads);
        QTRY_COMPARE(pool->activeThreadCount(), 0);
        rlimit saved{};
        QVERIFY(getrlimit(RLIMIT_NOFILE, &saved) == 0);
        // A limit at the lowest free descriptor leaves none for the timer to take.
        const int lowest = ::dup(0);
        QVERIFY(lowest >= 0);
        ::close(lowest);
        rlimit none = saved;
        none.rlim_cur = rlim_t(lowest);
        QVERIFY(setrlimit(RLIMIT_NOFILE, &none) == 0);
        QTest::mouseClick(r.button("bbAuto"), Qt::LeftButton);
        QVERIFY(setrlimit(RLIMIT_NOFILE, &saved) == 0);
        pool->setExpiryTimeout(expiry);

        QCOMPARE(r.reports, QStringList{"Not enough timers available"});
        QVERIFY(!timer->isActive());
        QCOMPARE(r.mode(), Mode::Automatic);
        QCOMPARE(highlighted(r), 6);
        // Longer than an interval: a timer on after all would have stepped the run.
        QTest::qWait(1500);
        QCOMPARE(highlighted(r), 6);
        QTest::mouseClick(r.button("bbPauseAuto"), Qt::LeftButton);
        QCOMPARE(r.mode(), Mode::Manual);
        r.key(Qt::Key_F8);
        QCOMPARE(highlighted(r), 7);
        QTest::mouseClick(r.button("bbPauseAuto"), Qt::LeftButton);
        QVERIFY(timer->isActive());
        QTRY_COMPARE_WITH_TIMEOUT(highlighted(r), 8, 30000);
        QCOMPARE(r.reports.size(), 1);
#endif
    }

    void timerDeliversSteps() {
        FormRig r;
        auto* timer = r.form->findChild<IntervalTimer*>("Timer1");
        QVERIFY(timer != nullptr);
        QCOMPARE(timer->interval(), 1000);
        QVERIFY(!timer->isActive());
        r.key(Qt::Key_F7);
        QVERIFY(timer->isActive());
        QTRY_COMPARE_WITH_TIMEOUT(highlighted(r), 7, 30000);
        QVERIFY(timer->isActive());
        QTest::mouseClick(r.button("bbPauseAuto"), Qt::LeftButton);
        QVERIFY(!timer->isActive());
    }

    // A line added to a screen whose text fits changes the bar's page step but nothing it shows,
    // so the bar is not repainted; a change of its range is.
    void screenScrollBarRepaintsOnlyWhatShows() {
        FormRig r;
        QScrollBar* bar = r.memo()->verticalScrollBar();
        QVERIFY(dynamic_cast<ScreenScrollBar*>(bar) != nullptr);
        r.key(Qt::Key_F5);
        PaintSpy spy;
        bar->installEventFilter(&spy);
        int pageStep = bar->pageStep();
        // On to the step that writes the sum line.
        for (int press = 0; press < 40 && !r.memo()->toPlainText().contains("\n"); ++press) {
            QTest::qWait(20);
            spy.paints = 0;
            pageStep = bar->pageStep();
            r.key(Qt::Key_F8);
        }
        QVERIFY(r.memo()->toPlainText().contains(QStringLiteral("\nСумма")));
        QTest::qWait(50);
        QCOMPARE(bar->pageStep(), pageStep + 1);
        QCOMPARE(bar->maximum(), bar->minimum());
        QCOMPARE(spy.paints, 0);
        bar->setRange(0, 4);
        QTRY_VERIFY(spy.paints > 0);
        const int afterRange = spy.paints;
        bar->setPageStep(pageStep + 5);
        QTRY_VERIFY(spy.paints > afterRange);
    }

    // Closing the window in the middle of an automatic run ends the application's event loop
    // at once, before the next tick: as in the program, where the window, its timer and the run
    // then go.
    void closingEndsTheRun() {
        FormRig r;
        QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
        r.key(Qt::Key_F7);
        QVERIFY(r.form->engine().isAuto());
        // The step is read as the window closes: a busy machine may bring a tick before that.
        int step = -1;
        QTimer::singleShot(0, r.form.get(), [&r, &step] {
            step = r.form->engine().nextStep();
            r.form->close();
        });
        // Were the loop to go on, the ticks would step the run until this ends it.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(2); });
        guard.start(20000);
        QCOMPARE(QApplication::exec(), 0);
        QCOMPARE(lastClosed.count(), 1);
        QVERIFY(!r.form->isVisible());
        QCOMPARE(r.form->engine().nextStep(), step);
    }

    // Pictures and fonts draw at the screen's device pixel ratio (run again with
    // QT_SCALE_FACTOR=2): the Start picture's triangle is white and sharp on its dark disc, and
    // the listing shows black ink on white.
    void rendersAtDevicePixelRatio() {
        FormRig r;
        const qreal ratio = r.form->devicePixelRatioF();
        QCOMPARE(ratio, qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble());
        const QImage image = r.form->grab().toImage();
        QCOMPARE(image.size(), facts::kClientSize * ratio);

        // The Start button's picture: its disc is the dark 22 x 22 patch in the button.
        const QPushButton* start = r.button("bbStart");
        const QRect button(start->mapTo(r.form.get(), QPoint(0, 0)) * ratio, start->size() * ratio);
        QRect disc;
        for (int y = button.top(); y <= button.bottom(); ++y) {
            for (int x = button.left(); x < button.center().x(); ++x) {
                if (image.pixelColor(x, y).value() < 100) {
                    disc |= QRect(x, y, 1, 1);
                }
            }
        }
        QVERIFY2(qAbs(disc.width() - 22 * ratio) <= ratio &&
                     qAbs(disc.height() - 22 * ratio) <= ratio,
                 qPrintable(QString("disc %1 x %2").arg(disc.width()).arg(disc.height())));
        const QPoint origin = disc.topLeft() - QPoint(int(ratio), 0); // the disc starts at column 1
        const int row = origin.y() + int(11 * ratio + ratio / 2);
        // The triangle's left edge stands on column 9, sharp at either ratio.
        QCOMPARE(image.pixelColor(origin.x() + int(9 * ratio), row), QColor(Qt::white));
        QCOMPARE(image.pixelColor(origin.x() + int(12 * ratio), row), QColor(Qt::white));
        QVERIFY(image.pixelColor(origin.x() + int(9 * ratio) - 1, row).value() < 120);
        QVERIFY(image.pixelColor(origin.x() + int(5 * ratio), row).value() < 120);
        // Picture and caption together stand centred in the button.
        const int labelWidth = 24 + 4 + start->fontMetrics().horizontalAdvance("Start");
        QVERIFY(qAbs((origin.x() - button.left()) / ratio - (start->width() - labelWidth) / 2.0) <=
                2);

        int ink = 0;
        const QPoint line = r.label("code1")->mapTo(r.form.get(), QPoint(0, 3));
        for (int x = 0; x < 200 * ratio; ++x) {
            for (int y = 0; y < 25 * ratio; ++y) {
                ink += image.pixelColor(line * ratio + QPoint(x, y)).value() < 100 ? 1 : 0;
            }
        }
        QVERIFY2(ink > 300 * ratio * ratio, qPrintable(QString::number(ink)));
    }
};

QTEST_MAIN(WindowTest)
#include "tst_window.moc"
