// The application object: its windows, the message loop and the error report
// over the toolkit's native part.
#include "framework/application.h"

#include "framework/native.h"
#include "framework/session.h"
#include "ini/cp932.h"

namespace fw {

TApplication* Application = nullptr;

std::string ErrorReportText(const std::string& message) {
    std::string text = message;
    const std::string bytes = ini::Utf8ToCp932(message);
    if (!bytes.empty() && static_cast<unsigned char>(bytes.back()) > static_cast<unsigned char>('.')) {
        text += '.';
    }
    return text;
}

TButtonKeys& ButtonKeys() {
    if (Application != nullptr) return Application->ButtonKeys();
    static TButtonKeys withoutApplication([] { return std::int64_t{0}; });
    return withoutApplication;
}

TApplication::TApplication(int& argc, char** argv, std::unique_ptr<NativeApplication> toolkit, TSteadyClock clock)
    : argc_(argc), argv_(argv), outer_(Application), native_(std::move(toolkit)), buttonKeys_(std::move(clock)) {
    Application = this;
}

TApplication::~TApplication() {
    // Windows belong to the application and go with it, the main window last.
    while (!forms_.empty()) forms_.pop_back();
    if (Application == this) Application = outer_;
}

void TApplication::Initialize() { native_->Start(argc_, argv_); }

void TApplication::Title(const std::string& title) {
    title_ = title;
    native_->SetTitle(title);
}

void TApplication::Adopt(std::unique_ptr<TForm> form) { forms_.push_back(std::move(form)); }

void TApplication::AfterFirstPaint(std::function<void()> task) {
    native_->FirstPaint = [task = std::move(task)] { Guarded(task); };
}

void TApplication::Run() {
    TForm* main = MainForm();
    if (main == nullptr) return;
    main->Show();
    native_->Run(main->native());
}

// Every message loop ends, a modal box's included; the caller of a box that
// the end of the session closed tells it by SessionEnding().
void TApplication::Terminate() { native_->Quit(); }

void TApplication::PaintWhileWaiting() {
    ThrowIfSessionEnding();
    if (Application != nullptr) Application->native_->PaintWhileWaiting();
    ThrowIfSessionEnding();
}

void TApplication::ShowException(const std::exception& error) { ShowException(std::string(error.what())); }

void TApplication::ShowException(const std::string& message) { native_->ShowError(title_, ErrorReportText(message)); }

}  // namespace fw
