#include "startup.h"

#include "errorreport.h"
#include "pictures.h"
#include "random.h"
#include "tform1.h"

#include <QApplication>

int runApplication(int argc, char* argv[], const std::function<void(QWidget&)>& beforeShow) {
    // Seeded once: successive runs in one session continue one sequence.
    demo::SeededRandom random(demo::clockSeed());

    QApplication app(argc, argv);
    QApplication::setApplicationName("arraydemo");
    QApplication::setApplicationVersion(ARRAYDEMO_VERSION);
    QApplication::setWindowIcon(pictures::applicationIcon());

    QWidget* owner = nullptr;
    TForm1 Form1(TForm1::Services{
        random, [&owner](const QString& message) { errorreport::show(owner, message); }});
    owner = &Form1;
    Form1.setObjectName("Form1");
    if (beforeShow) {
        beforeShow(Form1);
    }
    Form1.show();
    return QApplication::exec();
}
