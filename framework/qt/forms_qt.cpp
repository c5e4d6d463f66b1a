// Forms, controls and menus on Qt Widgets, built from their definitions.
#include "framework/qt/buttons.h"
#include "framework/qt/fonts.h"
#include "framework/qt/native.h"
#include "framework/layout.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <qdrawutil.h>

#include <algorithm>
#include <map>
#include <string>

namespace fw {

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// A label's font as its definition gives it, fitted to the designed caption;
// a later caption is fitted from this one.
constexpr const char* kDesignedFont = "designedFont";
QColor ToQColor(TColor color) { return QColor::fromRgb(PixelOf(color)); }

// The window of a form: its close box ends a modal showing with "cancel", or
// the program when it is the main window; Enter presses the default button.
class FormWindow : public QWidget {
public:
    explicit FormWindow(TForm& form) : form_(form) {}
    TButton* DefaultButton = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override {
        event->accept();
        TForm::Native& native = form_.native();
        if (QEventLoop* loop = native.ModalLoop) {
            // The close box of a modal window answers "cancel".
            native.ModalLoop = nullptr;
            if (form_.ModalResult() == mrNone) form_.SetModalResult(mrCancel);
            loop->exit();
            return;
        }
        if (Application != nullptr && Application->MainForm() == &form_) Application->Terminate();
    }

    void keyPressEvent(QKeyEvent* event) override {
        // Enter belongs to the default button wherever the focus is. Escape
        // does nothing where no button cancels.
        if (DefaultButton != nullptr && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
            DefaultButton->Click();
            return;
        }
        if (event->key() == Qt::Key_Escape) {
            event->accept();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    TForm& form_;
};

// Shows an image control's picture, scaled without smoothing: under high-DPI
// scaling the widget covers more device pixels than the picture has, and
// every scene pixel must stay a sharp block.
class ImageWidget : public QWidget {
public:
    using QWidget::QWidget;
    const TPicture* Picture = nullptr;

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        if (Picture == nullptr || Picture->Empty()) return;
        const QImage image(reinterpret_cast<const uchar*>(Picture->Pixels.data()), Picture->Width, Picture->Height,
                           Picture->Width * 4, QImage::Format_RGB32);
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(rect(), image);
    }
};

// A panel with a lowered outer and a raised inner bevel, one pixel each.
class BevelPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect outer = rect();
        qDrawShadeRect(&painter, outer, palette(), true, 1, 0);
        qDrawShadeRect(&painter, outer.adjusted(1, 1, -1, -1), palette(), false, 1, 0);
    }
};

QFont FontOf(const TFontDef& font, const TFontDef& formFont) {
    const TFontDef& used = font.Height != 0 ? font : formFont;
    return DefinitionFont(used.Height, used.Bold);
}

void SetTextColor(QWidget* widget, const TFontDef& font) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, ToQColor(font.Color));
    palette.setColor(QPalette::ButtonText, ToQColor(font.Color));
    widget->setPalette(palette);
}

QWidget* MakeLabel(QWidget* parent, const TControlDef& def, const TFontDef& formFont) {
    auto* label = new QLabel(Text(def.Caption), parent);
    label->setTextFormat(Qt::PlainText);
    // The definitions give each caption the width it takes in the Windows
    // font; a stand-in font that runs wider is narrowed to keep that width.
    label->setFont(FitFontToWidth(FontOf(def.Font, formFont), Text(def.Caption), def.Width));
    SetTextColor(label, def.Font.Height != 0 ? def.Font : formFont);
    if (!def.Transparent) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, ToQColor(def.Color));
        label->setPalette(palette);
        label->setAutoFillBackground(true);
    }
    label->setProperty(kDesignedFont, label->font());
    label->setContentsMargins(0, 0, 0, 0);
    label->move(def.Left, def.Top);
    label->adjustSize();
    return label;
}

QWidget* MakeButton(QWidget* parent, const TControlDef& def, const TFontDef& formFont) {
    auto* button = new PushButton(Text(def.Caption), parent);
    button->setGeometry(def.Left, def.Top, def.Width, def.Height);
    if (def.Font.Height != 0) button->setFont(FontOf(def.Font, formFont));
    button->setAutoDefault(false);
    button->setDefault(def.Default);
    return button;
}

