// The application object on Win32: the message loops, the modal state of
// the other windows and the error report.
#include "framework/win32/native.h"
#include "framework/session.h"

#include <cstdio>
#include <cwchar>

namespace fw {

namespace {

std::function<void()>& AfterFirstPaintTask() {
    static std::function<void()> task;
    return task;
}

}  // namespace

namespace win32 {

void RunAfterFirstPaint() {
    std::function<void()> task = std::move(AfterFirstPaintTask());
    AfterFirstPaintTask() = nullptr;
    if (task) Guarded(task);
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

void RunModalLoop(const std::function<bool()>& done, const std::function<bool(const MSG&)>& keep) {
    MSG message;
    while (!done()) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            // The program is ending: the outer loop must see that too.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (got == -1) break;
        if (keep && !keep(message)) continue;
        DispatchOne(message);
    }
}

}  // namespace win32

TApplication::TApplication(int& argc, char** argv)
    : argc_(argc), argv_(argv), native_(std::make_unique<Native>()) {
    Application = this;
}

TApplication::~TApplication() {
    // Windows belong to the application and go with it, the main window last.
    while (!forms_.empty()) forms_.pop_back();
    if (Application == this) Application = nullptr;
}

void TApplication::Initialize() {
    // The manifest declares per-monitor awareness; this covers a copy started
    // without it. Windows before 10 lack the call and scale the window as a whole.
    using SetContextFn = BOOL(WINAPI*)(HANDLE);
    const auto setContext = reinterpret_cast<SetContextFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext")));
    if (setContext != nullptr) setContext(reinterpret_cast<HANDLE>(-4));  // per monitor, version 2
    win32::RegisterFormClass();
}

void TApplication::Title(const std::string& title) { title_ = title; }

void TApplication::AfterFirstPaint(std::function<void()> task) {
    native_->AfterFirstPaint = task;
    AfterFirstPaintTask() = std::move(task);
}

void TApplication::Run() {
    TForm* main = MainForm();
    if (main == nullptr) return;
    main->Show();
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) win32::DispatchOne(message);
}

void TApplication::Terminate() { PostQuitMessage(0); }

void TApplication::PaintWhileWaiting() {
    ThrowIfSessionEnding();
    // Sent messages (the end of the session among them) are handled inside
    // PeekMessageW whatever the filter; of the posted ones only paints are taken.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT)) DispatchMessageW(&message);
    ThrowIfSessionEnding();
}

void TApplication::ShowException(const std::string& message) {
    const std::wstring text = win32::Wide(ErrorReportText(message));
    const win32::BoxControls look;
    MessageBoxW(win32::BoxOwner(), text.c_str(), win32::Wide(title_).c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace fw
