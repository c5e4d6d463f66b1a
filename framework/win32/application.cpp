// The application's native part on Win32: the message loops, the modal state
// of the other windows, the error report and text measured for the form layer.
#include "framework/win32/native.h"
#include "framework/win32/toolkit.h"

#include <atomic>
#include <utility>

namespace fw {

namespace win32 {

namespace {

// The application's native part on Win32: the message loop runs through
// DispatchOne, the end is a quit message.
class Win32Application : public NativeApplication {
public:
    void Start(int& argc, char** argv) override;
    void SetTitle(const std::string& /*title*/) override {}
    std::unique_ptr<NativeWindow> MakeWindow(const TFormDef& def, NativeWindow* owner) override {
        return std::make_unique<FormWindow>(def, static_cast<FormWindow*>(owner), *this);
    }
    void Run(NativeWindow& main) override;
    void Quit() override { PostQuitMessage(0); }
    void PaintWhileWaiting() override;
    void ShowError(const std::string& title, const std::string& text, NativeWindow* owner) override;
    // Measured in the fonts the labels are measured in: the boxes measure
    // their text before they have a window.
    TSize TextExtent(const TFontDef& font, const std::string& text) override;
};

// The main window while the message loop runs, for the console's end.
std::atomic<HWND> mainWindow{nullptr};

// The console the program was started from closes, or its user logs off or
// shuts down: the main window is told, and the game ends from its message
// loop. This runs on a thread of its own, and the system ends the process
// once it returns, so it waits for that end.
BOOL WINAPI OnConsoleEnd(DWORD event) {
    HWND main = mainWindow.load();
    if (main == nullptr) return FALSE;
    PostMessageW(main, kEndRequested, 0, 0);
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) Sleep(INFINITE);
    return TRUE;
}

}  // namespace

HWND BoxOwner(NativeWindow* owner) {
    HWND active = GetActiveWindow();
    if (active != nullptr && IsWindowEnabled(active)) return active;
    HWND shown = owner != nullptr ? static_cast<FormWindow*>(owner)->Window() : nullptr;
    return shown != nullptr && IsWindowVisible(shown) ? shown : nullptr;
}

namespace {

BOOL CALLBACK DisableOther(HWND window, LPARAM lParam) {
    auto* state = reinterpret_cast<std::pair<HWND, std::vector<HWND>*>*>(lParam);
    if (window != state->first && IsWindowVisible(window) && IsWindowEnabled(window)) {
        EnableWindow(window, FALSE);
        state->second->push_back(window);
    }
    return TRUE;
}

}  // namespace

std::vector<HWND> DisableOtherWindows(HWND modal) {
    std::vector<HWND> disabled;
    std::pair<HWND, std::vector<HWND>*> state{modal, &disabled};
    EnumThreadWindows(GetCurrentThreadId(), DisableOther, reinterpret_cast<LPARAM>(&state));
    return disabled;
}

void EnableWindows(const std::vector<HWND>& windows) {
    for (HWND window : windows) EnableWindow(window, TRUE);
}

void RunModalLoop(const std::function<bool()>& done) {
    MSG message;
    while (!done()) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            // The program is ending: the outer loop must see that too.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (got == -1) break;
        DispatchOne(message);
    }
}

}  // namespace win32

namespace win32 {
namespace {

void Win32Application::Start(int& /*argc*/, char** /*argv*/) {
    // The manifest declares per-monitor awareness; this covers a copy started
    // without it. Windows before 10 lack the call and scale the window as a whole.
    using SetContextFn = BOOL(WINAPI*)(HANDLE);
    const auto setContext = reinterpret_cast<SetContextFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext")));
    if (setContext != nullptr) setContext(reinterpret_cast<HANDLE>(-4));  // per monitor, version 2
    RegisterFormClass();
    SetConsoleCtrlHandler(OnConsoleEnd, TRUE);
}

void Win32Application::Run(NativeWindow& main) {
    mainWindow.store(static_cast<FormWindow&>(main).Window());
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchOne(message);
    mainWindow.store(nullptr);
}

void Win32Application::PaintWhileWaiting() {
    // Sent messages (the end of the session among them) are handled inside
    // PeekMessageW whatever the filter; of the posted ones only paints are taken.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT)) DispatchMessageW(&message);
}

void Win32Application::ShowError(const std::string& title, const std::string& text, NativeWindow* owner) {
    const BoxControls look;
    MessageBoxW(BoxOwner(owner), Wide(text).c_str(), Wide(title).c_str(), MB_OK | MB_ICONERROR);
}

TSize Win32Application::TextExtent(const TFontDef& font, const std::string& text) {
    const SIZE size = TextSize(DesignFont(font.Height, font.Bold), Wide(text));
    return {static_cast<int>(size.cx), static_cast<int>(size.cy)};
}

}  // namespace

std::unique_ptr<NativeApplication> NativeToolkit() { return std::make_unique<Win32Application>(); }

}  // namespace win32
}  // namespace fw
