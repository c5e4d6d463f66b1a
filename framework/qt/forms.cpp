// Forms, controls and menus on Qt Widgets, built from their definitions.
#include "framework/qt/fonts.h"
#include "framework/qt/native.h"

#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <map>
#include <string>

namespace fw {

using qt::Text;
using qt::ToQColor;

namespace {

void BuildMenu(QWidget* window, QVBoxLayout* layout, const TFormDef& def, detail::FormParts parts) {
    if (def.Menu.empty()) return;
    auto* bar = new QMenuBar(window);
    bar->setObjectName(QStringLiteral("MainMenu"));
    bar->setNativeMenuBar(false);
    // A 189-pixel window: the bar items must sit as tightly as a classic menu
    // bar's, or the last one drops into an overflow arrow.
    bar->setStyleSheet(QStringLiteral(
        "QMenuBar { spacing: 0px; background: #f0f0f0; }"
        "QMenuBar::item { padding: 2px 5px; background: transparent; }"
        "QMenuBar::item:selected, QMenuBar::item:pressed { background: palette(highlight);"
        " color: palette(highlighted-text); }"));
    layout->setMenuBar(bar);

    // The drop-downs made so far, by their place in the definition.
    std::map<int, QMenu*> menus;
    int index = 0;
    for (const TMenuNode& node : MenuTree(def.Menu)) {
        const TMenuItemDef& item = *node.Item;
        const bool hasChildren = node.HasChildren;
        QAction* action = nullptr;
        if (hasChildren) {
            QMenu* menu = node.Parent < 0 ? bar->addMenu(Text(item.Caption)) : menus.at(node.Parent)->addMenu(Text(item.Caption));
            menu->setObjectName(Text(item.Name));
            menus[index] = menu;
            action = menu->menuAction();
        } else {
            action = node.Parent < 0 ? bar->addAction(Text(item.Caption)) : menus.at(node.Parent)->addAction(Text(item.Caption));
        }
        ++index;
        action->setObjectName(Text(item.Name));
        auto native = std::make_unique<TMenuItem::Native>();
        native->Action = action;
        auto menuItem = std::make_unique<TMenuItem>(item.Name, std::move(native));
        if (!hasChildren) {
            TMenuItem* raw = menuItem.get();
            QObject::connect(action, &QAction::triggered, window, [raw] { raw->Click(); });
        }
        parts.MenuItems.push_back(std::move(menuItem));
    }
}

}  // namespace

namespace detail {

std::unique_ptr<TForm::Native> BuildForm(TForm& form, FormParts parts) {
    const TFormDef& def = form.Definition();
    auto native = std::make_unique<TForm::Native>();
    std::unique_ptr<QWidget> window = qt::MakeFormWindow(form);
    QWidget* w = window.get();
    w->setObjectName(Text(def.Name));
    w->setWindowTitle(Text(def.Caption));
    // A small frame with a close box only; the size never changes. The tool
    // window is a utility window to the window manager, which then offers it
    // neither full screen nor maximize.
    if (def.Border == TBorderStyle::ToolWindow) {
        w->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    } else {
        SetBoxFrame(w);
    }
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

    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* client = new QWidget(w);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setFixedSize(def.ClientWidth, def.ClientHeight);
    layout->addWidget(client);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    BuildMenu(w, layout, def, parts);

    // Definition order is painting order: later widgets lie over earlier ones.
    std::map<std::string, QWidget*> panels;
    std::map<const TControlDef*, QWidget*> widgets;
    for (const TControlDef& control : def.Controls) {
        QWidget* parent = control.Parent != nullptr ? panels.at(control.Parent) : client;
        QWidget* widget = qt::MakeControlWidget(parent, control, InheritedFont(control, def));
        widget->setObjectName(Text(control.Name));
        if (control.AlignClient) widget->setGeometry(0, 0, parent->width(), parent->height());
        if (!control.Visible) widget->hide();
        if (control.Kind == TControlKind::Panel) panels[control.Name] = widget;
        widgets[&control] = widget;

        auto controlNative = std::make_unique<TControl::Native>();
        controlNative->Widget = widget;
        std::unique_ptr<TControl> made;
        switch (control.Kind) {
            case TControlKind::Label: made = std::make_unique<TLabel>(control.Name, std::move(controlNative)); break;
            case TControlKind::Button: {
                auto button = std::make_unique<TButton>(control.Name, std::move(controlNative), form,
                                                        control.ModalResult);
                TButton* raw = button.get();
                QObject::connect(static_cast<QPushButton*>(widget), &QPushButton::clicked, w, [raw] { raw->Click(); });
                if (control.Default) qt::SetDefaultButton(w, raw);
                made = std::move(button);
                break;
            }
            case TControlKind::Image: {
                auto image = std::make_unique<TImage>(control.Name, std::move(controlNative), control.Width,
                                                      control.Height);
                qt::ShowPicture(widget, &image->Picture());
                image->Canvas().OnChange = [widget] { widget->update(); };
                made = std::move(image);
                break;
            }
            default: made = std::make_unique<TControl>(control.Name, std::move(controlNative)); break;
        }
        parts.Controls.push_back(std::move(made));
    }
    std::vector<QWidget*> tabOrder;
    for (const TControlDef* control : TabOrder(def)) tabOrder.push_back(widgets.at(control));
    for (std::size_t i = 1; i < tabOrder.size(); ++i) QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
    // The first control in tab order that takes the focus holds it when the window opens.
    for (QWidget* widget : tabOrder) {
        if (widget->focusPolicy() != Qt::NoFocus && !widget->isHidden()) {
            widget->setFocus();
            break;
        }
    }
    // The window takes its fixed size now, not only when first shown.
    w->adjustSize();
    if (!def.Centered) w->move(def.Left, def.Top);
    native->Window = std::move(window);
    return native;
}

}  // namespace detail

TControl::TControl(std::string name, std::unique_ptr<Native> native)
    : TObject(std::move(name)), native_(std::move(native)) {}
TControl::~TControl() = default;

void TControl::SetLeft(int left) { native_->Widget->move(left, native_->Widget->y()); }

bool TControl::Visible() const { return !native_->Widget->isHidden(); }
void TControl::SetVisible(bool visible) { native_->Widget->setVisible(visible); }
void TControl::SetFocus() { native_->Widget->setFocus(); }
bool TControl::Focused() const { return native_->Widget->hasFocus(); }

TRect TControl::BoundsRect() const {
    const QRect g = native_->Widget->geometry();
    return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

std::string TLabel::Caption() const { return static_cast<QLabel*>(native().Widget)->text().toStdString(); }

void TLabel::SetCaption(const std::string& caption) { qt::SetLabelCaption(native().Widget, caption); }

std::string TButton::Caption() const { return static_cast<QPushButton*>(native().Widget)->text().toStdString(); }

TButton::TButton(std::string name, std::unique_ptr<Native> native, TForm& form, int modalResult)
    : TControl(std::move(name), std::move(native)), form_(form), modalResult_(modalResult) {}

TImage::TImage(std::string name, std::unique_ptr<Native> native, int width, int height)
    : TControl(std::move(name), std::move(native)), canvas_(picture_) {
    picture_.Reset(width, height, clWhite);
}

TMenuItem::TMenuItem(std::string name, std::unique_ptr<Native> native)
    : TObject(std::move(name)), native_(std::move(native)) {}
TMenuItem::~TMenuItem() = default;

std::string TMenuItem::Caption() const { return native_->Action->text().toStdString(); }

TForm::TForm(const TFormDef& definition) : TObject(definition.Name), definition_(definition) {
    native_ = detail::BuildForm(*this, {controls_, menuItems_});
}

TForm::~TForm() {
    // The widgets go with the window; the control objects only point at them.
    menuItems_.clear();
    controls_.clear();
}

void TForm::Show() {
    QWidget* window = native_->Window.get();
    if (!native_->ShownBefore) {
        native_->ShownBefore = true;
        if (definition_.Centered) {
            window->adjustSize();
            CentreOnScreen(window);
        }
    }
    window->show();
}

bool TForm::Visible() const { return native_->Window->isVisible(); }

void TForm::Close() { native_->Window->close(); }

int TForm::ShowModal() {
    modalResult_ = mrNone;
    QWidget* window = native_->Window.get();
    window->setWindowModality(Qt::ApplicationModal);
    SetModalOwner(window);
    QEventLoop loop;
    native_->ModalLoop = &loop;
    Show();
    window->raise();
    window->activateWindow();
    loop.exec(QEventLoop::DialogExec);
    native_->ModalLoop = nullptr;
    window->hide();
    return modalResult_;
}

void TForm::SetModalResult(int result) {
    modalResult_ = result;
    if (native_->ModalLoop != nullptr && result != mrNone) native_->Window->close();
}

bool TForm::IsModalShowing() const { return native_->ModalLoop != nullptr; }

}  // namespace fw
