/*
 * Answers the frame calls through Qt alone; apply creates no native window here.
 */
#include "windowframe.h"

#include <QWidget>

namespace windowframe {

void apply(QWidget&) {}

QRect outerFrame(const QWidget& window) {
    return window.frameGeometry();
}

void moveOuterFrame(QWidget& window, QPoint topLeft) {
    window.move(topLeft);
}

} // namespace windowframe
