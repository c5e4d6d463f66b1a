// The push buttons of a form on Win32: BUTTON windows that the form draws
// with the look of Windows 10 and 11's push button (framework/pushbutton.h),
// so the game's window needs no version of the common controls library and
// starts without loading one.
#include "framework/pushbutton.h"
#include "framework/win32/native.h"

#include <imm.h>

#include <algorithm>

namespace fw::win32 {
namespace {

// The system's window procedure of every BUTTON window.
WNDPROC systemButtonProc = nullptr;

Control* ButtonOf(HWND window) { return reinterpret_cast<Control*>(GetWindowLongPtrW(window, GWLP_USERDATA)); }

// Whether the form layer lets a press of the mouse reach |button|.
bool MouseDownPasses(Control* button) {
    if (button == nullptr) return true;
    const FormWindow& form = button->Form();
    return !form.ButtonMouseDown || form.ButtonMouseDown();
}

// The system's push button, with changes for a button the form draws: it
// lights up under the pointer, a quick second click is a click like the first
// (a drawn button would report a double click instead), a press of the mouse
// that the form layer keeps out never takes the button down, and Space is the
// form layer's alone, which pushes the buttons for the keys.
LRESULT HandleButtonMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Control* button = ButtonOf(window);
    switch (message) {
        // The form layer hears of every press of the mouse on a button first.
        case WM_LBUTTONDOWN:
            if (!MouseDownPasses(button)) return 0;
            break;
        case WM_LBUTTONDBLCLK:
            if (!MouseDownPasses(button)) return 0;
            message = WM_LBUTTONDOWN;
            break;
        case WM_KEYDOWN:
        case WM_KEYUP:
            if (wParam == VK_SPACE) return 0;
            break;
        case WM_MOUSEMOVE:
            if (button != nullptr) button->SetHot(true);
            break;
        case WM_MOUSELEAVE:
            if (button != nullptr) button->SetHot(false);
            break;
        // The whole button is drawn on every paint.
        case WM_ERASEBKGND: return 1;
        default: break;
    }
    return CallWindowProcW(systemButtonProc, window, message, wParam, lParam);
}

constexpr WNDPROC ButtonProc = GuardedWindowProc<HandleButtonMessage>;

// A colour of the look: the theme's where it names one, else its own.
COLORREF Colour(canvas::TColor fixed, TThemeColor theme) {
    switch (theme) {
        case TThemeColor::None: break;
        case TThemeColor::ButtonFace: return GetSysColor(COLOR_BTNFACE);
        case TThemeColor::ButtonText: return GetSysColor(COLOR_BTNTEXT);
        case TThemeColor::Highlight: return GetSysColor(COLOR_HIGHLIGHT);
        case TThemeColor::HighlightText: return GetSysColor(COLOR_HIGHLIGHTTEXT);
        case TThemeColor::GrayText: return GetSysColor(COLOR_GRAYTEXT);
    }
    return static_cast<COLORREF>(fixed);
}

// The player's settings that change how a button is drawn. They are read
// once and again after the player changes them (ForgetPlayerSettings), not
// at every drawing: a hammered button is drawn at every press, and the
// settings change seldom.
struct PlayerSettings {
    bool Known = false;
    bool HighContrast = false;
    bool KeyboardCuesAlways = false;
};
PlayerSettings playerSettings;

const PlayerSettings& Settings() {
    if (!playerSettings.Known) {
        HIGHCONTRASTW contrast{};
        contrast.cbSize = sizeof contrast;
        playerSettings.HighContrast = SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) != FALSE &&
                                      (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
        BOOL always = FALSE;
        playerSettings.KeyboardCuesAlways =
            SystemParametersInfoW(SPI_GETKEYBOARDCUES, 0, &always, 0) != FALSE && always != FALSE;
        playerSettings.Known = true;
    }
    return playerSettings;
}

}  // namespace

void ForgetPlayerSettings() { playerSettings.Known = false; }

