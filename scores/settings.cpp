#include "scores/settings.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace scores {
namespace {

std::string& PathOverride() {
    static std::string path;
    return path;
}

std::string ExecutablePath() {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) return path.string();
    // Without /proc the name the program was started by is the best guess.
    return program_invocation_name;
}

}  // namespace

std::string SettingsPathFor(std::string_view executablePath) {
    std::string_view stem = executablePath;
    const auto nameStart = executablePath.rfind('/') + 1;  // 0 when there is no folder
    const auto dot = executablePath.rfind('.');
    if (dot != std::string_view::npos && dot >= nameStart) stem = executablePath.substr(0, dot);
    return std::string(stem) + ".ini";
}

std::string SettingsPath() {
    if (!PathOverride().empty()) return PathOverride();
    return SettingsPathFor(ExecutablePath());
}

void UseSettingsPath(std::string path) { PathOverride() = std::move(path); }

fw::TIniFile OpenSettingsFile() { return fw::TIniFile(SettingsPath()); }

std::int32_t ReadBackgroundNo() { return OpenSettingsFile().ReadInteger("Color", "Num", 0); }

void WriteBackgroundNo(std::int32_t number) { OpenSettingsFile().WriteInteger("Color", "Num", number); }

}  // namespace scores
