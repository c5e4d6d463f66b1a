// The native window of a form on Qt Widgets: its frame, colours, font and
// icon, the client area its controls stand in, its menu bar, and its place,
// showing and modal loop.
#include "framework/qt/fonts.h"
#include "framework/qt/keys.h"
#include "framework/qt/native.h"

#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace fw {

using qt::Text;
using qt::ToQColor;

namespace qt {

TKeyEvent KeyEventOf(const QKeyEvent& key, bool press) {
    return {.Key = key.key(),
            .PushesButton = IsButtonPushKey(key.key()),
            .Press = press,
            .AutoRepeat = key.isAutoRepeat(),
            .Timestamp = static_cast<unsigned long>(key.timestamp())};
}

namespace {

// Tells the form layer of the keys and clicks that reach a button, before
// the button handles them.
class ButtonEvents : public QObject {
public:
    ButtonEvents(QObject* parent, Window& window) : QObject(parent), window_(window) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
                if (window_.KeyEvent) {
                    window_.KeyEvent(KeyEventOf(*static_cast<QKeyEvent*>(event), event->type() == QEvent::KeyPress));
                }
                break;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && window_.ButtonMouseDown) {
                    window_.ButtonMouseDown();
                }
                break;
            default: break;
        }
        return false;
    }

private:
    Window& window_;
};

TRect RectOf(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

}  // namespace

Window::Window(const TFormDef& def) : Widget(MakeFormWindow(*this)) {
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
                                                     NativeControl* parent, const TRect& bounds) {
    QWidget* parentWidget = parent != nullptr ? static_cast<Control*>(parent)->Widget : client_;
    QWidget* widget = MakeControlWidget(parentWidget, def, font, bounds);
    widget->setObjectName(Text(def.Name));
    auto control = std::make_unique<Control>(widget);
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        if (buttonEvents_ == nullptr) buttonEvents_ = new ButtonEvents(Widget.get(), *this);
        button->installEventFilter(buttonEvents_);
        Control* raw = control.get();
        QObject::connect(button, &QPushButton::clicked, button, [raw] {
            if (raw->Clicked) raw->Clicked();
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
        // A 189-pixel window: the bar items must sit as tightly as a classic
        // menu bar's, or the last one drops into an overflow arrow.
        bar_->setStyleSheet(QStringLiteral(
            "QMenuBar { spacing: 0px; background: #f0f0f0; }"
            "QMenuBar::item { padding: 2px 5px; background: transparent; }"
            "QMenuBar::item:selected, QMenuBar::item:pressed { background: palette(highlight);"
            " color: palette(highlighted-text); }"));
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

TRect Window::Frame() const {
    // The window takes its final size before it is measured.
    Widget->adjustSize();
    return RectOf(Widget->frameGeometry());
}

TRect Window::WorkArea() const {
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
    SetModalOwner(Widget.get());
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
