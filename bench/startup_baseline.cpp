// The least a Qt program does to show a window like arraydemo's: the same size and title, one
// label. Ended at its first painted frame.

#include "firstframe.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(
        QString::fromUtf8("Ввод и вывод одномерного массива, сумма элементов массива"));
    window.setFixedSize(811, 562);
    QLabel label(QStringLiteral("program lab1;"), &window);
    label.move(16, 0);
    window.installEventFilter(new FirstFrame(&window));
    window.show();
    return QApplication::exec();
}
