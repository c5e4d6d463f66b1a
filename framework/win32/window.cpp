// The window of a form on Win32: its window procedure, its size and layout
// at the monitor's pixels per inch, and its window class.
#include "framework/win32/native.h"

#include <algorithm>

namespace fw {

namespace win32 {

FormWindow::~FormWindow() {
    // Nothing may reach the form through its window from here on; the button
    // windows go with it.
    if (window_ != nullptr) {
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
    DropAccessibles();
    DropFonts();
    if (background_ != nullptr) DeleteObject(background_);
    if (icon_ != nullptr) DestroyIcon(icon_);
    if (smallIcon_ != nullptr) DestroyIcon(smallIcon_);
    if (bigIcon_ != nullptr) DestroyIcon(bigIcon_);
}

namespace {

FormWindow* FormOf(HWND window) {
    return reinterpret_cast<FormWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

}  // namespace

HICON LoadProgramIcon(int size) {
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, size, size, 0));
}

// Puts the buttons, the fields and the fonts at the form's current DPI.
void FormWindow::LayOut() {
    DropFonts();
    if (icon_ != nullptr) DestroyIcon(icon_);
    icon_ = nullptr;
    for (const Control* control : painted_) {
        if (control->Def().Kind == TControlKind::Icon) icon_ = LoadProgramIcon(Scale(32, dpi_));
    }
    for (Control* control : windowed_) control->FitWindow();
    InvalidateRect(window_, nullptr, TRUE);
}

// Gives the window the size whose client area, below the menu bar, is the
// definition's at the current DPI. A menu bar that wraps onto a second line
// is only known once it is there, so the height is checked afterwards.
void FormWindow::FitClientArea() {
    const TFormDef& def = def_;
    HWND window = window_;
    const int width = Scale(def.ClientWidth, dpi_);
    const int height = Scale(def.ClientHeight, dpi_);
    const RECT outer = win32::OuterRect({0, 0, width, height}, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)),
                                        static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)),
                                        menu_ != nullptr, dpi_);
    int outerWidth = outer.right - outer.left;
    int outerHeight = outer.bottom - outer.top;
    for (int attempt = 0; attempt < 4; ++attempt) {
        RECT client;
        GetClientRect(window, &client);
        // A window made at its size is left as it is.
        if (client.right == width && client.bottom == height) break;
        if (attempt > 0) {
            outerWidth += width - client.right;
            outerHeight += height - client.bottom;
        }
        SetWindowPos(window, nullptr, 0, 0, outerWidth, outerHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void FormWindow::Relayout(UINT dpi) {
    dpi_ = dpi;
    LayOut();
    FitClientArea();
}

LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return DefWindowProcW(window, message, wParam, lParam);
    }
    FormWindow* form = FormOf(window);
    if (form == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    return form->Handle(message, wParam, lParam);
}

LRESULT FormWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = window_;
    switch (message) {
        case WM_ERASEBKGND: return 1;
        case WM_PAINT:
            Paint();
            if (!firstPaintSeen_) {
                firstPaintSeen_ = true;
                PostMessageW(window, win32::kAfterFirstPaint, 0, 0);
            }
            return 0;
        case WM_COMMAND: {
            const UINT id = LOWORD(wParam);
            if (lParam != 0) {
                const auto found = windowedById_.find(id);
                if (found == windowedById_.end()) break;
                found->second->Notified(HIWORD(wParam));
                return 0;
            }
            if (HIWORD(wParam) == 0) {
                if (auto found = itemsById_.find(id); found != itemsById_.end() && found->second->Chosen) {
                    found->second->Chosen();
                }
            }
            // IDOK and IDCANCEL from the dialog manager would fall here and do
            // nothing: the form layer pushes the buttons for Enter and
            // Escape, which never reach the dialog manager.
            return 0;
        }
        case DM_GETDEFID:
            if (defaultButton_ != nullptr) {
                return MAKELRESULT(GetDlgCtrlID(defaultButton_->Window()), DC_HASDEFID);
            }
            return 0;
        case WM_CTLCOLORBTN: return reinterpret_cast<LRESULT>(background_);
        case WM_SYSCOLORCHANGE:
        case WM_SETTINGCHANGE:
            // A high-contrast theme or the keyboard cues turned on or off:
            // the buttons are drawn again in what now holds.
            ForgetPlayerSettings();
            for (const Control* button : buttons_) {
                if (button->Window() != nullptr) InvalidateRect(button->Window(), nullptr, FALSE);
            }
            break;
        case WM_GETOBJECT:
            if (const LRESULT answer = AnswerGetObject(nullptr, wParam, lParam); answer != 0) return answer;
            break;
        case WM_DRAWITEM:
            DrawButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        case WM_SYSCOMMAND:
            // The window's own close box, its system menu's "Close" and Alt+F4.
            if ((wParam & 0xFFF0) != SC_CLOSE) break;
            if (CloseBox) CloseBox();
            return 0;
        case WM_CLOSE:
            // Not the close box, which comes above: the desktop or another
            // program (Task Manager's "End task", taskkill) asks the game to
            // close, and a polite close ends the whole game, as a logout does.
            EndRequested();
            return 0;
        case WM_ACTIVATE:
            // A top-level window that is not a dialog forgets its focused child
            // when another window takes over; the button or field gets it back.
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = GetFocus();
                if (focus != nullptr && IsChild(window, focus)) lastFocus_ = focus;
                return 0;
            }
            if (lastFocus_ != nullptr && IsWindowVisible(lastFocus_)) {
                SetFocus(lastFocus_);
                return 0;
            }
            break;
        case WM_DPICHANGED: {
            const auto* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                         suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            Relayout(HIWORD(wParam));
            return 0;
        }
        case WM_ENDSESSION:
            // The session ends: the game ends as "終了" does.
            if (wParam) EndRequested();
            return 0;
        case WM_TIMER:
            if (wParam != kFormTimer) break;
            KillTimer(window_, kFormTimer);
            if (Timer) Timer();
            return 0;
        case kEndRequested: EndRequested(); return 0;
        case win32::kAfterFirstPaint:
            SetIcons();
            return 0;
        default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

constexpr WNDPROC FormProc = win32::GuardedWindowProc<HandleMessage>;

bool RegisterWindowClass(const wchar_t* name, WNDPROC procedure, UINT style, HBRUSH background) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = style;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = name;
    return RegisterClassExW(&windowClass) != 0;
}

void RegisterFormClass() {
    static const bool registered = RegisterWindowClass(kFormClass, FormProc, CS_DBLCLKS, nullptr);
    (void)registered;
}

}  // namespace win32
}  // namespace fw
