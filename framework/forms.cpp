// Forms and controls over the toolkit's native windows: finding controls by
// name, the binding of handlers by name, the handler guard, showing, centring,
// the close box and the modal bookkeeping.
#include "framework/forms.h"

#include "framework/application.h"
#include "framework/namefield.h"
#include "framework/native.h"
#include "text/lines.h"
#include "text/utf.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>

namespace fw {

TObject::~TObject() = default;

namespace {

// The error report, or where no application runs, one line on stderr.
void Report(const char* message) noexcept {
    if (Application != nullptr) {
        Application->ShowException(message);
    } else {
        std::fputs(message, stderr);
        std::fputc('\n', stderr);
    }
}

}  // namespace

void Guarded(const std::function<void()>& handler) noexcept {
    try {
        handler();
    } catch (const SessionEnded&) {
        // The game is ending as asked; that is no error.
    } catch (const std::exception& error) {
        Report(error.what());
    } catch (...) {
        Report("Unknown error");
    }
}

TControl::TControl(std::string name, std::unique_ptr<NativeControl> native)
    : TObject(std::move(name)), native_(std::move(native)) {}
TControl::~TControl() = default;

bool TControl::Visible() const { return native_->Visible(); }
void TControl::SetVisible(bool visible) {
    if (!visible) announced_.clear();
    const bool hadFocus = !visible && native_->Visible() && native_->Focused();
    native_->SetVisible(visible);
    if (Owner != nullptr) Owner->ControlShown(*this, visible, hadFocus);
}

void TControl::SetAccessible(TAccessibleRole role, const std::string& name) {
    if (accessibleTold_ && role == role_ && name == accessibleName_) return;
    accessibleTold_ = true;
    role_ = role;
    accessibleName_ = name;
    native_->SetAccessible(role_, accessibleName_);
}

void TControl::Announce() {
    if (!ShouldAnnounce(Visible(), accessibleName_, announced_)) return;
    announced_ = accessibleName_;
    native_->Announce(accessibleName_);
}

void TControl::SetFocus() { native_->SetFocus(); }
bool TControl::Focused() const { return native_->Focused(); }
canvas::TRect TControl::BoundsRect() const { return native_->Bounds(); }

void TControl::SetLeft(int left) {
    const canvas::TRect bounds = native_->Bounds();
    native_->SetBounds({left, bounds.Top, left + bounds.Width(), bounds.Bottom});
}

TLabel::TLabel(std::string name, std::unique_ptr<NativeControl> native, const std::string& caption,
               int designedWidth, int parentWidth)
    : TControl(std::move(name), std::move(native)), parentWidth_(parentWidth) {
    designedStretch_ = Fit(caption, LabelWidthToKeep(true, designedWidth, parentWidth), 100);
}

int TLabel::Fit(const std::string& caption, int width, int from) {
    // A caption of several lines keeps the width with its widest one.
    const std::vector<std::string_view> lines = text::SplitLines(caption);
    const auto measure = [&](int tried) {
        int widest = 0;
        for (const std::string_view line : lines) {
            widest = std::max(widest, native().CaptionWidth(std::string(line), tried));
        }
        return widest;
    };
    const int stretch = FittedStretch(width, from, measure);
    native().SetCaption(caption, stretch);
    return stretch;
}

std::string TLabel::Caption() const { return native().Caption(); }

void TLabel::SetCaption(const std::string& caption) {
    Fit(caption, LabelWidthToKeep(false, 0, parentWidth_), designedStretch_);
    SetAccessibleName(fw::AccessibleName(TControlKind::Label, caption));
}

TButton::TButton(std::string name, std::unique_ptr<NativeControl> native, TForm& form, int modalResult)
    : TControl(std::move(name), std::move(native)), form_(form), modalResult_(modalResult) {}

std::string TButton::Caption() const { return native().Caption(); }

TImage::TImage(std::string name, std::unique_ptr<NativeControl> native, int width, int height)
    : TControl(std::move(name), std::move(native)), canvas_(picture_) {
    picture_.Reset(width, height, canvas::clWhite);
}

TEdit::TEdit(std::string name, std::unique_ptr<NativeControl> native) : TControl(std::move(name), std::move(native)) {
    this->native().TextChanged = [this] { KeepStorable(); };
}

std::string TEdit::Text() const { return text::Utf8FromUtf16(native().EditText()); }

void TEdit::SetText(const std::string& text) {
    native().SetEditText(StorableFieldText(text::Utf16FromUtf8(text), 0).Text);
}

void TEdit::SelectAll() { native().SetSelection({0, native().EditText().size()}); }

void TEdit::KeepStorable() {
    const std::u16string text = native().EditText();
    const TFieldText kept = StorableFieldText(text, native().Selection().End);
    if (kept.Refused && RefusedHint != nullptr) RefusedHint->Show();
    if (kept.Text == text) return;
    native().SetEditText(kept.Text);
    native().SetSelection({kept.Cursor, kept.Cursor});
}

TMenuItem::TMenuItem(std::string name, std::unique_ptr<NativeMenuItem> native)
    : TObject(std::move(name)), native_(std::move(native)) {}
TMenuItem::~TMenuItem() = default;

std::string TMenuItem::Caption() const { return native_->Caption(); }

void TButton::Click() {
    if (OnClick) Guarded([this] { OnClick(this); });
    if (modalResult_ != mrNone) form_.SetModalResult(modalResult_);
}

void TMenuItem::Click() {
    if (OnClick) Guarded([this] { OnClick(this); });
}

namespace {

template <class Kind>
Kind& Expect(TControl* control, std::string_view name) {
    auto* wanted = dynamic_cast<Kind*>(control);
    if (wanted == nullptr) throw std::logic_error("no control of that kind: " + std::string(name));
    return *wanted;
}

}  // namespace

TControl* TForm::FindControl(std::string_view name) const {
    for (const auto& control : controls_) {
        if (control->Name() == name) return control.get();
    }
    return nullptr;
}

TMenuItem* TForm::FindMenuItem(std::string_view name) const {
    for (const auto& item : menuItems_) {
        if (item->Name() == name) return item.get();
    }
    return nullptr;
}

TLabel& TForm::Label(std::string_view name) const { return Expect<TLabel>(FindControl(name), name); }
TButton& TForm::Button(std::string_view name) const { return Expect<TButton>(FindControl(name), name); }
TImage& TForm::Image(std::string_view name) const { return Expect<TImage>(FindControl(name), name); }
TEdit& TForm::Edit(std::string_view name) const { return Expect<TEdit>(FindControl(name), name); }

TMenuItem& TForm::MenuItem(std::string_view name) const {
    TMenuItem* item = FindMenuItem(name);
    if (item == nullptr) throw std::logic_error("no menu item " + std::string(name));
    return *item;
}

void TForm::BindHandlers(std::vector<std::pair<std::string_view, TNotifyEvent>> handlers) {
    const auto handler = [&](const char* name) -> TNotifyEvent {
        if (name == nullptr) return {};
        for (const auto& [given, event] : handlers) {
            if (given == name) return event;
        }
        throw std::logic_error("no handler " + std::string(name) + " for " + Name());
    };
    for (const TControlDef& def : definition_.Controls) {
        if (auto* button = dynamic_cast<TButton*>(FindControl(def.Name))) button->OnClick = handler(def.OnClick);
    }
    for (const TMenuItemDef& def : definition_.Menu) MenuItem(def.Name).OnClick = handler(def.OnClick);
    onCreate_ = handler(definition_.OnCreate);
}

void TForm::RunCreateHandler() {
    if (onCreate_) Guarded([this] { onCreate_(this); });
}

namespace {

TApplication& Running(const TFormDef& definition) {
    if (Application == nullptr) throw std::logic_error(std::string("no application to make ") + definition.Name);
    return *Application;
}

// The main window is the first; every later one is a box of its.
std::unique_ptr<NativeWindow> MakeNativeWindow(const TFormDef& definition) {
    TApplication& application = Running(definition);
    TForm* main = application.MainForm();
    return application.native().MakeWindow(definition, main != nullptr ? &main->native() : nullptr);
}

}  // namespace

// The builder: the menu and definition walks, where each control stands and
// the font it inherits, tab order and the default button, all through the
// toolkit's native window.
TForm::TForm(const TFormDef& definition)
    : TObject(definition.Name),
      definition_(definition),
      native_(MakeNativeWindow(definition)),
      pushKeys_({.Focused = [this] { return FocusedButton(); },
                 .ForEnter = [this] { return ShownButton(&TControlDef::Default); },
                 .ForEscape = [this] { return ShownButton(&TControlDef::Cancel); },
                 .ShowDown = [this](int button, bool down) { buttons_.at(button).Button->native().SetPressed(down); },
                 .Push = [this](int button) { buttons_.at(button).Button->Click(); }}),
      pushes_(Running(definition).Clock()) {
    native_->CloseBox = [this] { CloseBox(); };
    native_->KeyEvent = [this](const TKeyEvent& event) { return KeyEvent(event); };
    native_->ButtonMouseDown = [this] { return ButtonMouseDown(); };
    BuildMenu();
    BuildControls();
    native_->Finish();
    if (!definition_.Centered) native_->MoveTo({definition_.Left, definition_.Top});
    FocusFirst();
}

std::string TForm::BuiltAccessibleName(const TControlDef& def) const {
    switch (def.Kind) {
        case TControlKind::Icon: return IconName(Application != nullptr ? Application->Title() : definition_.Caption);
        // The panel holds what the box says; it goes by the box's caption.
        case TControlKind::Panel: return definition_.Caption;
        // The form's own code names what a picture shows.
        case TControlKind::Image: return {};
        default: return fw::AccessibleName(def.Kind, def.Caption);
    }
}

void TForm::BuildMenu() {
    std::vector<NativeMenuItem*> made;
    for (const TMenuNode& node : MenuTree(definition_.Menu)) {
        NativeMenuItem* parent = node.Parent < 0 ? nullptr : made.at(static_cast<std::size_t>(node.Parent));
        auto item = std::make_unique<TMenuItem>(node.Item->Name,
                                                native_->CreateMenuItem(*node.Item, parent, node.HasChildren));
        made.push_back(&item->native());
        if (!node.HasChildren) item->native().Chosen = [raw = item.get()] { raw->Click(); };
        menuItems_.push_back(std::move(item));
    }
}

void TForm::BuildControls() {
    // Definition order is painting order: later controls lie over earlier ones.
    std::map<std::string, TControl*> panels;
    std::map<const TControlDef*, TControl*> made;
    for (const TControlDef& def : definition_.Controls) {
        TControl* panel = def.Parent != nullptr ? panels.at(def.Parent) : nullptr;
        const canvas::TRect parentArea = panel != nullptr ? panel->BoundsRect()
                                                  : canvas::TRect{0, 0, definition_.ClientWidth, definition_.ClientHeight};
        const canvas::TRect bounds = def.AlignClient ? canvas::TRect{0, 0, parentArea.Width(), parentArea.Height()}
                                             : canvas::TRect{def.Left, def.Top, def.Left + def.Width, def.Top + def.Height};
        std::unique_ptr<NativeControl> native = native_->CreateControl(
            def, InheritedFont(def, definition_), panel != nullptr ? &panel->native() : nullptr, bounds);
        std::unique_ptr<TControl> control;
        switch (def.Kind) {
            case TControlKind::Label:
                control = std::make_unique<TLabel>(def.Name, std::move(native), def.Caption, def.Width,
                                                   parentArea.Width());
                break;
            case TControlKind::Button: {
                auto button = std::make_unique<TButton>(def.Name, std::move(native), *this, def.ModalResult);
                button->native().Clicked = [raw = button.get()] { raw->Click(); };
                if (def.Default) native_->SetDefaultButton(&button->native());
                buttons_.push_back({button.get(), &def});
                control = std::move(button);
                break;
            }
            case TControlKind::Image: {
                auto image = std::make_unique<TImage>(def.Name, std::move(native), def.Width, def.Height);
                NativeControl* shown = &image->native();
                shown->ShowPicture(&image->Picture());
                image->Canvas().OnChange = [shown] { shown->PictureChanged(); };
                control = std::move(image);
                break;
            }
            case TControlKind::Edit: control = std::make_unique<TEdit>(def.Name, std::move(native)); break;
            default: control = std::make_unique<TControl>(def.Name, std::move(native)); break;
        }
        control->SetAccessible(fw::AccessibleRole(def.Kind), BuiltAccessibleName(def));
        if (!def.Visible) control->Hide();
        control->Owner = this;
        if (def.Kind == TControlKind::Panel) panels[def.Name] = control.get();
        made[&def] = control.get();
        controls_.push_back(std::move(control));
    }
    std::vector<NativeControl*> order;
    for (const TControlDef* def : TabOrder(definition_)) {
        tabOrder_.push_back(made.at(def));
        order.push_back(&made.at(def)->native());
    }
    native_->SetTabOrder(order);
}

TForm::~TForm() = default;

bool TForm::FocusFirst() {
    for (TControl* control : tabOrder_) {
        const bool takesFocus = dynamic_cast<TButton*>(control) != nullptr || dynamic_cast<TEdit*>(control) != nullptr;
        if (takesFocus && control->Visible()) {
            control->SetFocus();
            return true;
        }
    }
    return false;
}

bool TForm::KeyEvent(const TKeyEvent& event) {
    if (keysGate_ != nullptr && !keysGate_->Pass(event)) return false;
    // The presses at the game, for the name box (TGameKeysGate).
    if (IsGamePress(event)) pushes_.NotePush();
    return pushKeys_.Key(event);
}

bool TForm::ButtonMouseDown() {
    if (keysGate_ != nullptr && !keysGate_->PassClick()) return false;
    pushes_.NotePush();
    return true;
}

int TForm::FocusedButton() const {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i].Button->Visible() && buttons_[i].Button->Focused()) return static_cast<int>(i);
    }
    return -1;
}

