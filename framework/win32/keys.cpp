// The keyboard of the program's windows on Win32, which every message loop
// runs through: Tab between buttons, Enter for the default or focused button,
// a held key pressing only once, and every key handed to the form layer first.
#include "framework/win32/native.h"

#include <cwchar>

namespace fw {
namespace {

// The program's windows that take Tab, Enter and Escape as a dialog does.
bool TakesDialogKeys(HWND root) {
    wchar_t name[64] = {};
    GetClassNameW(root, name, 64);
    return std::wcscmp(name, win32::kFormClass) == 0 || std::wcscmp(name, win32::kInputBoxClass) == 0;
}

win32::FormWindow* FormOfRoot(HWND root) {
    wchar_t name[64] = {};
    GetClassNameW(root, name, 64);
    if (std::wcscmp(name, win32::kFormClass) != 0) return nullptr;
    return reinterpret_cast<win32::FormWindow*>(GetWindowLongPtrW(root, GWLP_USERDATA));
}

// Enter presses the form's default button wherever the focus is, and else the
// button that has the focus.
void PressEnter(win32::FormWindow& form) {
    win32::Control* button = form.DefaultButton;
    if (button == nullptr || !button->Visible() || !IsWindowEnabled(button->Window)) {
        // No default button to press: the focused one is pressed.
        button = nullptr;
        for (win32::Control* candidate : form.Buttons) {
            if (candidate->Window == GetFocus() && candidate->Visible()) button = candidate;
        }
    }
    if (button != nullptr && button->Clicked) button->Clicked();
}

}  // namespace

namespace win32 {

void DispatchOne(MSG& message) {
    HWND root = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    // The form layer hears of every key of a form's window first.
    if (root != nullptr && (message.message == WM_KEYDOWN || message.message == WM_KEYUP)) {
        win32::FormWindow* form = FormOfRoot(root);
        if (form != nullptr && form->KeyEvent) {
            const bool press = message.message == WM_KEYDOWN;
            form->KeyEvent({.Key = static_cast<int>(message.wParam),
                            .PushesButton = message.wParam == VK_SPACE || message.wParam == VK_RETURN,
                            .Press = press,
                            .AutoRepeat = press && (message.lParam & (1L << 30)) != 0});
        }
    }
    if (root != nullptr && message.message == WM_KEYDOWN && message.wParam == VK_RETURN) {
        if (win32::FormWindow* form = FormOfRoot(root)) {
            // A held Enter is one press: its auto-repeat (bit 30, the key was
            // already down) presses nothing more.
            if ((message.lParam & (1L << 30)) == 0) PressEnter(*form);
            return;
        }
        if ((message.lParam & (1L << 30)) != 0 && TakesDialogKeys(root)) return;
    }
    if (root != nullptr && TakesDialogKeys(root) && IsDialogMessageW(root, &message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

}  // namespace win32
}  // namespace fw