QWidget* MakeWidget(QWidget* parent, const TControlDef& def, const TFontDef& formFont) {
    switch (def.Kind) {
        case TControlKind::Label: return MakeLabel(parent, def, formFont);
        case TControlKind::Button: return MakeButton(parent, def, formFont);
        case TControlKind::Image: {
            auto* image = new ImageWidget(parent);
            image->setAttribute(Qt::WA_OpaquePaintEvent);
            image->setGeometry(def.Left, def.Top, def.Width, def.Height);
            return image;
        }
        case TControlKind::Panel: {
            auto* panel = new BevelPanel(parent);
            panel->setGeometry(def.Left, def.Top, def.Width, def.Height);
            return panel;
        }
        case TControlKind::Icon: {
            auto* icon = new QLabel(parent);
            icon->setGeometry(def.Left, def.Top, def.Width, def.Height);
            icon->setScaledContents(true);
            icon->setPixmap(ProgramIcon());
            return icon;
        }
    }
    return nullptr;
}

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

    // The open menu at each depth while walking the tree depth first.
    std::map<int, QMenu*> open;
    const auto& items = def.Menu;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TMenuItemDef& item = items[i];
        const bool hasChildren = i + 1 < items.size() && items[i + 1].Depth == item.Depth + 1;
        QAction* action = nullptr;
        if (hasChildren) {
            QMenu* menu = item.Depth == 0 ? bar->addMenu(Text(item.Caption)) : open.at(item.Depth - 1)->addMenu(Text(item.Caption));
            menu->setObjectName(Text(item.Name));
            open[item.Depth] = menu;
            action = menu->menuAction();
        } else {
            action = item.Depth == 0 ? bar->addAction(Text(item.Caption)) : open.at(item.Depth - 1)->addAction(Text(item.Caption));
        }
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

void SetModalOwner(QWidget* box) {
    TForm* mainForm = Application != nullptr ? Application->MainForm() : nullptr;
    QWidget* owner = mainForm != nullptr ? mainForm->native().Window.get() : nullptr;
    if (owner == nullptr || owner == box) return;
    // Without a widget parent the box keeps its own font and colours; only
    // the window system learns whose box it is.
    box->winId();
    owner->winId();
    if (QWindow* window = box->windowHandle()) window->setTransientParent(owner->windowHandle());
}

void SetBoxFrame(QWidget* box) {
    box->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

void CentreOnScreen(QWidget* window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect work = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    const TPoint at = CentredTopLeft(frame.width(), frame.height(),
                                     {work.left(), work.top(), work.left() + work.width(), work.top() + work.height()});
    window->move(at.X, at.Y);
}

namespace detail {

std::unique_ptr<TForm::Native> BuildForm(TForm& form, FormParts parts) {
    const TFormDef& def = form.Definition();
    auto native = std::make_unique<TForm::Native>();
    auto window = std::make_unique<FormWindow>(form);
    FormWindow* w = window.get();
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
    std::vector<std::pair<int, QWidget*>> tabOrder;
    for (const TControlDef& control : def.Controls) {
        QWidget* parent = control.Parent != nullptr ? panels.at(control.Parent) : client;
        QWidget* widget = MakeWidget(parent, control, def.Font);
        widget->setObjectName(Text(control.Name));
        if (control.AlignClient) widget->setGeometry(0, 0, parent->width(), parent->height());
        if (!control.Visible) widget->hide();
        if (control.Kind == TControlKind::Panel) panels[control.Name] = widget;
        if (control.TabOrder >= 0) tabOrder.emplace_back(control.TabOrder, widget);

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
                if (control.Default) w->DefaultButton = raw;
                made = std::move(button);
                break;
            }
            case TControlKind::Image: {
                auto image = std::make_unique<TImage>(control.Name, std::move(controlNative), control.Width,
                                                      control.Height);
                static_cast<ImageWidget*>(widget)->Picture = &image->Picture();
                image->Canvas().OnChange = [widget] { widget->update(); };
                made = std::move(image);
                break;
            }
            default: made = std::make_unique<TControl>(control.Name, std::move(controlNative)); break;
        }
        parts.Controls.push_back(std::move(made));
    }
    std::sort(tabOrder.begin(), tabOrder.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < tabOrder.size(); ++i) QWidget::setTabOrder(tabOrder[i - 1].second, tabOrder[i].second);
    // The first control in tab order that takes the focus holds it when the window opens.
    for (const auto& [order, widget] : tabOrder) {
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

void TLabel::SetCaption(const std::string& caption) {
    auto* label = static_cast<QLabel*>(native().Widget);
    const QString text = QString::fromStdString(caption);
    const QFont designed = label->property(kDesignedFont).value<QFont>();
    if (label->parentWidget() != nullptr) label->setFont(FitFontToWidth(designed, text, label->parentWidget()->width()));
    label->setText(text);
    label->adjustSize();
}

TButton::TButton(std::string name, std::unique_ptr<Native> native, TForm& form, int modalResult)
    : TControl(std::move(name), std::move(native)), form_(form), modalResult_(modalResult) {}

std::string TButton::Caption() const { return static_cast<QPushButton*>(native().Widget)->text().toStdString(); }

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
