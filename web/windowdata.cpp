// Writes what the browser page needs to look like the desktop window, read off the real TForm1
// on Qt's offscreen platform: every widget's geometry, kind, caption, font, alignment, colours,
// enabled state, accessible texts and the tab order as window.json, and the five button pictures
// at device pixel ratios 1 and 2, normal and disabled, and the application icon, as PNG drawn by
// the window's own code: for the page's tab, and for the installed site at the sizes its launchers
// ask for, with one on the window's face for the launchers that cut their own shape.
// Usage: arraydemo-windowdata OUTPUT_DIR

#include "elements.h"
#include "intervaltimer.h"
#include "pictures.h"
#include "random.h"
#include "tform1.h"
#include "voice.h"
#include "widgetviews.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QToolTip>

#include <cstdio>

namespace {

constexpr int kPictureSize = 24;
// Ratios 1 and 2: a screen of ratio 3 takes the sharper of them, scaled.
constexpr int kRatios[] = {1, 2};

QString hex(const QColor& colour) {
    return colour.name(QColor::HexRgb);
}

QJsonObject fontFacts(const QWidget* widget) {
    const QFont& font = widget->font();
    const QFontMetrics metrics(font);
    return QJsonObject{
        {"pixelSize", font.pixelSize()},
        {"bold", font.bold()},
        {"family", font.family()},
        {"ascent", metrics.ascent()},
        {"descent", metrics.descent()},
        {"height", metrics.height()},
        {"lineSpacing", metrics.lineSpacing()},
    };
}

QJsonObject alignment(Qt::Alignment align) {
    QString h = "left";
    if (align & Qt::AlignHCenter) {
        h = "center";
    } else if (align & Qt::AlignRight) {
        h = "right";
    }
    QString v = "top";
    if (align & Qt::AlignVCenter) {
        v = "middle";
    } else if (align & Qt::AlignBottom) {
        v = "bottom";
    }
    return QJsonObject{{"h", h}, {"v", v}};
}

// The colour a widget draws its text in, for its enabled state.
QColor textColour(const QWidget* widget) {
    const QPalette::ColorGroup group = widget->isEnabled() ? QPalette::Active : QPalette::Disabled;
    return widget->palette().color(group, widget->foregroundRole());
}

QJsonObject common(const QWidget* widget, const QString& kind) {
    const QRect g = widget->geometry();
    QJsonObject facts{
        {"name", widget->objectName()},
        {"kind", kind},
        {"parent", widget->parentWidget()->objectName()},
        {"x", g.x()},
        {"y", g.y()},
        {"width", g.width()},
        {"height", g.height()},
        {"enabled", widget->isEnabled()},
        {"font", fontFacts(widget)},
        {"color", hex(textColour(widget))},
    };
    if (widget->autoFillBackground()) {
        facts["background"] = hex(widget->palette().color(QPalette::Active, QPalette::Window));
    }
    if (!widget->accessibleName().isEmpty()) {
        facts["accessibleName"] = widget->accessibleName();
    }
    if (!widget->accessibleDescription().isEmpty()) {
        facts["accessibleDescription"] = widget->accessibleDescription();
    }
    return facts;
}

QJsonObject frameFacts(const QFrame* frame, const QString& kind) {
    QJsonObject facts = common(frame, kind);
    const QPalette& p = frame->palette();
    // A raised panel is light above and left, dark below and right; a sunken one the other way.
    const bool raised = frame->frameShadow() == QFrame::Raised;
    facts["frameWidth"] = frame->frameWidth();
    facts["frameTopLeft"] =
        hex(p.color(QPalette::Active, raised ? QPalette::Light : QPalette::Dark));
    facts["frameBottomRight"] =
        hex(p.color(QPalette::Active, raised ? QPalette::Dark : QPalette::Light));
    facts["background"] = hex(p.color(QPalette::Active, frame->backgroundRole()));
    return facts;
}

// The style draws a button's face as a gradient inside an outline; the page draws the same from
// samples of the button as the desktop paints it, enabled and disabled: the outline at the middle
// of the left edge, the face just inside the top and the bottom edges.
void sampleButton(QAbstractButton* button, QJsonObject& facts) {
    const bool enabled = button->isEnabled();
    for (const bool state : {true, false}) {
        button->setEnabled(state);
        const QImage face = button->grab().toImage();
        const int w = face.width();
        const int h = face.height();
        facts[state ? "enabledFace" : "disabledFace"] = QJsonObject{
            {"outline", hex(face.pixelColor(0, h / 2))},
            {"top", hex(face.pixelColor(w / 2, 1))},
            {"bottom", hex(face.pixelColor(w / 2, h - 2))},
        };
    }
    button->setEnabled(enabled);
}

// A launcher that cuts its own shape out of the icon (a circle, a rounded square) keeps at least
// the central circle of 80 % of its width; the icon is opaque. The monitor's corners lie 0.6 of
// the picture's width from its centre, so a picture of 5/8 of the width stays inside that circle.
QPixmap maskablePixmap(int size, const QColor& background) {
    QPixmap pixmap(size, size);
    pixmap.fill(background);
    const int inner = size * 5 / 8;
    QPainter painter(&pixmap);
    painter.drawPixmap((size - inner) / 2, (size - inner) / 2, pictures::applicationPixmap(inner));
    return pixmap;
}

bool writePng(const QPixmap& pixmap, const QString& path) {
    // Quality 0 is the PNG writer's strongest compression.
    if (!pixmap.save(path, "PNG", 0)) {
        std::fprintf(stderr, "arraydemo-windowdata: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// The button's picture in both of its modes at each ratio, as the desktop draws it.
bool writePictures(const QAbstractButton* button, const QDir& out, QJsonObject& facts) {
    QJsonObject files;
    for (const auto& [mode, modeName] :
         {std::pair{QIcon::Normal, "normal"}, std::pair{QIcon::Disabled, "disabled"}}) {
        QJsonObject byRatio;
        for (const int ratio : kRatios) {
            QPixmap pixmap =
                button->icon().pixmap(QSize(kPictureSize, kPictureSize), qreal(ratio), mode);
            if (pixmap.width() != kPictureSize * ratio) {
                // The icon's engine draws at the size asked; an empty mode comes back as nothing.
                QPixmap empty(kPictureSize * ratio, kPictureSize * ratio);
                empty.fill(Qt::transparent);
                pixmap = empty;
            }
            const QString file =
                QStringLiteral("%1-%2@%3x.png").arg(button->objectName(), modeName).arg(ratio);
            if (!writePng(pixmap, out.filePath(file))) {
                return false;
            }
            byRatio[QString::number(ratio)] = file;
        }
        files[QString::fromLatin1(modeName)] = byRatio;
    }
    facts["picture"] = files;
    facts["pictureSize"] = button->iconSize().width();
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: arraydemo-windowdata OUTPUT_DIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(".")) {
        std::fprintf(stderr, "arraydemo-windowdata: cannot create %s\n", argv[1]);
        return 1;
    }

    demo::SeededRandom random(1);
    TForm1 form(TForm1::Services{random, {}});
    form.show();
    QApplication::processEvents();

    QJsonArray elements;
    for (QWidget* widget : form.findChildren<QWidget*>()) {
        if (widget->objectName().isEmpty() || widget->parentWidget() == nullptr ||
            widget->isWindow()) {
            continue;
        }
        // The window's voice is not drawn; the page speaks through a live region of its own.
        if (widget->objectName() == voice::kBar ||
            widget->parentWidget()->objectName() == voice::kBar) {
            continue;
        }
        // Children of a widget that are not the layout's own (scroll bars, viewports) have no
        // name of the layout; the page draws them with its own parts.
        QJsonObject facts;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            facts = common(label, "label");
            facts["text"] = label->text();
            facts["align"] = alignment(label->alignment());
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
            facts = frameFacts(memo, "screen");
            facts["background"] = hex(memo->palette().color(QPalette::Active, QPalette::Base));
            facts["text"] = memo->toPlainText();
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            facts = common(button, "button");
            facts["text"] = button->text();
            facts["enabledColor"] =
                hex(button->palette().color(QPalette::Active, QPalette::ButtonText));
            facts["disabledColor"] =
                hex(button->palette().color(QPalette::Disabled, QPalette::ButtonText));
            sampleButton(button, facts);
            if (!writePictures(button, out, facts)) {
                return 1;
            }
        } else if (auto* frame = qobject_cast<QFrame*>(widget)) {
            facts = frameFacts(frame, "panel");
        } else {
            continue;
        }
        elements.append(facts);
    }

    // The keyboard commands and their keys.
    QJsonObject shortcuts;
    for (const QAction* action : form.findChildren<QAction*>()) {
        if (!action->shortcut().isEmpty()) {
            shortcuts[action->objectName()] =
                action->shortcut().toString(QKeySequence::PortableText);
        }
    }

    // The tab stops in the order Tab visits them from the screen.
    QJsonArray tabOrder;
    QWidget* first = form.findChild<QWidget*>("Memo1");
    QWidget* next = first;
    do {
        if (next->focusPolicy() & Qt::TabFocus) {
            tabOrder.append(next->objectName());
        }
        next = next->nextInFocusChain();
    } while (next != nullptr && next != first);

    const QColor face = form.palette().color(QPalette::Active, QPalette::Window);
    const QJsonObject window{
        {"name", form.objectName()},
        {"title", form.windowTitle()},
        {"width", form.width()},
        {"height", form.height()},
        {"background", hex(face)},
        {"color", hex(form.palette().color(QPalette::Active, QPalette::WindowText))},
        {"font", fontFacts(&form)},
        {"focus", QApplication::focusWidget() != nullptr ? QApplication::focusWidget()->objectName()
                                                         : QString()},
        {"tabOrder", tabOrder},
        {"timerInterval", form.findChild<IntervalTimer*>("Timer1")->interval()},
        {"shortcuts", shortcuts},
        {"colours",
         QJsonObject{
             {"yellow", hex(toQColor(demo::Colour::Yellow))},
             {"white", hex(toQColor(demo::Colour::White))},
             {"lightOrange", hex(toQColor(demo::Colour::LightOrange))},
             {"idle", hex(toQColor(demo::Colour::Idle))},
         }},
        {"spoken",
         QJsonObject{
             {"currentStatement", QString::fromUtf8(demo::spoken::kCurrentStatement)},
             {"justWritten", QString::fromUtf8(demo::spoken::kJustWritten)},
             {"justRead", QString::fromUtf8(demo::spoken::kJustRead)},
             {"noKey", QString::fromUtf8(demo::spoken::kNoKey)},
         }},
        {"elements", elements},
    };

    // The application icon, for the page's tab and for the installed site.
    if (!writePng(pictures::applicationPixmap(32), out.filePath("icon.png")) ||
        !writePng(pictures::applicationPixmap(192), out.filePath("icon-192.png")) ||
        !writePng(pictures::applicationPixmap(512), out.filePath("icon-512.png")) ||
        !writePng(maskablePixmap(512, face), out.filePath("icon-maskable-512.png"))) {
        return 1;
    }

    QSaveFile file(out.filePath("window.json"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(QJsonDocument(window).toJson(QJsonDocument::Indented)) < 0 || !file.commit()) {
        std::fprintf(stderr, "arraydemo-windowdata: cannot write %s\n",
                     qPrintable(file.fileName()));
        return 1;
    }
    return 0;
}
