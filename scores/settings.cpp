#include "scores/settings.h"

#include <utility>

namespace scores {

std::string SettingsPathFor(std::string_view executablePath) {
    // Windows takes a backslash and "/" alike between folders; elsewhere a
    // backslash is an ordinary character of a file name.
#ifdef _WIN32
    constexpr std::string_view kSeparators = "/\\";
#else
    constexpr std::string_view kSeparators = "/";
#endif
    std::string_view stem = executablePath;
    const auto nameStart = executablePath.find_last_of(kSeparators) + 1;  // 0 when there is no folder
    const auto dot = executablePath.rfind('.');
    if (dot != std::string_view::npos && dot >= nameStart) stem = executablePath.substr(0, dot);
    return std::string(stem) + ".ini";
}

ini::TIniFile OpenSettingsFile(const std::string& path, ini::LockWait whileWaiting) {
    return ini::TIniFile(path, std::move(whileWaiting));
}

std::int32_t ReadBackgroundNo(const std::string& path) { return OpenSettingsFile(path).ReadInteger("Color", "Num", 0); }

void WriteBackgroundNo(const std::string& path, std::int32_t number, const ini::LockWait& whileWaiting) {
    OpenSettingsFile(path, whileWaiting).WriteInteger("Color", "Num", number);
}

}  // namespace scores
