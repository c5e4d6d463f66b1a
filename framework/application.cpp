// The toolkit-independent part of the application object.
#include "framework/application.h"

#include "ini/cp932.h"

namespace fw {

TApplication* Application = nullptr;

std::string ErrorReportText(const std::string& message) {
    std::string text = message;
    const std::string bytes = Utf8ToCp932(message);
    if (!bytes.empty() && static_cast<unsigned char>(bytes.back()) > static_cast<unsigned char>('.')) {
        text += '.';
    }
    return text;
}

TButtonKeys& ButtonKeys() {
    if (Application != nullptr) return Application->ButtonKeys();
    static TButtonKeys withoutApplication(SystemSteadyMs);
    return withoutApplication;
}

void TApplication::Adopt(std::unique_ptr<TForm> form) { forms_.push_back(std::move(form)); }

void TApplication::ShowException(const std::exception& error) { ShowException(std::string(error.what())); }

}  // namespace fw
