#include "accessibility.h"

#include "elements.h"
#include "voice.h"

#include <QAccessibleWidget>
#include <QFrame>
#include <QLabel>
#include <QWidget>

#include <algorithm>

namespace {

// A listing line's number, from its object name; 0 for anything else.
int lineNumber(const QObject* object) {
    const QString name = object->objectName();
    for (const demo::DisplayElement& element : demo::displayElements()) {
        if (element.kind == demo::ElementKind::Line &&
            name == QLatin1String(element.name.c_str())) {
            return element.number;
        }
    }
    return 0;
}

// A panel. The one that holds the listing gives its lines in the order of their numbers.
class PanelAccessible : public QAccessibleWidget {
public:
    explicit PanelAccessible(QWidget* panel) : QAccessibleWidget(panel, QAccessible::Pane) {}

    int childCount() const override { return static_cast<int>(children().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> shown = children();
        return index >= 0 && index < shown.size()
                   ? QAccessible::queryAccessibleInterface(shown.at(index))
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child == nullptr ? -1 : static_cast<int>(children().indexOf(child->object()));
    }

private:
    // The child widgets a screen reader sees, as Qt's own interface takes them, the listing's
    // lines sorted by number; the rest keeps its place.
    QList<QWidget*> children() const {
        QList<QWidget*> found;
        for (QObject* object : widget()->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (child != nullptr && !child->isWindow()) {
                found << child;
            }
        }
        QList<qsizetype> places;
        QList<QWidget*> lines;
        for (qsizetype i = 0; i < found.size(); ++i) {
            if (lineNumber(found.at(i)) != 0) {
                places << i;
                lines << found.at(i);
            }
        }
        std::sort(lines.begin(), lines.end(),
                  [](const QWidget* a, const QWidget* b) { return lineNumber(a) < lineNumber(b); });
        for (qsizetype i = 0; i < places.size(); ++i) {
            found[places.at(i)] = lines.at(i);
        }
        return found;
    }
};

// The status line's text, which a screen reader announces when it appears.
class NotificationAccessible : public QAccessibleWidget {
public:
    explicit NotificationAccessible(QLabel* line)
        : QAccessibleWidget(line, QAccessible::Notification) {}
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? static_cast<QLabel*>(widget())->text()
                                      : QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* windowInterfaces(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) {
        return nullptr;
    }
    // The main window; its active state comes with it from Qt.
    if (className == QLatin1String("TForm1")) {
        return new QAccessibleWidget(widget, QAccessible::Window);
    }
    if (className == QLatin1String("QWidget") && object->objectName() == voice::kBar) {
        return new QAccessibleWidget(widget, QAccessible::StatusBar);
    }
    if (className == QLatin1String("QLabel") && object->objectName() == voice::kLine) {
        return new NotificationAccessible(static_cast<QLabel*>(widget));
    }
    // Only the plain frames: labels and text boxes are frames too, with interfaces of their own.
    if (className == QLatin1String("QFrame") && object->metaObject() == &QFrame::staticMetaObject) {
        return new PanelAccessible(widget);
    }
    return nullptr;
}

} // namespace

namespace accessibility {

void install() {
    static const bool installed = [] {
        QAccessible::installFactory(&windowInterfaces);
        return true;
    }();
    static_cast<void>(installed);
}

} // namespace accessibility
