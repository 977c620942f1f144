#include "screenedit.h"

#include <QPaintEvent>
#include <QPainter>

bool ScreenEdit::event(QEvent* event) {
    // The scroll area paints its frame in its own paint event; the text is the viewport's.
    const bool handled = QPlainTextEdit::event(event);
    if (event->type() == QEvent::Paint && hasFocus()) {
        QPainter painter(this);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::Active, QPalette::Highlight));
        const QRect r = rect();
        const int w = qMax(1, frameWidth());
        painter.drawRect(QRect(r.left(), r.top(), r.width(), w));
        painter.drawRect(QRect(r.left(), r.bottom() - w + 1, r.width(), w));
        painter.drawRect(QRect(r.left(), r.top(), w, r.height()));
        painter.drawRect(QRect(r.right() - w + 1, r.top(), w, r.height()));
    }
    return handled;
}
