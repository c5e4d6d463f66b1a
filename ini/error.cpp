#include "ini/error.h"

namespace ini {

std::string FormatMessage(const std::string& pattern, const std::string& argument) {
    std::string text = pattern;
    const auto at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, argument);
    return text;
}

}  // namespace ini
