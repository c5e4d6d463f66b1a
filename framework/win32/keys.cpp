// The keyboard of the program's windows on Win32, which every message loop
// runs through: every key of a form's window is handed to the form layer
// first, which pushes the buttons for Space, Enter and Escape, and goes on to
// the control only where the form layer lets it; Tab moves between the
// controls as in a dialog.
#include "framework/win32/native.h"

#include <imm.h>

#include <cwchar>
#include <set>
#include <utility>

namespace fw {
namespace {

win32::FormWindow* FormOfRoot(HWND root) {
    wchar_t name[64] = {};
    GetClassNameW(root, name, 64);
    if (std::wcscmp(name, win32::kFormClass) != 0) return nullptr;
    return reinterpret_cast<win32::FormWindow*>(GetWindowLongPtrW(root, GWLP_USERDATA));
}

// The keys this program saw go down and not yet come up, and the keys that
// were held down when the last modal window began.
std::set<WPARAM> keysDown;
std::set<WPARAM> keysHeldAtModal;

// Where a key message stands in the life of its key, noting the key going
// down or coming up. Windows marks a press of a key that was already down
// (bit 30); that is auto-repeat only for a key that is really held, since a
// key whose release never reached the program (a key that another program
// maps on the fly and takes away again, say) comes marked as well.
TKeyPhase NoteKey(const MSG& message, WPARAM key) {
    if (message.message == WM_KEYUP) {
        keysDown.erase(key);
        keysHeldAtModal.erase(key);
        return TKeyPhase::Release;
    }
    const bool wasDown = (message.lParam & (1L << 30)) != 0;
    const bool held = keysDown.contains(key) || keysHeldAtModal.contains(key);
    keysDown.insert(key);
    return wasDown && held ? TKeyPhase::Repeat : TKeyPhase::Press;
}

// A key that an input method takes comes as VK_PROCESSKEY; whether it is held
// goes by the key the player pressed.
WPARAM KeyOf(const MSG& message) {
    if (message.wParam != VK_PROCESSKEY) return message.wParam;
    const UINT key = ImmGetVirtualKey(message.hwnd);
    return key != 0 && key != VK_PROCESSKEY ? key : message.wParam;
}

// The held key whose last step of auto-repeat an input method took; 0 for none.
int inputMethodStep = 0;

}  // namespace

namespace win32 {

int TakeInputMethodStep() { return std::exchange(inputMethodStep, 0); }

void NoteKeysHeldAtModal() {
    keysHeldAtModal.clear();
    for (int key = 1; key < 255; ++key) {
        if ((GetAsyncKeyState(key) & 0x8000) != 0) keysHeldAtModal.insert(static_cast<WPARAM>(key));
    }
}

void DispatchOne(MSG& message) {
    const bool isKey = message.message == WM_KEYDOWN || message.message == WM_KEYUP;
    const WPARAM key = isKey ? KeyOf(message) : 0;
    const TKeyPhase phase = isKey ? NoteKey(message, key) : TKeyPhase::Press;
    const bool toInputMethod = isKey && message.wParam == VK_PROCESSKEY;
    if (message.message == WM_KEYDOWN) {
        inputMethodStep = toInputMethod && phase == TKeyPhase::Repeat ? static_cast<int>(key) : 0;
    }
    HWND root = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    win32::FormWindow* form = root != nullptr ? FormOfRoot(root) : nullptr;
    // A key that the input method took is no key of the form's: what the
    // input method commits for it goes to the form layer instead (edit.cpp).
    if (isKey && form != nullptr && !toInputMethod) {
        if (form->KeyEvent) {
            const TKeyEvent event{.Key = static_cast<int>(key),
                                  .PushesButton = key == VK_SPACE || key == VK_RETURN,
                                  .Enter = key == VK_RETURN,
                                  .Escape = key == VK_ESCAPE,
                                  .Phase = phase};
            if (!form->KeyEvent(event)) return;
        }
        // Enter and Escape that the form layer lets through go to the control
        // alone: the dialog manager would press a button for them.
        if (key == VK_RETURN || key == VK_ESCAPE) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
            return;
        }
    }
    if (form != nullptr && IsDialogMessageW(root, &message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

}  // namespace win32
}  // namespace fw
