// The application object on Win32: the message loop and the keyboard rules
// every loop shares, the error report and where the program's file lies.
#include "framework/win32/native.h"
#include "framework/session.h"

#include <commctrl.h>

#include <cstdio>
#include <cwchar>

namespace fw {

namespace {

std::function<void()>& AfterFirstPaintTask() {
    static std::function<void()> task;
    return task;
}

// The program's windows that take Tab, Enter and Escape as a dialog does.
bool TakesDialogKeys(HWND root) {
    wchar_t name[64] = {};
    GetClassNameW(root, name, 64);
    return std::wcscmp(name, win32::kFormClass) == 0 || std::wcscmp(name, win32::kInputBoxClass) == 0;
}

TForm* FormOfRoot(HWND root) {
    wchar_t name[64] = {};
    GetClassNameW(root, name, 64);
    if (std::wcscmp(name, win32::kFormClass) != 0) return nullptr;
    return reinterpret_cast<TForm*>(GetWindowLongPtrW(root, GWLP_USERDATA));
}

// Enter presses the form's default button wherever the focus is, and else the
// button that has the focus.
void PressEnter(TForm& form) {
    TForm::Native& native = form.native();
    if (native.DefaultButton != nullptr && native.DefaultButton->Visible() &&
        IsWindowEnabled(native.DefaultButton->native().Window)) {
        native.DefaultButton->Click();
        return;
    }
    HWND focus = GetFocus();
    for (TButton* button : native.Buttons) {
        if (button->native().Window == focus && button->Visible()) {
            button->Click();
            return;
        }
    }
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
        HWND main = Application->MainForm()->native().Window;
        if (IsWindowVisible(main)) return main;
    }
    return nullptr;
}

void DispatchOne(MSG& message) {
    HWND root = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (root != nullptr && message.message == WM_KEYDOWN && message.wParam == VK_RETURN) {
        if (TForm* form = FormOfRoot(root)) {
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
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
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
    MessageBoxW(win32::BoxOwner(), text.c_str(), win32::Wide(title_).c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace fw
