// The input box and the message box on Win32. The input box is a window of
// its own with the dialog manager's keys: Enter is "OK", Escape "キャンセル".
#include "framework/dialogs.h"

#include "framework/win32/native.h"

#include <vector>

#include <set>

namespace fw {

namespace {

// Asks for one line of text in a modal window built by hand: InputBox creates the box and its
// controls, disables the thread's other windows and pumps messages until the window procedure sets
// Done. The two sides share one InputState on InputBox's stack, passed in at creation and kept in
// the window's user data. The procedure records the answer and ends the loop, while InputBox
// re-enables the other windows and destroys the box. ShowMessage is separate and hands its text to
// the system's message box.
constexpr int kMaxInputLength = 255;

// The box's layout in design pixels.
constexpr int kClientWidth = 260;
// The buttons end at 83, which leaves 9 pixels below them; the right margin is 260 - 252 = 8.
constexpr int kClientHeight = 92;
constexpr RECT kPrompt{8, 8, 252, 24};
constexpr RECT kEdit{8, 26, 252, 48};
constexpr RECT kOk{96, 58, 171, 83};
constexpr RECT kCancel{177, 58, 252, 83};

// Lives on InputBox's stack, so the window must be destroyed before InputBox returns.
struct InputState {
    HWND Edit = nullptr;
    bool Done = false;
    // Tells "OK" from the other ways out. It stays false for cancel, the close box and a quitting
    // program, and Text is then ignored.
    bool Accepted = false;
    std::wstring Text;
};

LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Stores the InputState given to CreateWindowExW, so that later messages find it. The default
    // handling must still run, or creation would stop here.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return DefWindowProcW(window, message, wParam, lParam);
    }
    auto* state = reinterpret_cast<InputState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Some messages arrive before WM_NCCREATE, when no state is stored yet.
    if (state == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
        case WM_COMMAND:
            // BN_CLICKED is zero, so an IDOK command made by the dialog manager for Enter passes
            // this test just as a click does.
            if (LOWORD(wParam) == IDOK && HIWORD(wParam) == BN_CLICKED) {
                const int length = GetWindowTextLengthW(state->Edit);
                // One character more than the text, for the terminator that GetWindowTextW writes;
                // the resize then cuts it off. "abc" takes a buffer of 4 and ends at size 3.
                state->Text.assign(static_cast<std::size_t>(length) + 1, L'\0');
                state->Text.resize(
                    static_cast<std::size_t>(GetWindowTextW(state->Edit, state->Text.data(), length + 1)));
                state->Accepted = true;
                state->Done = true;
                return 0;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                state->Done = true;
                return 0;
            }
            break;
        // The box is not of the system's dialog class, so it must name its default button itself
        // for Enter to work from the edit.
        case DM_GETDEFID: return MAKELRESULT(IDOK, DC_HASDEFID);
        // The default handling would destroy the window here; InputBox does that after its loop.
        case WM_CLOSE: state->Done = true; return 0;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
            // Gives the labels and buttons the same background as the box. A system brush is not
            // to be deleted.
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

constexpr WNDPROC InputBoxProc = win32::GuardedWindowProc<HandleMessage>;

// Registers once for the program's life, since a second registration under the same name would
// fail.
void RegisterInputBoxClass() {
    static bool registered = false;
    if (registered) return;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = InputBoxProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = win32::kInputBoxClass;
    RegisterClassExW(&windowClass);
    registered = true;
}

// Takes |at| in design pixels. For a child window the menu argument carries the control's id; the
// captions, which need none, pass -1.
HWND Child(HWND parent, const wchar_t* kind, const std::wstring& text, DWORD style, DWORD exStyle, const RECT& at,
           int id, UINT dpi, HFONT font) {
    using win32::Scale;
    HWND child = CreateWindowExW(exStyle, kind, text.c_str(), WS_CHILD | WS_VISIBLE | style, Scale(at.left, dpi),
                                 Scale(at.top, dpi), Scale(at.right - at.left, dpi), Scale(at.bottom - at.top, dpi),
                                 parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                 nullptr);
    // Without this the control would draw in the old system font. The font stays InputBox's to
    // delete.
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return child;
}

// Notes just the windows it disabled itself. One that an outer modal window had already disabled
// is left out, and so stays disabled when this box closes.
BOOL CALLBACK DisableOther(HWND window, LPARAM lParam) {
    auto* state = reinterpret_cast<std::pair<HWND, std::vector<HWND>*>*>(lParam);
    if (window != state->first && IsWindowVisible(window) && IsWindowEnabled(window)) {
        EnableWindow(window, FALSE);
        state->second->push_back(window);
    }
    return TRUE;
}

// The SYS pair carries keys pressed together with Alt, and F10.
bool IsKeyMessage(UINT message) {
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

}  // namespace

// Returns the typed text as UTF-8 after "OK", even when it is empty. Cancelling, a failed creation
// and the program's end all give |defaultText| back.
std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& defaultText) {
    RegisterInputBoxClass();
    InputState state;
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    const DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
    HWND owner = win32::BoxOwner();
    // The size of 10 by 10 is provisional: the pixels per inch are asked of the window, so it must
    // exist, still hidden, before it can be sized.
    HWND box = CreateWindowExW(exStyle, win32::kInputBoxClass, win32::Wide(caption).c_str(), style, 0, 0, 10, 10,
                               owner, nullptr, GetModuleHandleW(nullptr), &state);
    if (box == nullptr) return defaultText;
    const UINT dpi = win32::DpiOf(box);
    HFONT font = win32::MakeFont(-12, false, dpi);

    // Centred on the screen the box opens on.
    const RECT outer = win32::OuterRect({0, 0, win32::Scale(kClientWidth, dpi), win32::Scale(kClientHeight, dpi)},
                                        style, exStyle, false, dpi);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(owner != nullptr ? owner : box, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& work = monitor.rcWork;
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    // Adding the work area's corner keeps this right on any monitor. A box 280 wide on a work area
    // from 1920 to 3840 goes to 1920 + (1920 - 280) / 2 = 2740.
    SetWindowPos(box, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, width, height, SWP_NOZORDER | SWP_NOACTIVATE);

    Child(box, L"STATIC", win32::Wide(prompt), SS_LEFT | SS_NOPREFIX, 0, kPrompt, -1, dpi, font);
    // The edit keeps the input method on, so names can be typed in kana and kanji.
    state.Edit = Child(box, L"EDIT", win32::Wide(defaultText), WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, kEdit,
                       100, dpi, font);
    // Limits what the user enters; a default text set at creation is not cut by it.
    SendMessageW(state.Edit, EM_LIMITTEXT, kMaxInputLength, 0);
    // Tab follows the order of creation: edit, "OK", cancel.
    Child(box, L"BUTTON", L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, 0, kOk, IDOK, dpi, font);
    Child(box, L"BUTTON", win32::Wide("キャンセル"), WS_TABSTOP | BS_PUSHBUTTON, 0, kCancel, IDCANCEL, dpi, font);

    // A keyboard player ends the game on a key that may still be held when
    // the box opens; that key, its auto-repeat and its release belong to the
    // game and stay out of the box. Keys pressed afresh here work as usual.
    std::set<WPARAM> held;
    // 1 to 254 are the virtual key codes; the high bit says that the key is down now.
    for (int key = 1; key < 255; ++key) {
        if ((GetAsyncKeyState(key) & 0x8000) != 0) held.insert(static_cast<WPARAM>(key));
    }

    std::vector<HWND> disabled;
    std::pair<HWND, std::vector<HWND>*> others{box, &disabled};
    EnumThreadWindows(GetCurrentThreadId(), DisableOther, reinterpret_cast<LPARAM>(&others));
    ShowWindow(box, SW_SHOW);
    SetForegroundWindow(box);
    SetFocus(state.Edit);
    // Selects the whole default text, so the first typed character replaces it.
    SendMessageW(state.Edit, EM_SETSEL, 0, -1);

    MSG message;
    while (!state.Done) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            // Posted again because this loop has consumed WM_QUIT and the outer loop needs it to
            // end too.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (got == -1) break;
        // With Enter held at opening, its repeats are dropped and its release is dropped and
        // forgotten, so the next press of Enter reaches the box.
        if (IsKeyMessage(message.message) && held.count(message.wParam) != 0) {
            // Bit 30 says the key was down before this message; on a key-down that means
            // auto-repeat.
            const bool repeat = (message.lParam & (1L << 30)) != 0;
            const bool up = message.message == WM_KEYUP || message.message == WM_SYSKEYUP;
            // A press that is not a repeat shows that the release was missed, so the key counts as
            // fresh and this press goes through.
            if (up || !repeat) held.erase(message.wParam);
            if (up || repeat) continue;
        }
        win32::DispatchOne(message);
    }
    // Enabled before the box goes, so that the owner can take the activation back.
    for (HWND other : disabled) EnableWindow(other, TRUE);
    DestroyWindow(box);
    // Deleted after the box, whose controls were drawing with it.
    DeleteObject(font);
    if (!state.Accepted) return defaultText;
    return win32::Utf8(state.Text);
}

// The title is empty while there is no Application.
void ShowMessage(const std::string& text) {
    const std::string title = Application != nullptr ? Application->Title() : std::string();
    MessageBoxW(win32::BoxOwner(), win32::Wide(text).c_str(), win32::Wide(title).c_str(), MB_OK);
}

}  // namespace fw
