// The application's error report: its title and text rules, the box itself, and a failure in a
// running window that the box reports while the automatic run goes on behind it.

#include "errorreport.h"

#include "../ui/formrig.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>

namespace {

struct FailingClipboard : demo::Clipboard {
    void setText(const std::string&) override {
        throw demo::ToolkitError(demo::cannotOpenClipboard("Access is denied."));
    }
};

// Runs check on the modal box once it is open, then presses its OK button.
void whenBoxOpens(const std::function<void(QMessageBox*)>& check) {
    QTimer::singleShot(0, [check] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            qWarning("no modal box is open");
            return;
        }
        check(box);
        box->button(QMessageBox::Ok)->click();
    });
}

} // namespace

class ErrorReportTest : public QObject {
    Q_OBJECT
private slots:
    void title_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << "/usr/bin/arraydemo"
                               << "arraydemo";
        QTest::newRow("extension and capitals") << "C:/Apps/ARRAYDEMO.EXE"
                                                << "Arraydemo";
        QTest::newRow("cut at the first full stop") << "/opt/Array.Demo.bin"
                                                    << "Array";
        QTest::newRow("mixed case") << "/home/me/MyProg"
                                    << "Myprog";
        QTest::newRow("Cyrillic") << "/tmp/ДемоМассив.exe"
                                  << "Демомассив";
        QTest::newRow("dot first") << "/tmp/.hidden"
                                   << "";
    }

    void title() {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(errorreport::applicationTitle(path), title);
    }

    void text_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("text");
        QTest::newRow("after a letter") << "Out of system resources"
                                        << "Out of system resources.";
        QTest::newRow("after a colon") << "Cannot open clipboard:"
                                       << "Cannot open clipboard:.";
        QTest::newRow("after a digit") << "Error 5"
                                       << "Error 5.";
        QTest::newRow("after a Cyrillic letter") << "Ошибка"
                                                 << "Ошибка.";
        QTest::newRow("after a full stop") << "Access is denied."
                                           << "Access is denied.";
        QTest::newRow("after a bracket") << "failed (5)"
                                         << "failed (5)";
        QTest::newRow("after an exclamation mark") << "failed!"
                                                   << "failed!";
        QTest::newRow("after a blank") << "failed "
                                       << "failed ";
        QTest::newRow("empty") << ""
                               << "";
    }

    void text() {
        QFETCH(QString, message);
        QFETCH(QString, text);
        QCOMPARE(errorreport::reportText(message), text);
    }

    void theBox() {
        bool seen = false;
        whenBoxOpens([&seen](QMessageBox* box) {
            seen = true;
            QCOMPARE(box->windowTitle(), QString("tst_errorreport"));
            QCOMPARE(box->text(), QString("Not enough timers available."));
            QCOMPARE(box->icon(), QMessageBox::Critical);
            QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
            QCOMPARE(box->buttons().size(), 1);
            QVERIFY(box->isModal());
        });
        errorreport::show(nullptr, "Not enough timers available");
        QVERIFY(seen);
    }

    // The copy fails during an automatic run: the box shows the failure, the ticks go on being
    // handled behind it, and the program goes on afterwards.
    void failureDuringAnAutomaticRun() {
        FailingClipboard clipboard;
        demo::SeededRandom random(3);
        TForm1* owner = nullptr;
        TForm1 form(TForm1::Services{
            random, [&owner](const QString& m) { errorreport::show(owner, m); }, &clipboard});
        owner = &form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTest::keyClick(&form, Qt::Key_F7);
        const int before = form.engine().nextStep();

        int during = -1;
        whenBoxOpens([&](QMessageBox* box) {
            QCOMPARE(box->text(), QString("Cannot open clipboard: Access is denied."));
            QCOMPARE(box->parentWidget(), &form);
            QTest::qWait(1300); // a tick comes while the box is open
            during = form.engine().nextStep();
        });
        QTest::keyClick(&form, Qt::Key_C, Qt::ControlModifier);
        QVERIFY2(during > before, qPrintable(QString("%1 -> %2").arg(before).arg(during)));
        QVERIFY(form.engine().Auto);
        form.activateWindow(); // the offscreen platform does not hand activation back
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTest::keyClick(&form, Qt::Key_F6);
        QVERIFY(!form.engine().Auto);
    }
};

QTEST_MAIN(ErrorReportTest)
#include "tst_errorreport.moc"