void Control::SetHot(bool hot) {
    if (hot_ == hot) return;
    hot_ = hot;
    if (window_ == nullptr) return;
    if (hot) {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, window_, 0};
        TrackMouseEvent(&track);
    }
    InvalidateRect(window_, nullptr, FALSE);
}

HWND CreateButtonWindow(Control& button) {
    const DWORD style = WS_CHILD | (button.Visible() ? WS_VISIBLE : 0) | WS_TABSTOP | WS_CLIPSIBLINGS | BS_OWNERDRAW;
    HWND window = CreateWindowExW(0, L"BUTTON", button.Text().c_str(), style, 0, 0, 0, 0, button.Form().Window(),
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(button.Id())),
                                  GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) return nullptr;
    // A button needs no input method; with one, Space would be its text.
    ImmAssociateContextEx(window, nullptr, 0);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&button));
    const auto system = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ButtonProc)));
    if (systemButtonProc == nullptr) systemButtonProc = system;
    return window;
}

void FormWindow::DrawButton(const DRAWITEMSTRUCT& item) {
    const Control* button = ButtonOf(item.hwndItem);
    if (item.CtlType != ODT_BUTTON || button == nullptr) return;
    const LONG width = item.rcItem.right - item.rcItem.left;
    const LONG height = item.rcItem.bottom - item.rcItem.top;
    if (width <= 0 || height <= 0) return;
    const auto uiState = static_cast<UINT>(SendMessageW(item.hwndItem, WM_QUERYUISTATE, 0, 0));
    const TPushButtonLook look = PushButtonLook({.Pressed = (item.itemState & ODS_SELECTED) != 0,
                                                 .Hot = button->Hot(),
                                                 .Focused = (item.itemState & ODS_FOCUS) != 0,
                                                 .Default = IsDefault(*button),
                                                 .Disabled = (item.itemState & ODS_DISABLED) != 0,
                                                 .KeyboardCues = (uiState & UISF_HIDEFOCUS) == 0 || Settings().KeyboardCuesAlways,
                                                 .HighContrast = Settings().HighContrast});
    const COLORREF faceColour = Colour(look.Face, look.ThemeFace);
    // Drawn off-screen and copied in one go, so a press never flickers.
    HDC dc = CreateCompatibleDC(item.hDC);
    HBITMAP frame = CreateCompatibleBitmap(item.hDC, width, height);
    HGDIOBJ oldFrame = SelectObject(dc, frame);
    RECT area{0, 0, width, height};
    Fill(dc, area, Colour(look.Border, look.ThemeBorder));
    const int borderWidth = std::max(1, Scale(look.BorderWidth, dpi_));
    RECT face = area;
    InflateRect(&face, -borderWidth, -borderWidth);
    Fill(dc, face, faceColour);

    // A button's Text follows its caption (SetCaption).
    const std::wstring& caption = button->Text();
    HGDIOBJ oldFont = SelectObject(dc, Font(button->Font().Height, button->Font().Bold));
    SetBkMode(dc, TRANSPARENT);
    const COLORREF textColour = Colour(look.Text, look.ThemeText);
    SetTextColor(dc, textColour);
    // One line in the middle, cut at the border; & marks a mnemonic, as on the system's button.
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &face,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | ((uiState & UISF_HIDEACCEL) != 0 ? DT_HIDEPREFIX : 0));
    SelectObject(dc, oldFont);
    if (look.FocusFrame) {
        RECT focus = area;
        const int inset = Scale(kFocusFrameInset, dpi_);
        InflateRect(&focus, -inset, -inset);
        // The dotted frame in the text's colour, so that a theme's shows it too.
        SetTextColor(dc, textColour);
        SetBkColor(dc, faceColour);
        DrawFocusRect(dc, &focus);
    }
    BitBlt(item.hDC, item.rcItem.left, item.rcItem.top, width, height, dc, 0, 0, SRCCOPY);
    SelectObject(dc, oldFrame);
    DeleteObject(frame);
    DeleteDC(dc);
}

}  // namespace fw::win32
