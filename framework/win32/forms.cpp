// The native window of a form on the Win32 API: one window a form, its
// buttons as BUTTON windows and its edit fields as EDIT windows in tab order,
// the other controls painted by the form (painting.cpp), its menu, and its
// place, showing, timer and modal loop.
#include "framework/win32/native.h"

#include <stdexcept>

namespace fw {

namespace win32 {
namespace {

// Ids of the buttons, the fields and the menu commands; all stay clear of
// IDOK and IDCANCEL, which the dialog manager sends for Enter and Escape.
constexpr UINT kFirstChildId = 100;
constexpr UINT kFirstMenuId = 1000;

}  // namespace

FormWindow::FormWindow(const TFormDef& def, FormWindow* owner, NativeApplication& toolkit)
    : Def(def), Owner(owner), toolkit_(toolkit) {
    RegisterFormClass();
    Background = CreateSolidBrush(static_cast<COLORREF>(def.Color));
    // The screen's until the window is made on a monitor of its own.
    Dpi = DpiOf(nullptr);
}

void FormWindow::Realize() {
    if (Window != nullptr) return;
    const TFormDef& def = Def;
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
        if (Owner != nullptr) {
            Owner->Realize();
            owner = Owner->Window;
        }
    }
    // Made with its menu and at the size that holds the client area at the
    // screen's pixels per inch, so that it seldom needs a second fitting:
    // every change of a top-level window's frame costs a trip to the X server
    // under Wine.
    const RECT outer =
        OuterRect({0, 0, Scale(def.ClientWidth, Dpi), Scale(def.ClientHeight, Dpi)}, style, exStyle, Menu != nullptr, Dpi);
    Window = CreateWindowExW(exStyle, kFormClass, Wide(def.Caption).c_str(), style, def.Left, def.Top,
                             outer.right - outer.left, outer.bottom - outer.top, owner, Menu,
                             GetModuleHandleW(nullptr), nullptr);
    if (Window == nullptr) throw std::runtime_error("CreateWindowExW failed for " + std::string(def.Name));
    Dpi = DpiOf(Window);
    for (Control* control : Windowed) control->MakeWindow();
    ApplyTabOrder();
    if (Finished) FinishWindow();
    if (FocusWhenMade != nullptr) FocusWhenMade->SetFocus();
}

std::unique_ptr<NativeControl> FormWindow::CreateControl(const TControlDef& def, const TFontDef& font,
                                                         NativeControl* parent, const canvas::TRect& bounds) {
    const bool windowed = def.Kind == TControlKind::Button || def.Kind == TControlKind::Edit;
    const UINT id = windowed ? kFirstChildId + static_cast<UINT>(Windowed.size()) : 0;
    auto control = std::make_unique<Control>(*this, def, font, static_cast<Control*>(parent), bounds,
                                             static_cast<LONG>(Controls.size() + 1), id);
    Controls.push_back(control.get());
    if (!windowed) {
        Painted.push_back(control.get());
        return control;
    }
    WindowedById[id] = control.get();
    Windowed.push_back(control.get());
    if (control->IsButton()) Buttons.push_back(control.get());
    if (Window != nullptr) control->MakeWindow();
    return control;
}

std::unique_ptr<NativeMenuItem> FormWindow::CreateMenuItem(const TMenuItemDef& def, NativeMenuItem* parent,
                                                           bool hasChildren) {
    if (Menu == nullptr) Menu = CreateMenu();
    HMENU in = parent != nullptr ? static_cast<MenuItem*>(parent)->Popup : Menu;
    const std::wstring caption = Wide(def.Caption);
    auto item = std::make_unique<MenuItem>();
    item->Text = def.Caption;
    if (hasChildren) {
        item->Popup = CreatePopupMenu();
        AppendMenuW(in, MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(item->Popup), caption.c_str());
    } else {
        // A bar item without children is a command of its own: it runs as
        // soon as it is chosen, with no drop-down.
        item->Id = kFirstMenuId + static_cast<UINT>(ItemsById.size());
        AppendMenuW(in, MF_STRING, item->Id, caption.c_str());
        ItemsById[item->Id] = item.get();
    }
    return item;
}

void FormWindow::SetTabOrder(const std::vector<NativeControl*>& order) {
    TabOrder.clear();
    for (NativeControl* control : order) {
        if (auto* windowed = static_cast<Control*>(control); windowed->HasWindow()) TabOrder.push_back(windowed);
    }
    if (Window != nullptr) ApplyTabOrder();
}

void FormWindow::ApplyTabOrder() {
    // Tab follows the windows' z-order: each control goes below the one before it.
    HWND previous = HWND_TOP;
    for (Control* control : TabOrder) {
        HWND child = control->Window();
        if (child == nullptr) continue;
        SetWindowPos(child, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = child;
    }
}

void FormWindow::Finish() {
    Finished = true;
    if (Window != nullptr) {
        FinishWindow();
    } else if (Def.Border == TBorderStyle::ToolWindow) {
        // The main window is made now, with everything the form put in it
        // (Realize finishes it).
        Realize();
    }
}

void FormWindow::SetIcons() {
    if (!Def.ShowIcon || Window == nullptr || SmallIcon != nullptr) return;
    SmallIcon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON,
                                              GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    BigIcon = LoadProgramIcon(GetSystemMetrics(SM_CXICON));
    if (SmallIcon != nullptr) SendMessageW(Window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(SmallIcon));
    if (BigIcon != nullptr) SendMessageW(Window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(BigIcon));
}

void FormWindow::FinishWindow() {
    if (Menu != nullptr && GetMenu(Window) != Menu) SetMenu(Window, Menu);
    // The window procedure may now find the form.
    SetWindowLongPtrW(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    Relayout(*this, Dpi);
}

// Where a window stands is asked of the window: one not made yet is made
// (made once, so the form looks the same from outside either way).
canvas::TRect FormWindow::Frame() const {
    const_cast<FormWindow*>(this)->Realize();
    RECT outer;
    GetWindowRect(Window, &outer);
    return {outer.left, outer.top, outer.right, outer.bottom};
}

canvas::TRect FormWindow::WorkArea() const {
    const_cast<FormWindow*>(this)->Realize();
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(Window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& work = monitor.rcWork;
    return {work.left, work.top, work.right, work.bottom};
}

void FormWindow::MoveTo(TPoint topLeft) {
    Realize();
    RECT now;
    if (GetWindowRect(Window, &now) && now.left == topLeft.X && now.top == topLeft.Y) return;
    SetWindowPos(Window, nullptr, topLeft.X, topLeft.Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormWindow::Show() {
    Realize();
    ShowWindow(Window, SW_SHOW);
    SetForegroundWindow(Window);
    if (LastFocus != nullptr && IsWindowVisible(LastFocus)) SetFocus(LastFocus);
    UpdateWindow(Window);
}

void FormWindow::BeginModal() {
    Realize();
    NoteKeysHeldAtModal();
    disabled_ = DisableOtherWindows(Window);
}

void FormWindow::RunModalLoop(const std::function<bool()>& done) { win32::RunModalLoop(done); }

// The loop looks again after every message it hands out.
void FormWindow::WakeModalLoop() {
    if (Window != nullptr) PostMessageW(Window, WM_NULL, 0, 0);
}

void FormWindow::EndModal() {
    // Enabled before this one hides, so the main window takes the activation back.
    EnableWindows(disabled_);
    disabled_.clear();
}


}  // namespace win32
}  // namespace fw
