#include "tform1.h"

#include "accessibility.h"
#include "elements.h"
#include "fixedsize.h"
#include "fonts.h"
#include "intervaltimer.h"
#include "keyboard_p.h"
#include "listing.h"
#include "pictures.h"
#include "ui_tform1.h"
#include "windowframe.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QKeyEvent>
#include <QScreen>

#include <algorithm>
#include <exception>
#include <functional>

namespace {

Ui::TForm1* setUp(QWidget* form) {
    // Before any widget is made: an accessible interface, once made, stays.
    accessibility::install();
    auto* ui = new Ui::TForm1;
    ui->setupUi(form);
    return ui;
}

// The display labels the engine reaches by name, each with the accessible name of what it shows,
// as the window first shows them: the listing's lines in white, their black text the listing
// panel's; the boxes idle, their values maroon.
std::map<std::string, LabelView, std::less<>> displayLabels(QWidget* form) {
    std::map<std::string, LabelView, std::less<>> found;
    for (const demo::DisplayElement& element : demo::displayElements()) {
        auto* label = form->findChild<QLabel*>(QString::fromStdString(element.name));
        if (label == nullptr) {
            continue; // the engine says which is missing
        }
        label->setAccessibleName(QString::fromStdString(element.accessibleName));
        const bool line = element.kind == demo::ElementKind::Line;
        LabelView view(label, line ? LabelView::Kind::Line : LabelView::Kind::Box);
        if (line) {
            view.setCaption(std::string(demo::listingLine(element.number)));
        } else {
            view.setTextColour(demo::kBoxText);
        }
        view.setColour(line ? demo::Colour::White : demo::Colour::Idle);
        found.emplace(element.name, view);
    }
    return found;
}

// Hands the key presses of the widgets it is installed on to a handler, which returns true for
// the keys it takes.
class KeyPresses : public QObject {
public:
    KeyPresses(QObject* parent, std::function<bool(QKeyEvent&)> handler)
        : QObject(parent), handler(std::move(handler)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && handler(*static_cast<QKeyEvent*>(event))) {
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(QKeyEvent&)> handler;
};

// Every button of the layout, by object name.
std::map<std::string, ButtonView, std::less<>> layoutButtons(QWidget* form) {
    std::map<std::string, ButtonView, std::less<>> found;
    for (QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
        found.emplace(button->objectName().toStdString(), ButtonView(button));
    }
    return found;
}

} // namespace

TForm1::TForm1(const Services& services, QWidget* parent)
    : QWidget(parent), ui(setUp(this)), Timer1(new IntervalTimer(this)), report(services.report),
      screenBox(ui->Memo1), labels(displayLabels(this)), buttons(layoutButtons(this)),
      timerView(Timer1), narration(*this), voice(*this),
      program(demo::Surroundings{
          narration, screen, services.timer != nullptr ? *services.timer : timerView,
          services.clipboard != nullptr ? *services.clipboard : systemClipboard, services.random}) {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // The layout fixes the size: its minimum and maximum are one.
    setFixedSize(minimumSize());
    windowframe::apply(*this);
    fixed = FixedSize::installOn(*this, [this] { centreOnDesktop(); });
    windowframe::followFrame(*this, [this] { centreForFrame(); });

    applyFonts();

    using pictures::Glyph;
    ui->bbStart->setIcon(pictures::buttonIcon(Glyph::Start));
    ui->bbNext->setIcon(pictures::buttonIcon(Glyph::Next));
    ui->bbStop->setIcon(pictures::buttonIcon(Glyph::Stop));
    ui->bbAuto->setIcon(pictures::buttonIcon(Glyph::Auto));
    ui->bbPauseAuto->setIcon(pictures::buttonIcon(Glyph::Pause));

    ui->Memo1->setVerticalScrollBar(new ScreenScrollBar);
    ui->Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    ui->Memo1->setAccessibleName(QString::fromUtf8(demo::spoken::kScreen));
    // Buttons name their keys; Pause has none.
    ui->bbStart->setAccessibleDescription("F5");
    ui->bbNext->setAccessibleDescription("F8");
    ui->bbStop->setAccessibleDescription("F6");
    ui->bbAuto->setAccessibleDescription("F7");
    ui->bbPauseAuto->setAccessibleDescription(QString::fromUtf8(demo::spoken::kNoKey));
    screen.setView(narration.watchScreen(&screenBox));
    narration.setVoice(&voice);

    Timer1->setObjectName("Timer1");
    Timer1->setInterval(1000);
    connect(Timer1, &IntervalTimer::timeout, this, &TForm1::Timer1Timer);

    // Every click, key command and tick runs one engine handler through run().
    const auto bind = [this](auto* sender, auto signal, void (demo::Engine::*handler)()) {
        connect(sender, signal, this, [this, handler] { run(handler); });
    };
    bind(ui->bbStart, &QAbstractButton::clicked, &demo::Engine::bbStartClick);
    bind(ui->bbNext, &QAbstractButton::clicked, &demo::Engine::bbNextClick);
    bind(ui->bbStop, &QAbstractButton::clicked, &demo::Engine::bbStopClick);
    bind(ui->bbAuto, &QAbstractButton::clicked, &demo::Engine::bbAutoClick);
    bind(ui->bbPauseAuto, &QAbstractButton::clicked, &demo::Engine::bbPauseAutoClick);

    ui->ActionList1->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    bind(ui->aStart, &QAction::triggered, &demo::Engine::aStartExecute);
    bind(ui->aNext, &QAction::triggered, &demo::Engine::aNextExecute);
    bind(ui->AStop, &QAction::triggered, &demo::Engine::AStopExecute);
    bind(ui->aAuto, &QAction::triggered, &demo::Engine::aAutoExecute);
    bind(ui->ACopyCode, &QAction::triggered, &demo::Engine::ACopyCodeExecute);

    // Shortcut overrides are seen by the application, key presses by the widget they go to,
    // after the accessibility bridge, which tells a screen reader of them.
    qApp->installEventFilter(this);
    auto* presses = new KeyPresses(this, [this](QKeyEvent& key) { return commandKey(key); });
    presses->setObjectName("commandKeys");
    installEventFilter(presses);
    for (QWidget* widget : findChildren<QWidget*>()) {
        widget->installEventFilter(presses);
    }
    FormCreate();
    ui->Memo1->setFocus(Qt::OtherFocusReason);
    centreOnDesktop();
}

TForm1::~TForm1() {
    qApp->removeEventFilter(this);
    screen.setView(nullptr);
}

void TForm1::FormCreate() {
    run(&demo::Engine::FormCreate);
}

void TForm1::Timer1Timer() {
    run(&demo::Engine::Timer1Timer);
}

void TForm1::run(void (demo::Engine::*handler)()) {
    try {
        (program.*handler)();
        narration.tell();
    } catch (const demo::ToolkitError& failure) {
        // What the command did before it failed stays, and is told.
        narration.tell();
        if (report) {
            report(this, QString::fromUtf8(failure.what()));
        }
    } catch (const std::exception& fault) {
        qFatal("arraydemo: internal error: %s", fault.what());
    }
}

void TForm1::applyFonts() {
    // The font choice measures the captions as the labels stand, at the sizes the layout gives
    // them, and the widest value the boxes of x and sum come to show.
    QList<fonts::Caption> captions;
    const auto measure = [&captions](const QLabel* label, const QString& text) {
        const QVariant pixelSize = label->property("pixelSize");
        if (pixelSize.isValid() && !text.isEmpty()) {
            captions.push_back(
                {text, pixelSize.toInt(), label->property("bold").toBool(), label->width()});
        }
    };
    for (const QLabel* label : findChildren<QLabel*>()) {
        measure(label, label->text());
    }
    for (const demo::DisplayElement& element : demo::displayElements()) {
        if (element.kind == demo::ElementKind::Value) {
            measure(findChild<QLabel*>(QString::fromStdString(element.name)),
                    QString::fromLatin1(demo::kWidestValue));
        }
    }
    fonts::choice(captions);

    // Every widget that draws text in a font of its own carries its pixel size in the layout.
    QList<QWidget*> widgets = findChildren<QWidget*>();
    widgets.prepend(this);
    for (QWidget* widget : widgets) {
        const QVariant pixelSize = widget->property("pixelSize");
        if (pixelSize.isValid()) {
            widget->setFont(fonts::font(pixelSize.toInt(), widget->property("bold").toBool()));
        }
    }
}

demo::Label* TForm1::findLabel(std::string_view name) {
    const auto it = labels.find(name);
    return it == labels.end() ? nullptr : &it->second;
}

demo::Button* TForm1::findButton(std::string_view name) {
    const auto it = buttons.find(name);
    return it == buttons.end() ? nullptr : &it->second;
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // The commands' keys belong to the whole window: a focused text box may not claim them (the
    // screen would take Ctrl+C for its selection), and none acts while AltGr is held. They come
    // as key presses rather than shortcuts (commandKey() runs them), so that a screen reader,
    // which hears of the key events the focused widget is given, hears them pressed as well as
    // released.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        if (widget != nullptr && widget->window() == this && commandOf(*key) != nullptr) {
            key->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QAction* TForm1::commandOf(const QKeyEvent& key) const {
    const Qt::KeyboardModifiers exact = key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                                           Qt::AltModifier | Qt::MetaModifier);
    const QKeySequence pressed(QKeyCombination(exact, Qt::Key(key.key())));
    for (QAction* action : ui->ActionList1->actions()) {
        if (action->shortcut() == pressed) {
            return action;
        }
    }
    return nullptr;
}

bool TForm1::commandKey(QKeyEvent& key) {
    QAction* command = commandOf(key);
    if (command == nullptr || keyboard::altGraphHeld(key)) {
        return false; // the focused control gets it; no command acts
    }
    command->trigger();
    return true;
}

QRect TForm1::outerFrame() const {
    return windowframe::outerFrame(*this);
}

void TForm1::centreOnDesktop() {
    const QScreen* where = QWidget::screen();
    if (where == nullptr) {
        return;
    }
    const QRect desktop = where->virtualGeometry();
    const QRect outer = outerFrame();
    centredFor = outer.size();
    const int left =
        std::max(desktop.left(), desktop.left() + desktop.width() / 2 - outer.width() / 2);
    const int top =
        std::max(desktop.top(), desktop.top() + desktop.height() / 2 - outer.height() / 2);
    windowframe::moveOuterFrame(*this, QPoint(left, top));
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (outerFrame().size() != centredFor) {
        centreOnDesktop();
    }
}

void TForm1::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // The frame's size is known only once the window manager has framed the window.
    centreForFrame();
}

void TForm1::centreForFrame() {
    // Not while a desktop holds the window: the frame and the place are then the desktop's.
    const bool held = fixed != nullptr && fixed->held();
    if (isVisible() && !held && outerFrame().size() != centredFor) {
        centreOnDesktop();
    }
}
