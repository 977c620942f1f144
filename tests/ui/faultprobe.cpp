// The window with a clipboard that fails by a fault of the program rather than of the system:
// copying the listing must end the program with the fault's message, not report it as a
// clipboard failure. Prints "reported: ..." if the error report is called and "went on" if the
// program survives the copy; the window test runs it and reads both.

#include "random.h"
#include "tform1.h"

#include <QAction>
#include <QApplication>

#include <cstdio>
#include <stdexcept>

namespace {

struct BrokenClipboard : demo::Clipboard {
    void setText(const std::string&) override { throw std::logic_error("a broken invariant"); }
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    BrokenClipboard clipboard;
    demo::SeededRandom random(1);
    TForm1 form(TForm1::Services{random,
                                 [](QWidget*, const QString& message) {
                                     std::printf("reported: %s\n", qPrintable(message));
                                     std::fflush(stdout);
                                 },
                                 &clipboard});
    form.show();
    form.findChild<QAction*>("ACopyCode")->trigger();
    std::printf("went on\n");
    return 0;
}
