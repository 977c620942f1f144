// arraydemo's own start-up, ended at its first painted frame.

#include "firstframe.h"
#include "startup.h"

#include <QWidget>

int main(int argc, char* argv[]) {
    return runApplication(
        argc, argv, [](QWidget& window) { window.installEventFilter(new FirstFrame(&window)); });
}
