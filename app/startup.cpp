/*
 * Prepares the arguments, opens the display and runs one window's event loop. The random source,
 * platform string and argument list are declared before the application object and so outlive it;
 * the window comes after it and is destroyed first.
 */
#include "startup.h"

#include "display.h"
#include "errorreport.h"
#include "pictures.h"
#include "random.h"
#include "tform1.h"

#include <QApplication>

#include <optional>
#include <string>
#include <vector>

int runApplication(int argc, char* argv[], const std::function<void(QWidget&)>& beforeShow,
                   const std::function<void(int status)>& afterLoop) {
    // Seeded once: successive runs in one session continue one sequence.
    demo::SeededRandom random(demo::clockSeed());

    // Qt's platform choice, where the user has made none, goes in front of the arguments.
    static char platformOption[] = "-platform";
    std::string platform = display::defaultPlatform(argc, argv);
    std::vector<char*> arguments(argv, argv + argc);
    if (!platform.empty()) {
        // With argc 1 and "xcb" the list becomes program, -platform, xcb, and argc below becomes
        // 3. The pointer leads into platform, which must stay unchanged while app lives.
        arguments.insert(arguments.begin() + (argc > 0 ? 1 : 0), {platformOption, platform.data()});
    }
    // The closing null pointer argv needs; argc leaves it out.
    arguments.push_back(nullptr);
    argc = int(arguments.size()) - 1;
    argv = arguments.data();
    if (!display::named(argc, argv)) {
        return 1;
    }
    display::surviveBrokenPipe();
    std::optional<display::OpeningGuard> opening(std::in_place);
    QApplication app(argc, argv);
    // Restores the message handler and passes on held messages now, not after the event loop.
    opening.reset();
    QApplication::setApplicationName("arraydemo");
    QApplication::setApplicationVersion(ARRAYDEMO_VERSION);
    QApplication::setWindowIcon(pictures::applicationIcon());

    TForm1 Form1(TForm1::Services{random, &errorreport::show});
    Form1.setObjectName("Form1");
    if (beforeShow) {
        beforeShow(Form1);
    }
    Form1.show();
    const int status = QApplication::exec();
    if (afterLoop) {
        afterLoop(status);
    }
    return status;
}
