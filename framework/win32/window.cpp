// The window of a form on Win32: its window procedure, its size and layout
// at the monitor's pixels per inch, and its window class.
#include "framework/win32/native.h"
#include "framework/session.h"

#include <algorithm>

namespace fw {

TForm::Native::~Native() {
    if (Window != nullptr) DestroyWindow(Window);
    DropFonts();
    if (Background != nullptr) DeleteObject(Background);
    if (Icon != nullptr) DestroyIcon(Icon);
    if (SmallIcon != nullptr) DestroyIcon(SmallIcon);
    if (BigIcon != nullptr) DestroyIcon(BigIcon);
}

namespace win32 {
namespace {

TForm* FormOf(HWND window) {
    return reinterpret_cast<TForm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}


}  // namespace

HICON LoadProgramIcon(int size) {
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, size, size, 0));
}

// Puts the buttons and the fonts at the form's current DPI.
void Layout(TForm& form) {
    TForm::Native& native = form.native();
    native.DropFonts();
    if (native.Icon != nullptr) DestroyIcon(native.Icon);
    native.Icon = LoadProgramIcon(Scale(32, native.Dpi));
    for (TButton* button : native.Buttons) {
        TControl::Native& b = button->native();
        const RECT area = DeviceRect(ClientBounds(b), native.Dpi);
        SetWindowPos(b.Window, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        const TFontDef& font = InheritedFont(*b.Def, form.Definition());
        SendMessageW(b.Window, WM_SETFONT, reinterpret_cast<WPARAM>(native.Font(font.Height, font.Bold)), FALSE);
    }
    InvalidateRect(native.Window, nullptr, TRUE);
}

// Gives the window the size whose client area, below the menu bar, is the
// definition's at the current DPI. A menu bar that wraps onto a second line
// is only known once it is there, so the height is checked afterwards.
void FitClientArea(TForm& form) {
    TForm::Native& native = form.native();
    const TFormDef& def = form.Definition();
    HWND window = native.Window;
    const int width = Scale(def.ClientWidth, native.Dpi);
    const int height = Scale(def.ClientHeight, native.Dpi);
    const RECT outer = win32::OuterRect({0, 0, width, height}, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)),
                                        static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)),
                                        native.Menu != nullptr, native.Dpi);
    int outerWidth = outer.right - outer.left;
    int outerHeight = outer.bottom - outer.top;
    for (int attempt = 0; attempt < 3; ++attempt) {
        SetWindowPos(window, nullptr, 0, 0, outerWidth, outerHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT client;
        GetClientRect(window, &client);
        if (client.right == width && client.bottom == height) break;
        outerWidth += width - client.right;
        outerHeight += height - client.bottom;
    }
}

void Relayout(TForm& form, UINT dpi) {
    form.native().Dpi = dpi;
    Layout(form);
    FitClientArea(form);
}

LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return DefWindowProcW(window, message, wParam, lParam);
    }
    TForm* form = FormOf(window);
    if (form == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    TForm::Native& native = form->native();
    switch (message) {
        case WM_ERASEBKGND: return 1;
        case WM_PAINT:
            Paint(*form);
            if (!native.FirstPaintSeen) {
                native.FirstPaintSeen = true;
                PostMessageW(window, win32::kAfterFirstPaint, 0, 0);
            }
            return 0;
        case WM_COMMAND: {
            const UINT id = LOWORD(wParam);
            if (lParam != 0) {
                if (HIWORD(wParam) != BN_CLICKED) break;
                if (auto found = native.ButtonsById.find(id); found != native.ButtonsById.end()) found->second->Click();
                return 0;
            }
            if (HIWORD(wParam) == 0) {
                if (auto found = native.ItemsById.find(id); found != native.ItemsById.end()) found->second->Click();
            }
            // IDOK and IDCANCEL from the dialog manager fall here and do
            // nothing: Enter is handled before it, and no button cancels.
            return 0;
        }
        case DM_GETDEFID:
            if (native.DefaultButton != nullptr) {
                return MAKELRESULT(GetDlgCtrlID(native.DefaultButton->native().Window), DC_HASDEFID);
            }
            return 0;
        case WM_CTLCOLORBTN: return reinterpret_cast<LRESULT>(native.Background);
        case WM_CLOSE:
            if (native.ModalRunning) {
                // The close box of a modal window answers "cancel".
                form->SetModalResult(mrCancel);
                return 0;
            }
            ShowWindow(window, SW_HIDE);
            if (Application != nullptr && Application->MainForm() == form) Application->Terminate();
            return 0;
        case WM_ACTIVATE:
            // A top-level window that is not a dialog forgets its focused child
            // when another window takes over; the button gets it back.
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = GetFocus();
                if (focus != nullptr && IsChild(window, focus)) native.LastFocus = focus;
                return 0;
            }
            if (native.LastFocus != nullptr && IsWindowVisible(native.LastFocus)) {
                SetFocus(native.LastFocus);
                return 0;
            }
            break;
        case WM_DPICHANGED: {
            const auto* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                         suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            Relayout(*form, HIWORD(wParam));
            return 0;
        }
        case WM_ENDSESSION:
            // The session ends: the game ends as "終了" does (framework/session.h).
            if (wParam && Application != nullptr) {
                BeginSessionEnd();
                Application->Terminate();
            }
            return 0;
        case win32::kAfterFirstPaint:
            if (Application != nullptr && Application->MainForm() == form) win32::RunAfterFirstPaint();
            return 0;
        default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

constexpr WNDPROC FormProc = win32::GuardedWindowProc<HandleMessage>;

void RegisterFormClass() {
    static bool registered = false;
    if (registered) return;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = FormProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kFormClass;
    RegisterClassExW(&windowClass);
    registered = true;
}

}  // namespace win32
}  // namespace fw
