// The native window of a form on Qt Widgets: its frame, colours, font and
// icon, the client area its controls stand in, its menu bar, and its place,
// showing and modal loop.
#include "framework/qt/fonts.h"
#include "framework/qt/native.h"

#include <QGuiApplication>
#include <QIcon>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStyleOption>
#include <QVBoxLayout>

#include <utility>

namespace fw {

using qt::Text;
using qt::ToQColor;

namespace qt {

namespace {

// The keys that push a focused button.
bool IsButtonPushKey(int key) {
    return key == Qt::Key_Space || key == Qt::Key_Select || key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

TKeyEvent KeyEventOf(const QKeyEvent& key, TKeyPhase phase) {
    return {.Key = key.key(),
            .PushesButton = IsButtonPushKey(key.key()),
            .Enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter,
            .Escape = key.key() == Qt::Key_Escape,
            .Phase = phase};
}

void Window::TakeKey(QWidget* target, const QKeyEvent& event) {
    const bool press = event.type() == QEvent::KeyPress;
    // Qt found the pair itself: the press that follows, marked too, is the
    // step. An input method may take that press, and commit text instead.
    if (!press && event.isAutoRepeat()) {
        stepKey_ = event.key();
        return;
    }
    stepKey_ = 0;
    if (pendingRelease_ != nullptr) {
        if (press && event.key() == pendingRelease_->key() && event.timestamp() == pendingRelease_->timestamp()) {
            pendingRelease_.reset();
            timer_.stop();
            HandUp(target, event, TKeyPhase::Repeat);
            return;
        }
        const QPointer<QWidget> aimedAt(target);
        const bool hadFocus = target->hasFocus();
        SettleKeys();
        // The release pushed a button, and what it did took the focus from
        // the control this key came to (the game's last push swaps its
        // buttons): the key was meant for a control that no longer has it.
        if (aimedAt.isNull() || (hadFocus && !aimedAt->hasFocus())) return;
    }
    if (press) {
        HandUp(target, event, event.isAutoRepeat() ? TKeyPhase::Repeat : TKeyPhase::Press);
    } else if (event.timestamp() != 0) {
        pendingRelease_.reset(static_cast<QKeyEvent*>(event.clone()));
        pendingTarget_ = target;
        timer_.start(kRepeatPairWaitMs);
    } else {
        // Made by a program, without a time stamp: no pair to wait for.
        HandUp(target, event, TKeyPhase::Release);
    }
}

bool Window::TakeCommit(QWidget* target, const QInputMethodEvent& event) {
    if (event.commitString().isEmpty() || !InputMethodCommit) return false;
    const QString text = event.commitString();
    const bool passes = InputMethodCommit(
        {.Text = {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())},
         .RepeatOf = std::exchange(stepKey_, 0)});
    if (passes) return false;
    // Kept out: the field still takes what the input method composes.
    if (!event.preeditString().isEmpty() || !event.attributes().isEmpty()) {
        QInputMethodEvent composing(event.preeditString(), event.attributes());
        QCoreApplication::sendEvent(target, &composing);
    }
    return true;
}

void Window::SettleKeys() {
    if (pendingRelease_ == nullptr) return;
    timer_.stop();
    const std::unique_ptr<QKeyEvent> release = std::move(pendingRelease_);
    QWidget* target = pendingTarget_.isNull() ? Widget.get() : pendingTarget_.data();
    HandUp(target, *release, TKeyPhase::Release);
}

void Window::HandUp(QWidget* target, const QKeyEvent& event, TKeyPhase phase) {
    if (!KeyEvent || !KeyEvent(KeyEventOf(event, phase))) return;
    // The control sees the key now. One that it leaves alone goes on to its
    // window, which must not hand it up again.
    const QPointer<QWidget> alive(target);
    std::unique_ptr<QEvent> copy(event.clone());
    HandingOn = true;
    if (!alive.isNull()) QCoreApplication::sendEvent(target, copy.get());
    HandingOn = false;
}

namespace {

// Hands the form layer every key of a control, and every press of the mouse
// on a button, before the control sees it; the control sees only what the
// form layer hands on.
class ControlEvents : public QObject {
public:
    ControlEvents(QObject* parent, Window& window) : QObject(parent), window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
                if (window_.HandingOn || !window_.KeyEvent) return false;
                window_.TakeKey(static_cast<QWidget*>(watched), *static_cast<QKeyEvent*>(event));
                // Delivered: Qt would otherwise hand a key the control left
                // alone on to the window a second time.
                event->accept();
                return true;
            case QEvent::InputMethod:
                return window_.TakeCommit(static_cast<QWidget*>(watched), *static_cast<QInputMethodEvent*>(event));
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                if (qobject_cast<QAbstractButton*>(watched) == nullptr) return false;
                if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton || !window_.ButtonMouseDown) return false;
                window_.SettleKeys();
                return !window_.ButtonMouseDown();
            default: return false;
        }
    }

private:
    Window& window_;
};

// A 189-pixel window: the bar items must sit as tightly as a classic menu
// bar's, or the last one drops into an overflow arrow. The bar is flat and
// light grey, each item its caption with 5 pixels beside it and 2 above and
// below, with no room between items; the item under the mouse or open is
// drawn in the highlight colours. A style sheet would say the same, and bring
// the whole of Qt's style sheet machinery into every start.
class ClassicMenuBarStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        switch (metric) {
            case PM_MenuBarItemSpacing:
            case PM_MenuBarHMargin:
            case PM_MenuBarVMargin:
            case PM_MenuBarPanelWidth: return 0;
            default: return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        switch (type) {
            case CT_MenuBarItem: return size + QSize(2 * kItemPadding.width(), 2 * kItemPadding.height());
            case CT_MenuBar: return size;
            default: return QProxyStyle::sizeFromContents(type, option, size, widget);
        }
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        switch (element) {
            case CE_MenuBarEmptyArea: painter->fillRect(option->rect, kBarColour); return;
            case CE_MenuBarItem: {
                const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
                if (item == nullptr) break;
                const bool lit = (option->state & (State_Selected | State_Sunken)) != 0;
                painter->fillRect(option->rect, lit ? option->palette.highlight() : QBrush(kBarColour));
                int alignment = Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextDontClip | Qt::TextSingleLine;
                if (!styleHint(SH_UnderlineShortcut, option, widget)) alignment |= Qt::TextHideMnemonic;
                const QRect text = option->rect.adjusted(kItemPadding.width(), kItemPadding.height(),
                                                         -kItemPadding.width(), -kItemPadding.height());
                drawItemText(painter, text, alignment, option->palette, (option->state & State_Enabled) != 0,
                             item->text, lit ? QPalette::HighlightedText : QPalette::ButtonText);
                return;
            }
            default: break;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

private:
    static constexpr QSize kItemPadding{5, 2};
    static inline const QColor kBarColour{0xf0, 0xf0, 0xf0};
};

canvas::TRect RectOf(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

}  // namespace

Window::Window(const TFormDef& def, Window* owner) : Widget(MakeFormWindow(*this)), owner_(owner) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, Widget.get(), [this] { SettleKeys(); });
    wait_.setSingleShot(true);
    QObject::connect(&wait_, &QTimer::timeout, Widget.get(), [this] {
        if (Timer) Timer();
    });
    QWidget* w = Widget.get();
    w->setObjectName(Text(def.Name));
    w->setWindowTitle(Text(def.Caption));
    SetWindowRole(w, def.Border == TBorderStyle::Dialog);
    // A small frame with a close box only; the size never changes. The main
    // window and the boxes alike are utility windows to the window manager,
    // which then offers them neither full screen nor maximize.
    SetBoxFrame(w);
    w->setFont(DefinitionFont(def.Font.Height, def.Font.Bold));
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, ToQColor(def.Color));
    palette.setColor(QPalette::WindowText, ToQColor(def.Font.Color));
    w->setPalette(palette);
    w->setAutoFillBackground(true);
    if (def.ShowIcon) {
        w->setWindowIcon(QIcon(ProgramIcon()));
    } else {
        // A dialog frame carries no icon in its caption.
        QPixmap blank(16, 16);
        blank.fill(Qt::transparent);
        w->setWindowIcon(QIcon(blank));
    }

    layout_ = new QVBoxLayout(w);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    client_ = new QWidget(w);
    client_->setObjectName(QStringLiteral("ClientArea"));
    client_->setFixedSize(def.ClientWidth, def.ClientHeight);
    layout_->addWidget(client_);
    layout_->setSizeConstraint(QLayout::SetFixedSize);
}

