/*
 * Asks the system for the running program's path: the module file name on Windows, /proc/self/exe
 * elsewhere.
 */
#include "scores/executable_path.h"

#ifdef _WIN32
#include "text/utf.h"

#include <windows.h>
#else
#include <errno.h>
#include <filesystem>
#endif

#include <vector>

namespace scores {

#ifdef _WIN32
std::string ExecutablePath() {
    // The path may exceed MAX_PATH; the buffer grows until the whole path fits.
    std::vector<wchar_t> wide(MAX_PATH);
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, wide.data(), static_cast<DWORD>(wide.size()));
        if (n == 0) return {};
        // A cut path returns the full buffer size, so 260 of 260 means retry with 520.
        if (n < wide.size()) {
            wide.resize(n);
            break;
        }
        wide.resize(wide.size() * 2);
    }
    return text::Utf8FromWide(std::wstring_view(wide.data(), wide.size()));
}
#else
std::string ExecutablePath() {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) return path.string();
    // Fallback when the link cannot be read: the name used at start, possibly relative.
    return program_invocation_name;
}
#endif

}  // namespace scores
