#include "ini/error.h"

#include "i18n/i18n.h"

namespace ini {

std::string FormatMessage(const std::string& pattern, const std::string& argument) {
    const auto at = pattern.find("%s");
    if (at == std::string::npos) return pattern;
    return std::string(pattern, 0, at).append(argument).append(pattern, at + 2);
}

void RaiseWriteError(const std::string& path) { throw Error(FormatMessage(i18n::Tr("%s に書き込めません"), path)); }

}  // namespace ini
