// Forms and controls over the toolkit's native windows: finding controls by
// name, the binding of handlers by name, the handler guard, showing, centring,
// the close box, the keys and the modal bookkeeping. The builder that makes a
// form from its definition is builder.cpp.
#include "framework/forms.h"

#include "framework/application.h"
#include "framework/layout.h"
#include "framework/namefield.h"
#include "framework/native.h"
#include "ini/error.h"
#include "text/lines.h"
#include "text/utf.h"

#include <algorithm>
#include <cstdio>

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

// Being noexcept, it lets no exception out to the caller, so a click or creation handler that
// fails is reported and the program goes on. SessionEnded needs its own clause: it is no
// std::exception and would otherwise be reported as an unknown error.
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
// The order matters. A label is fitted before it appears, and the focus is read before the native
// control is hidden, since afterwards Visible() is false and the form would never learn that the
// focus has to move.
void TControl::SetVisible(bool visible) {
    if (visible) BeforeShowing();
    if (!visible) announced_.clear();
    const bool hadFocus = !visible && native_->Visible() && native_->Focused();
    native_->SetVisible(visible);
    if (Owner != nullptr) Owner->ControlShown(*this, visible, hadFocus);
}

void TControl::SetAccessible(TAccessibleRole role, const std::string& name) {
    // Repeated values are not sent to the toolkit again. accessibleTold_ lets the first call
    // through even when role and name equal the fields' initial values, as an image's empty name
    // may.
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
    // Moves without resizing: the right edge follows the left. Bounds of 8, 52, 252, 66 with a new
    // left of 20 become 20, 52, 264, 66.
    native_->SetBounds({left, bounds.Top, left + bounds.Width(), bounds.Bottom});
}

TLabel::TLabel(std::string name, std::unique_ptr<NativeControl> native, const std::string& caption,
               int designedWidth, int parentWidth)
    : TControl(std::move(name), std::move(native)),
      designedCaption_(caption),
      designedWidth_(designedWidth),
      parentWidth_(parentWidth) {}

// Only measures and leaves the native control as it is. The width of a caption at a tried stretch
// is that of its widest line at that stretch, and FittedStretch searches with it, beginning at
// from.
int TLabel::Stretch(const std::string& caption, int width, int from) const {
    // A caption of several lines keeps the width with its widest one.
    const std::vector<std::string_view> lines = text::SplitLines(caption);
    const auto measure = [&](int tried) {
        int widest = 0;
        for (const std::string_view line : lines) {
            widest = std::max(widest, native().CaptionWidth(std::string(line), tried));
        }
        return widest;
    };
    return FittedStretch(width, from, measure);
}

int TLabel::Fit(const std::string& caption, int width, int from) {
    const int stretch = Stretch(caption, width, from);
    native().SetCaption(caption, stretch);
    // From here on Caption() reads the native control, and BeforeShowing leaves the label alone.
    fitted_ = true;
    return stretch;
}

int TLabel::DesignedStretch() {
    // A negative value means not worked out yet; the measuring is done once and kept.
    if (designedStretch_ < 0) {
        // The caption of the definition keeps the width it was designed for.
        designedStretch_ = Stretch(designedCaption_, designedWidth_, 100);
    }
    return designedStretch_;
}

void TLabel::BeforeShowing() {
    // A caption set before (a time, a score) was fitted then.
    if (!fitted_) designedStretch_ = Fit(designedCaption_, designedWidth_, 100);
}

std::string TLabel::Caption() const { return fitted_ ? native().Caption() : designedCaption_; }

// The new caption starts from the designed stretch, so it matches the look of the original one,
// but it is fitted to the parent's width. For a label 244 wide in a window 260 wide, the designed
// caption is fitted to 244 and later ones to 260.
void TLabel::SetCaption(const std::string& caption) {
    // A caption set later (a score, a time) may take the parent's width.
    Fit(caption, parentWidth_, DesignedStretch());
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

// The text is filtered before it reaches the field. What was refused is not looked at here, so the
// hint is raised only by KeepStorable.
void TEdit::SetText(const std::string& text) {
    native().SetEditText(StorableFieldText(text::Utf16FromUtf8(text), 0).Text);
}

// Positions in the field count UTF-16 units, as size() does here, not characters; a character
// outside the basic plane counts as two.
void TEdit::SelectAll() { native().SetSelection({0, native().EditText().size()}); }

// Runs on each change the native field reports. The cursor position goes through the filter
// together with the text, so that it still fits once characters before it are taken out.
void TEdit::KeepStorable() {
    const std::u16string text = native().EditText();
    const TFieldText kept = StorableFieldText(text, native().Selection().End);
    if (kept.Refused && RefusedHint != nullptr) RefusedHint->Show();
    // Leaving an acceptable text untouched keeps the player's selection, and ends the second round
    // should SetEditText itself report a change.
    if (kept.Text == text) return;
    native().SetEditText(kept.Text);
    native().SetSelection({kept.Cursor, kept.Cursor});
}

TMenuItem::TMenuItem(std::string name, std::unique_ptr<NativeMenuItem> native)
    : TObject(std::move(name)), native_(std::move(native)) {}
TMenuItem::~TMenuItem() = default;

std::string TMenuItem::Caption() const { return native_->Caption(); }

// The handler runs first, and a failure in it stays inside the guard, so the button's own result
// still closes the box and replaces any result the handler set.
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
    // The cast of a null pointer gives null, so an unknown name and a control of another kind end
    // in the same exception.
    auto* wanted = dynamic_cast<Kind*>(control);
    if (wanted == nullptr) throw ini::Error("no control of that kind: " + std::string(name));
    return *wanted;
}

}  // namespace