int TForm::ShownButton(bool TControlDef::* role) const {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i].Def->*role && buttons_[i].Button->Visible()) return static_cast<int>(i);
    }
    return -1;
}

void TForm::ControlShown(TControl& control, bool visible, bool hadFocus) {
    if (hadFocus) {
        focusLost_ = !FocusFirst();
    } else if (visible && focusLost_ && dynamic_cast<TButton*>(&control) != nullptr) {
        focusLost_ = false;
        control.SetFocus();
    }
}

void TForm::Show() {
    if (!shownBefore_) {
        shownBefore_ = true;
        if (definition_.Centered) {
            const canvas::TRect frame = native_->Frame();
            native_->MoveTo(CentredTopLeft(frame.Width(), frame.Height(), native_->WorkArea()));
        }
    }
    native_->Show();
}

bool TForm::Visible() const { return native_->Visible(); }

void TForm::Close() { CloseBox(); }

void TForm::CloseBox() {
    if (modalShowing_) {
        if (modalResult_ == mrNone) SetModalResult(mrCancel);
        return;
    }
    native_->Hide();
    if (Application != nullptr && Application->MainForm() == this) Application->Terminate();
}

int TForm::ShowModal() {
    // No wait on the player starts once the program is ending.
    if (Application != nullptr) Application->ThrowIfEnding();
    modalResult_ = mrNone;
    modalShowing_ = true;
    native_->BeginModal();
    Show();
    native_->Activate();
    FocusFirst();
    native_->RunModalLoop([this] { return !modalShowing_; });
    modalShowing_ = false;
    native_->EndModal();
    native_->Hide();
    if (Application != nullptr) Application->ThrowIfEnding();
    return modalResult_;
}

void TForm::SetModalResult(int result) {
    modalResult_ = result;
    if (modalShowing_ && result != mrNone) {
        modalShowing_ = false;
        native_->WakeModalLoop();
    }
}

bool TForm::IsModalShowing() const { return modalShowing_; }

}  // namespace fw
