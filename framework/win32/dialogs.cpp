// The input box and the message box on Win32. The input box is a window of
// its own with the dialog manager's keys: Enter is "OK", Escape "キャンセル".
// Both are made of the system's own controls, in the look of the version 6
// common controls, which are loaded when the first box opens.
#include "framework/keys.h"
#include "framework/layout.h"
#include "framework/namefield.h"
#include "framework/win32/native.h"

#include <commctrl.h>

#include <set>
#include <vector>

namespace fw {

namespace win32 {

namespace {

// The activation context of the boxes' manifest, made once; null where the
// program carries none.
HANDLE BoxesContext() {
    static HANDLE context = [] {
        HMODULE program = GetModuleHandleW(nullptr);
        if (FindResourceW(program, MAKEINTRESOURCEW(kBoxesManifestId), MAKEINTRESOURCEW(24)) == nullptr) {
            return HANDLE(nullptr);
        }
        wchar_t path[MAX_PATH] = {};
        GetModuleFileNameW(program, path, MAX_PATH);
        ACTCTXW request{};
        request.cbSize = sizeof request;
        request.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
        request.hModule = program;
        request.lpSource = path;
        request.lpResourceName = MAKEINTRESOURCEW(kBoxesManifestId);
        HANDLE made = CreateActCtxW(&request);
        if (made == INVALID_HANDLE_VALUE) return HANDLE(nullptr);
        // The library of that version, with its controls registered, for the
        // rest of the program's life.
        ULONG_PTR cookie = 0;
        if (ActivateActCtx(made, &cookie)) {
            using InitFn = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
            if (HMODULE controls = LoadLibraryW(L"comctl32.dll")) {
                const auto init = reinterpret_cast<InitFn>(
                    reinterpret_cast<void*>(GetProcAddress(controls, "InitCommonControlsEx")));
                const INITCOMMONCONTROLSEX classes{sizeof classes, ICC_STANDARD_CLASSES};
                if (init != nullptr) init(&classes);
            }
            DeactivateActCtx(0, cookie);
        }
        return made;
    }();
    return context;
}

}  // namespace

BoxControls::BoxControls() {
    HANDLE context = BoxesContext();
    active_ = context != nullptr && ActivateActCtx(context, &cookie_);
}

BoxControls::~BoxControls() {
    if (active_) DeactivateActCtx(0, cookie_);
}

}  // namespace win32

namespace {

// The box's layout in design pixels. The hint's line under the field is
// free until a character is refused, so the box never changes its size.
constexpr int kClientWidth = 260;
constexpr int kClientHeight = 106;
constexpr RECT kPrompt{8, 8, 252, 24};
constexpr RECT kEdit{8, 26, 252, 48};
constexpr RECT kHint{8, 52, 252, 66};
constexpr RECT kOk{96, 72, 171, 97};
constexpr RECT kCancel{177, 72, 252, 97};
constexpr int kEditId = 100;

struct InputState {
    HWND Edit = nullptr;
    HWND Hint = nullptr;
    bool Done = false;
    bool Accepted = false;
    bool Filtering = false;
    std::wstring Text;
};

std::wstring TextOf(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), length + 1)));
    return text;
}

// The field takes only what the settings file can store (StorableFieldText),
// typed, pasted or committed by an input method alike.
void KeepStorable(InputState& state) {
    if (state.Filtering) return;
    const std::wstring text = TextOf(state.Edit);
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(state.Edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const TFieldText kept =
        StorableFieldText(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()), end);
    if (kept.Refused) ShowWindow(state.Hint, SW_SHOWNA);
    const std::wstring keptText(reinterpret_cast<const wchar_t*>(kept.Text.data()), kept.Text.size());
    if (keptText == text) return;
    state.Filtering = true;
    SetWindowTextW(state.Edit, keptText.c_str());
    SendMessageW(state.Edit, EM_SETSEL, kept.Cursor, kept.Cursor);
    state.Filtering = false;
}

// A key message of the box as the rule of TGameKeysGate sees it. Windows
// marks a press of a key that was already down (bit 30); that is a step of
// auto-repeat only for a key that was really held when the box opened, since
// Wine also marks fresh presses of a key whose release it missed (xdotool's
// remapped keys, say).
TKeyEvent KeyEventOf(const MSG& message, std::set<WPARAM>& heldAtOpen) {
    const bool press = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
    const bool wasDown = (message.lParam & (1L << 30)) != 0;
    const bool held = heldAtOpen.count(message.wParam) != 0;
    if (!press) heldAtOpen.erase(message.wParam);
    return {.Key = static_cast<int>(message.wParam),
            .PushesButton = message.wParam == VK_SPACE || message.wParam == VK_RETURN,
            .Press = press,
            .AutoRepeat = press && wasDown && held,
            .Timestamp = 0};
}

LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return DefWindowProcW(window, message, wParam, lParam);
    }
    auto* state = reinterpret_cast<InputState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (state == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
        case WM_COMMAND:
            if (LOWORD(wParam) == kEditId && HIWORD(wParam) == EN_CHANGE) {
                KeepStorable(*state);
                return 0;
            }
            if (LOWORD(wParam) == IDOK && HIWORD(wParam) == BN_CLICKED) {
                state->Text = TextOf(state->Edit);
                state->Accepted = true;
                state->Done = true;
                return 0;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                state->Done = true;
                return 0;
            }
            break;
        case DM_GETDEFID: return MAKELRESULT(IDOK, DC_HASDEFID);
        case WM_CLOSE: state->Done = true; return 0;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

constexpr WNDPROC InputBoxProc = win32::GuardedWindowProc<HandleMessage>;

void RegisterInputBoxClass() {
    static const bool registered =
        win32::RegisterWindowClass(win32::kInputBoxClass, InputBoxProc, 0, GetSysColorBrush(COLOR_BTNFACE));
    (void)registered;
}

HWND Child(HWND parent, const wchar_t* kind, const std::wstring& text, DWORD style, DWORD exStyle, const RECT& at,
           int id, UINT dpi, HFONT font) {
    using win32::Scale;
    HWND child = CreateWindowExW(exStyle, kind, text.c_str(), WS_CHILD | style, Scale(at.left, dpi),
                                 Scale(at.top, dpi), Scale(at.right - at.left, dpi), Scale(at.bottom - at.top, dpi),
                                 parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                 nullptr);
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return child;
}

bool IsKeyMessage(UINT message) {
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

bool IsClick(UINT message) { return message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK; }

}  // namespace

std::string win32::InputBox(const std::string& caption, const std::string& prompt, const std::string& defaultText,
                            TGameKeysGate& gate) {
    const win32::BoxControls look;
    RegisterInputBoxClass();
    InputState state;
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    const DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
    HWND owner = win32::BoxOwner();
    HWND box = CreateWindowExW(exStyle, win32::kInputBoxClass, win32::Wide(caption).c_str(), style, 0, 0, 10, 10,
                               owner, nullptr, GetModuleHandleW(nullptr), &state);
    if (box == nullptr) return defaultText;
    const UINT dpi = win32::DpiOf(box);
    HFONT font = win32::MakeFont(-12, false, dpi);

    const RECT outer = win32::OuterRect({0, 0, win32::Scale(kClientWidth, dpi), win32::Scale(kClientHeight, dpi)},
                                        style, exStyle, false, dpi);
    const TPoint at = win32::CentredOnMonitor(owner != nullptr ? owner : box, outer);
    SetWindowPos(box, nullptr, at.X, at.Y, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);

    Child(box, L"STATIC", win32::Wide(prompt), WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, kPrompt, -1, dpi, font);
    // The edit keeps the input method on, so names can be typed in kana and kanji.
    state.Edit = Child(box, L"EDIT", win32::Wide(defaultText), WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
                       WS_EX_CLIENTEDGE, kEdit, kEditId, dpi, font);
    SendMessageW(state.Edit, EM_LIMITTEXT, kMaxInputLength, 0);
    state.Hint = Child(box, L"STATIC", win32::Wide(kRefusedHint), SS_LEFT | SS_NOPREFIX, 0, kHint, -1, dpi, font);
    HWND ok = Child(box, L"BUTTON", L"OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, kOk, IDOK, dpi, font);
    HWND cancel = Child(box, L"BUTTON", win32::Wide("キャンセル"), WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, kCancel,
                        IDCANCEL, dpi, font);

    // The presses of the finished game stay out of the box (TGameKeysGate):
    // its keys, and the mouse on the box's buttons.
    std::set<WPARAM> heldAtOpen;
    for (int key = 1; key < 255; ++key) {
        if ((GetAsyncKeyState(key) & 0x8000) != 0) heldAtOpen.insert(static_cast<WPARAM>(key));
    }

    const std::vector<HWND> disabled = win32::DisableOtherWindows(box);
    ShowWindow(box, SW_SHOW);
    SetForegroundWindow(box);
    SetFocus(state.Edit);
    SendMessageW(state.Edit, EM_SETSEL, 0, -1);

    win32::RunModalLoop([&state] { return state.Done; }, [&](const MSG& message) {
        if (IsClick(message.message) && (message.hwnd == ok || message.hwnd == cancel)) return gate.PassClick();
        return !IsKeyMessage(message.message) || gate.Pass(KeyEventOf(message, heldAtOpen));
    });
    win32::EnableWindows(disabled);
    DestroyWindow(box);
    DeleteObject(font);
    if (!state.Accepted) return defaultText;
    return win32::Utf8(state.Text);
}

void win32::ShowMessage(const std::string& title, const std::string& text) {
    const win32::BoxControls look;
    MessageBoxW(win32::BoxOwner(), win32::Wide(text).c_str(), win32::Wide(title).c_str(), MB_OK);
}

}  // namespace fw