std::unique_ptr<NativeControl> Window::CreateControl(const TControlDef& def, const TFontDef& font,
                                                     NativeControl* parent, const canvas::TRect& bounds) {
    QWidget* parentWidget = parent != nullptr ? static_cast<Control*>(parent)->Widget : client_;
    QWidget* widget = MakeControlWidget(parentWidget, def, font, bounds);
    widget->setObjectName(Text(def.Name));
    auto control = std::make_unique<Control>(widget);
    Control* raw = control.get();
    if (widget->focusPolicy() != Qt::NoFocus) {
        if (controlEvents_ == nullptr) controlEvents_ = new ControlEvents(Widget.get(), *this);
        widget->installEventFilter(controlEvents_);
    }
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        QObject::connect(button, &QPushButton::clicked, button, [raw] {
            if (raw->Clicked) raw->Clicked();
        });
    }
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        // Only the player's changes: the form layer's own come through SetEditText.
        QObject::connect(edit, &QLineEdit::textEdited, edit, [raw] {
            if (raw->TextChanged) raw->TextChanged();
        });
    }
    return control;
}

std::unique_ptr<NativeMenuItem> Window::CreateMenuItem(const TMenuItemDef& def, NativeMenuItem* parent,
                                                       bool hasChildren) {
    if (bar_ == nullptr) {
        bar_ = new QMenuBar(Widget.get());
        bar_->setObjectName(QStringLiteral("MainMenu"));
        bar_->setNativeMenuBar(false);
        // Made on first use, after the application, and kept for every bar.
        static ClassicMenuBarStyle* const classic = new ClassicMenuBarStyle;
        bar_->setStyle(classic);
        layout_->setMenuBar(bar_);
    }
    QMenu* in = parent != nullptr ? static_cast<MenuItem*>(parent)->Menu : nullptr;
    QMenu* menu = nullptr;
    QAction* action = nullptr;
    if (hasChildren) {
        menu = in != nullptr ? in->addMenu(Text(def.Caption)) : bar_->addMenu(Text(def.Caption));
        menu->setObjectName(Text(def.Name));
        action = menu->menuAction();
    } else {
        action = in != nullptr ? in->addAction(Text(def.Caption)) : bar_->addAction(Text(def.Caption));
    }
    action->setObjectName(Text(def.Name));
    auto item = std::make_unique<MenuItem>(action, menu);
    if (!hasChildren) {
        MenuItem* raw = item.get();
        QObject::connect(action, &QAction::triggered, Widget.get(), [raw] {
            if (raw->Chosen) raw->Chosen();
        });
    }
    return item;
}

void Window::SetTabOrder(const std::vector<NativeControl*>& order) {
    for (std::size_t i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(static_cast<Control*>(order[i - 1])->Widget, static_cast<Control*>(order[i])->Widget);
    }
}

canvas::TRect Window::Frame() const {
    // The window takes its final size before it is measured, and its frame:
    // the window system tells the frame's size once the window is made.
    Widget->adjustSize();
    Widget->winId();
    return RectOf(Widget->frameGeometry());
}

canvas::TRect Window::WorkArea() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the window stays where it is.
    return screen != nullptr ? RectOf(screen->availableGeometry()) : Frame();
}

void Window::Activate() {
    Widget->raise();
    Widget->activateWindow();
}

void Window::BeginModal() {
    Widget->setWindowModality(Qt::ApplicationModal);
    if (owner_ != nullptr) SetModalOwner(Widget.get(), owner_->Widget.get());
}

void Window::RunModalLoop(const std::function<bool()>& done) {
    QEventLoop loop;
    loop_ = &loop;
    if (!done()) loop.exec(QEventLoop::DialogExec);
    loop_ = nullptr;
}

void Window::WakeModalLoop() {
    if (loop_ != nullptr) loop_->exit();
}

}  // namespace qt
}  // namespace fw
