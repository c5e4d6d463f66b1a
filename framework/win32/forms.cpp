// The native window of a form on the Win32 API: one window a form, its
// buttons as BUTTON windows and its edit fields as EDIT windows in tab order,
// the other controls painted by the form (painting.cpp), its menu, and its
// place, showing, timer and modal loop.
#include "framework/win32/native.h"
#include "ini/error.h"

#include <imm.h>

namespace fw {

namespace win32 {
namespace {

// Ids of the buttons, the fields and the menu commands; all stay clear of
// IDOK and IDCANCEL, which the dialog manager sends for Enter and Escape.
constexpr UINT kFirstChildId = 100;
constexpr UINT kFirstMenuId = 1000;

}  // namespace

FormWindow::FormWindow(const TFormDef& def, FormWindow* owner, NativeApplication& toolkit)
    : def_(def), owner_(owner), toolkit_(toolkit) {
    RegisterFormClass();
    background_ = CreateSolidBrush(static_cast<COLORREF>(def.Color));
    // The screen's until the window is made on a monitor of its own.
    dpi_ = DpiOf(nullptr);
}

void FormWindow::Realize() {
    if (window_ != nullptr) return;
    const TFormDef& def = def_;
    DWORD style = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    DWORD exStyle = 0;
    HWND owner = nullptr;
    if (def.Border == TBorderStyle::ToolWindow) {
        style |= WS_OVERLAPPED;
        // A tool window has no taskbar entry of its own; the game's window
        // must have one, so it asks for it.
        exStyle = WS_EX_TOOLWINDOW | WS_EX_APPWINDOW;
    } else {
        style |= WS_POPUP | DS_MODALFRAME;
        // The dialog frame also keeps the icon out of the caption.
        exStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
        if (owner_ != nullptr) {
            owner_->Realize();
            owner = owner_->window_;
        }
    }
    // Made with its menu and at the size that holds the client area at the
    // screen's pixels per inch, so that it seldom needs a second fitting:
    // every change of a top-level window's frame costs a trip to the X server
    // under Wine.
    const RECT outer =
        OuterRect({0, 0, Scale(def.ClientWidth, dpi_), Scale(def.ClientHeight, dpi_)}, style, exStyle,
                  menu_ != nullptr, dpi_);
    window_ = CreateWindowExW(exStyle, kFormClass, Wide(def.Caption).c_str(), style, def.Left, def.Top,
                              outer.right - outer.left, outer.bottom - outer.top, owner, menu_,
                              GetModuleHandleW(nullptr), nullptr);
    if (window_ == nullptr) throw ini::Error("CreateWindowExW failed for " + std::string(def.Name));
    // The window itself takes no text: an input method would turn the keys
    // that push its buttons into text of its own.
    ImmAssociateContextEx(window_, nullptr, 0);
    dpi_ = DpiOf(window_);
    for (Control* control : windowed_) control->MakeWindow();
    ApplyTabOrder();
    if (finished_) FinishWindow();
    if (focusWhenMade_ != nullptr) focusWhenMade_->SetFocus();
}

std::unique_ptr<NativeControl> FormWindow::CreateControl(const TControlDef& def, const TFontDef& font,
                                                         NativeControl* parent, const canvas::TRect& bounds) {
    const bool windowed = def.Kind == TControlKind::Button || def.Kind == TControlKind::Edit;
    const UINT id = windowed ? kFirstChildId + static_cast<UINT>(windowed_.size()) : 0;
    auto control = std::make_unique<Control>(*this, def, font, static_cast<Control*>(parent), bounds,
                                             static_cast<LONG>(controls_.size() + 1), id);
    controls_.push_back(control.get());
    if (!windowed) {
        painted_.push_back(control.get());
        return control;
    }
    windowedById_[id] = control.get();
    windowed_.push_back(control.get());
    if (control->IsButton()) buttons_.push_back(control.get());
    if (window_ != nullptr) control->MakeWindow();
    return control;
}

std::unique_ptr<NativeMenuItem> FormWindow::CreateMenuItem(const TMenuItemDef& def, NativeMenuItem* parent,
                                                           bool hasChildren) {
    if (menu_ == nullptr) menu_ = CreateMenu();
    HMENU in = parent != nullptr ? static_cast<MenuItem*>(parent)->Popup : menu_;
    const std::wstring caption = Wide(def.Caption);
    auto item = std::make_unique<MenuItem>();
    item->Text = def.Caption;
    if (hasChildren) {
        item->Popup = CreatePopupMenu();
        AppendMenuW(in, MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(item->Popup), caption.c_str());
    } else {
        // A bar item without children is a command of its own: it runs as
        // soon as it is chosen, with no drop-down.
        item->Id = kFirstMenuId + static_cast<UINT>(itemsById_.size());
        AppendMenuW(in, MF_STRING, item->Id, caption.c_str());
        itemsById_[item->Id] = item.get();
    }
    return item;
}

void FormWindow::SetTabOrder(const std::vector<NativeControl*>& order) {
    tabOrder_.clear();
    for (NativeControl* control : order) {
        if (auto* windowed = static_cast<Control*>(control); windowed->HasWindow()) tabOrder_.push_back(windowed);
    }
    if (window_ != nullptr) ApplyTabOrder();
}

void FormWindow::ApplyTabOrder() {
    // Tab follows the windows' z-order: each control goes below the one before it.
    HWND previous = HWND_TOP;
    for (Control* control : tabOrder_) {
        HWND child = control->Window();
        if (child == nullptr) continue;
        SetWindowPos(child, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = child;
    }
}

void FormWindow::Finish() {
    finished_ = true;
    if (window_ != nullptr) {
        FinishWindow();
    } else if (def_.Border == TBorderStyle::ToolWindow) {
        // The main window is made now, with everything the form put in it
        // (Realize finishes it).
        Realize();
    }
}

void FormWindow::SetIcons() {
    if (!def_.ShowIcon || window_ == nullptr || smallIcon_ != nullptr) return;
    smallIcon_ = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    bigIcon_ = LoadProgramIcon(GetSystemMetrics(SM_CXICON));
    if (smallIcon_ != nullptr) SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
    if (bigIcon_ != nullptr) SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));
}

void FormWindow::FinishWindow() {
    if (menu_ != nullptr && GetMenu(window_) != menu_) SetMenu(window_, menu_);
    // The window procedure may now find the form.
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    Relayout(dpi_);
}

// Where a window stands is asked of the window: one not made yet is made
// (made once, so the form looks the same from outside either way).
canvas::TRect FormWindow::Frame() const {
    const_cast<FormWindow*>(this)->Realize();
    RECT outer;
    GetWindowRect(window_, &outer);
    return {outer.left, outer.top, outer.right, outer.bottom};
}

canvas::TRect FormWindow::WorkArea() const {
    const_cast<FormWindow*>(this)->Realize();
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& work = monitor.rcWork;
    return {work.left, work.top, work.right, work.bottom};
}

void FormWindow::MoveTo(TPoint topLeft) {
    Realize();
    RECT now;
    if (GetWindowRect(window_, &now) && now.left == topLeft.X && now.top == topLeft.Y) return;
    SetWindowPos(window_, nullptr, topLeft.X, topLeft.Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormWindow::Show() {
    Realize();
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
    if (lastFocus_ != nullptr && IsWindowVisible(lastFocus_)) SetFocus(lastFocus_);
    UpdateWindow(window_);
}

void FormWindow::BeginModal() {
    Realize();
    NoteKeysHeldAtModal();
    disabled_ = DisableOtherWindows(window_);
}

void FormWindow::RunModalLoop(const std::function<bool()>& done) { win32::RunModalLoop(done); }

// The loop looks again after every message it hands out.
void FormWindow::WakeModalLoop() {
    if (window_ != nullptr) PostMessageW(window_, WM_NULL, 0, 0);
}

void FormWindow::Wait(int ms) {
    if (window_ != nullptr) SetTimer(window_, kFormTimer, static_cast<UINT>(ms), nullptr);
}

void FormWindow::EndModal() {
    // Enabled before this one hides, so the main window takes the activation back.
    EnableWindows(disabled_);
    disabled_.clear();
}


}  // namespace win32
}  // namespace fw
