// The application object: its windows, the message loop and the error report
// over the toolkit's native part.
#include "framework/application.h"

#include "ini/cp932.h"

#include <cstdio>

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

TApplication::TApplication(int& argc, char** argv, std::unique_ptr<NativeApplication> toolkit, TSteadyClock clock)
    : argc_(argc), argv_(argv), outer_(Application), native_(std::move(toolkit)), clock_(std::move(clock)) {
    Application = this;
    native_->EndRequested = [this] { EndRequested(); };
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

void TApplication::Run() {
    TForm* main = MainForm();
    if (main == nullptr) return;
    main->Show();
    native_->Run(main->native());
}

void TApplication::Terminate() { native_->Quit(); }

// Every message loop ends, a modal box's included; the box's caller learns
// of the end from ShowModal, which throws SessionEnded.
void TApplication::EndRequested() {
    ending_ = true;
    native_->Quit();
}

void TApplication::ThrowIfEnding() const {
    if (ending_) throw SessionEnded{};
}

void TApplication::PaintWhileWaiting() {
    if (Application == nullptr) return;
    Application->ThrowIfEnding();
    Application->native_->PaintWhileWaiting();
    Application->ThrowIfEnding();
}

void TApplication::ShowException(const std::exception& error) noexcept { ShowException(error.what()); }

void TApplication::ShowException(const char* message) noexcept {
    try {
        TForm* owner = nullptr;
        for (const auto& form : forms_) {
            if (form->IsModalShowing()) owner = form.get();
        }
        if (owner == nullptr) owner = MainForm();
        native_->ShowError(title_, ErrorReportText(message), owner != nullptr ? &owner->native() : nullptr);
    } catch (...) {
        // The report needs memory, a text conversion and a window; this needs
        // none of them. Plain writes, as the printf family would bring a
        // formatting library of its own into the Windows exe.
        std::fputs("pomuriko: ", stderr);
        std::fputs(message, stderr);
        std::fputc('\n', stderr);
        std::fflush(stderr);
    }
}

}  // namespace fw