// Gives the first control of that name in definition order, or null; Label, Button, Image and Edit
// turn the null into an exception.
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

// The form keeps ownership. The list is in painting order, the topmost control last.
std::vector<TControl*> TForm::Controls() const {
    std::vector<TControl*> controls;
    for (const auto& control : controls_) controls.push_back(control.get());
    return controls;
}

TLabel& TForm::Label(std::string_view name) const { return Expect<TLabel>(FindControl(name), name); }
TButton& TForm::Button(std::string_view name) const { return Expect<TButton>(FindControl(name), name); }
TImage& TForm::Image(std::string_view name) const { return Expect<TImage>(FindControl(name), name); }
TEdit& TForm::Edit(std::string_view name) const { return Expect<TEdit>(FindControl(name), name); }

TMenuItem& TForm::MenuItem(std::string_view name) const {
    TMenuItem* item = FindMenuItem(name);
    if (item == nullptr) throw ini::Error("no menu item " + std::string(name));
    return *item;
}

// Looks up each handler the definition names in the given list. A definition without a name clears
// the handler, and a name missing from the list throws, so a misspelt one shows up when the form
// is set up and not at the click.
void TForm::BindHandlers(std::vector<std::pair<std::string_view, TNotifyEvent>> handlers) {
    const auto handler = [&](const char* name) -> TNotifyEvent {
        if (name == nullptr) return {};
        for (const auto& [given, event] : handlers) {
            if (given == name) return event;
        }
        throw ini::Error("no handler " + std::string(name) + " for " + Name());
    };
    for (const TControlDef& def : definition_.Controls) {
        if (auto* button = dynamic_cast<TButton*>(FindControl(def.Name))) button->OnClick = handler(def.OnClick);
    }
    for (const TMenuItemDef& def : definition_.Menu) MenuItem(def.Name).OnClick = handler(def.OnClick);
    onCreate_ = handler(definition_.OnCreate);
}

void TForm::RunCreateHandler() {
    // CreateForm calls this after the form is stored in its reference and adopted, so the handler
    // can reach the form through that variable. If the handler fails, the error is reported and
    // the form stays.
    if (onCreate_) Guarded([this] { onCreate_(this); });
}

TForm::~TForm() = default;

// Labels and other controls in the tab order are passed over, as are hidden ones. False means that
// nothing on the form could take the focus.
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

// Needs a gate. It returns false so that the input hooks can hand its answer straight back; a
// negative time means that there is no burst to wait out.
bool TForm::KeptOut() {
    if (const std::int64_t ms = keysGate_->MsUntilBurstOver(); ms >= 0) native_->Wait(static_cast<int>(ms));
    return false;
}

bool TForm::KeyEvent(const TKeyEvent& event) {
    // The gate comes first, so a key it keeps out is not noted as a push, does not call
    // OnButtonDown and never reaches the button keys.
    if (keysGate_ != nullptr && !keysGate_->Pass(event)) return KeptOut();
    // The presses at the game, for the name box (TGameKeysGate).
    if (IsGamePress(event)) pushes_.NotePush();
    if (event.Phase == TKeyPhase::Press && event.PushesButton && OnButtonDown) OnButtonDown();
    return pushKeys_.Key(event);
}

bool TForm::ButtonMouseDown() {
    if (keysGate_ != nullptr && !keysGate_->PassClick()) return KeptOut();
    pushes_.NotePush();
    if (OnButtonDown) OnButtonDown();
    return true;
}

bool TForm::InputMethodCommit(const TCommitEvent& commit) {
    if (keysGate_ != nullptr && !keysGate_->PassCommit(commit)) return KeptOut();
    return true;
}

int TForm::FocusedButton() const {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i].Button->Visible() && buttons_[i].Button->Focused()) return static_cast<int>(i);
    }
    return -1;
}

// Gives an index into buttons_, or -1. In the name box Enter finds 0 and Escape 1; in the message
// box both find 0, as its one button has both roles. A hidden button is skipped, so its key does
// not push it.
int TForm::ShownButton(bool TControlDef::* role) const {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i].Def->*role && buttons_[i].Button->Visible()) return static_cast<int>(i);
    }
    return -1;
}

// When the focused control is hidden, the focus goes to the first control that can take it. If
// there is none, focusLost_ remembers that, and the next button to be shown takes the focus.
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
        // Only visible controls are fitted here; a hidden one is fitted by SetVisible when it
        // appears. Later calls skip the whole block, so a window the player has moved stays where
        // it is.
        for (const auto& control : controls_) {
            if (control->Visible()) control->BeforeShowing();
        }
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
    // A modal form is not hidden here: the result ends the loop, and ShowModal then puts the
    // window away. A result already chosen is kept, so closing counts as cancel only where there
    // is none.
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
    // Set before the window appears, since SetModalResult ends the loop only while this is true.
    modalShowing_ = true;
    native_->BeginModal();
    Show();
    native_->Activate();
    FocusFirst();
    native_->RunModalLoop([this] { return !modalShowing_; });
    modalShowing_ = false;
    native_->EndModal();
    native_->Hide();
    // Checked again once the window is hidden and the modal state is over, so that the exception
    // leaves no box open. A result chosen before the end was asked for is dropped.
    if (Application != nullptr) Application->ThrowIfEnding();
    return modalResult_;
}

void TForm::SetModalResult(int result) {
    modalResult_ = result;
    if (modalShowing_ && result != mrNone) {
        // Cleared before the wake-up, because the loop tests this flag to see whether it may end.
        // A result of mrNone is stored without closing the form.
        modalShowing_ = false;
        native_->WakeModalLoop();
    }
}

bool TForm::IsModalShowing() const { return modalShowing_; }

}  // namespace fw
