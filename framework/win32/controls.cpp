// A control of a form on Win32: where it stands, whether it shows, its
// caption and its focus, for every kind alike. Buttons and edit fields are
// windows of their own (button.cpp, edit.cpp); the form paints the others
// (painting.cpp), and a change to one of those repaints where it lies.
#include "framework/win32/native.h"
#include "text/utf.h"

namespace fw::win32 {

Control::Control(FormWindow& form, const TControlDef& def, const TFontDef& font, Control* panel,
                 const canvas::TRect& bounds, LONG childId, UINT id)
    : form_(form), def_(def), font_(font), panel_(panel), childId_(childId), id_(id), place_(bounds),
      text_(Wide(def.Caption)) {}

Control::~Control() {
    // The window may outlive the control by a moment; it must not reach it.
    if (window_ != nullptr) SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
}

RECT DeviceRect(const canvas::TRect& bounds, UINT dpi) {
    return {Scale(bounds.Left, dpi), Scale(bounds.Top, dpi), Scale(bounds.Right, dpi), Scale(bounds.Bottom, dpi)};
}

canvas::TRect Control::ClientBounds() const {
    canvas::TRect bounds = place_;
    if (panel_ != nullptr) {
        bounds.Left += panel_->place_.Left;
        bounds.Right += panel_->place_.Left;
        bounds.Top += panel_->place_.Top;
        bounds.Bottom += panel_->place_.Top;
    }
    return bounds;
}

RECT Control::DeviceBounds() const { return DeviceRect(ClientBounds(), form_.Dpi()); }

bool Control::Shows() const { return Visible() && (panel_ == nullptr || panel_->Visible()); }

void Control::Repaint() const {
    // Nothing on screen yet: the window shows what holds when it is made.
    if (HasWindow() || form_.Window() == nullptr || !Shows()) return;
    if (def_.Kind == TControlKind::Panel) {
        InvalidateRect(form_.Window(), nullptr, FALSE);
        return;
    }
    RECT area = DeviceBounds();
    // A label's text may run past its measured box by a pixel at other scales.
    InflateRect(&area, 2, 2);
    InvalidateRect(form_.Window(), &area, FALSE);
}

void Control::MakeWindow() {
    // The text a field is made with is the form layer's, not the player's.
    settingText_ = true;
    window_ = IsEdit() ? CreateEditWindow(*this, fieldText_, fieldSelection_) : CreateButtonWindow(*this);
    settingText_ = false;
}

void Control::PlaceWindow() {
    const RECT area = DeviceBounds();
    SetWindowPos(window_, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void Control::FitWindow() {
    if (window_ == nullptr) return;
    PlaceWindow();
    // A field draws its text again in the new font only when told to; a
    // button is drawn anew as it is moved.
    SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(form_.Font(font_.Height, font_.Bold)),
                 IsEdit() ? TRUE : FALSE);
}

void Control::Notified(WORD code) {
    if (IsButton() && code == BN_CLICKED && Clicked) Clicked();
    // A change of the field's text that the form layer made itself is none
    // of the player's.
    if (IsEdit() && code == EN_CHANGE && !settingText_ && TextChanged) TextChanged();
}

bool Control::Visible() const {
    if (window_ != nullptr) return (GetWindowLongW(window_, GWL_STYLE) & WS_VISIBLE) != 0;
    return shown_;
}

void Control::SetVisible(bool visible) {
    if (window_ != nullptr) {
        // A hidden button is under no pointer; it lights up again when one moves over it.
        if (!visible) hot_ = false;
        ShowWindow(window_, visible ? SW_SHOWNA : SW_HIDE);
        NotifyShown(visible);
        return;
    }
    if (shown_ == visible) return;
    // Where it stood repaints as it hides, and where it stands as it shows.
    if (!visible) Repaint();
    shown_ = visible;
    if (visible) Repaint();
    NotifyShown(visible);
}

void Control::SetFocus() {
    if (HasWindow() && window_ == nullptr) form_.FocusWhenMade(*this);
    if (window_ == nullptr) return;
    // A hidden window takes the focus when it is shown.
    form_.RememberFocus(window_);
    if (IsWindowVisible(form_.Window())) ::SetFocus(window_);
}

void Control::SetBounds(const canvas::TRect& bounds) {
    // Both the old and the new place repaint.
    Repaint();
    place_ = bounds;
    Repaint();
    if (window_ != nullptr) PlaceWindow();
}

std::string Control::Caption() const {
    if (IsEdit()) return text::Utf8FromUtf16(EditText());
    return Utf8(text_);
}

int Control::CaptionWidth(const std::string& caption, int stretch) const {
    return DesignTextSize(*this, Wide(caption), stretch).cx;
}

void Control::SetCaption(const std::string& caption, int stretch) {
    if (IsButton()) {
        text_ = Wide(caption);
        if (window_ != nullptr) SetWindowTextW(window_, text_.c_str());
        return;
    }
    // Where the old caption stood repaints, and where the new one stands.
    Repaint();
    text_ = Wide(caption);
    stretch_ = stretch;
    // The label keeps its corner and takes the size of its caption: its
    // widest line, and all its lines.
    const SIZE size = DesignTextSize(*this, text_, stretch_);
    place_.Right = place_.Left + size.cx;
    place_.Bottom = place_.Top + size.cy;
    Repaint();
}

void Control::SetPressed(bool down) {
    if (IsButton() && window_ != nullptr) SendMessageW(window_, BM_SETSTATE, down ? TRUE : FALSE, 0);
}

// What a screen reader hears of the control's changes: the events of a child
// of the form's accessible object (accessible.cpp).
void Control::NotifyShown(bool shown) const {
    if (form_.Window() == nullptr) return;
    NotifyWinEvent(shown ? EVENT_OBJECT_SHOW : EVENT_OBJECT_HIDE, form_.Window(), OBJID_CLIENT, childId_);
}

void Control::SetAccessible(TAccessibleRole role, const std::string& name) {
    const bool renamed = name != name_;
    role_ = role;
    name_ = name;
    // Every caption the form paints that changes is heard of, as a native
    // label's would be; a button's window tells of its own text as well.
    if (renamed && form_.Window() != nullptr) {
        NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, form_.Window(), OBJID_CLIENT, childId_);
    }
}

void Control::Announce(const std::string& /*name*/) {
    if (form_.Window() == nullptr) return;
    // The control is an alert now (SetAccessible): screen readers speak an
    // alert's name when it is raised.
    NotifyWinEvent(EVENT_SYSTEM_ALERT, form_.Window(), OBJID_CLIENT, childId_);
}

}  // namespace fw::win32
