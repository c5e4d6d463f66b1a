// The application's native part on Win32: the message loops, the modal state
// of the other windows, the error report and text measured for the form layer.
#include "framework/win32/native.h"
#include "framework/win32/toolkit.h"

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
    std::unique_ptr<NativeWindow> MakeWindow(const TFormDef& def) override {
        return std::make_unique<FormWindow>(def);
    }
    void Run(NativeWindow& main) override;
    void Quit() override { PostQuitMessage(0); }
    void PaintWhileWaiting() override;
    void ShowError(const std::string& title, const std::string& text) override;
    // Measured in the fonts the labels are measured in: the boxes measure
    // their text before they have a window.
    TSize TextExtent(const TFontDef& font, const std::string& text) override;
};

// The one that runs; the main window's first paint reaches its task through it.
Win32Application* running = nullptr;

}  // namespace

void RunAfterFirstPaint() {
    if (running == nullptr || !running->FirstPaint) return;
    std::function<void()> task = std::move(running->FirstPaint);
    running->FirstPaint = nullptr;
    task();
}

HWND BoxOwner() {
    HWND active = GetActiveWindow();
    if (active != nullptr && IsWindowEnabled(active)) return active;
    if (Application != nullptr && Application->MainForm() != nullptr) {
        HWND main = WindowOf(*Application->MainForm());
        if (IsWindowVisible(main)) return main;
    }
    return nullptr;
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
}

void Win32Application::Run(NativeWindow& /*main*/) {
    running = this;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchOne(message);
    running = nullptr;
}

void Win32Application::PaintWhileWaiting() {
    // Sent messages (the end of the session among them) are handled inside
    // PeekMessageW whatever the filter; of the posted ones only paints are taken.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT)) DispatchMessageW(&message);
}

void Win32Application::ShowError(const std::string& title, const std::string& text) {
    const BoxControls look;
    MessageBoxW(BoxOwner(), Wide(text).c_str(), Wide(title).c_str(), MB_OK | MB_ICONERROR);
}

TSize Win32Application::TextExtent(const TFontDef& font, const std::string& text) {
    const SIZE size = TextSize(DesignFont(font.Height, font.Bold), Wide(text));
    return {static_cast<int>(size.cx), static_cast<int>(size.cy)};
}

}  // namespace

std::unique_ptr<NativeApplication> NativeToolkit() { return std::make_unique<Win32Application>(); }

}  // namespace win32
}  // namespace fw
