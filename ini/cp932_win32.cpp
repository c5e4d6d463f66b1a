// Code page 932 through the conversions Windows itself uses for its ANSI
// calls, so that the settings file's bytes mean on Windows exactly what the
// profile functions and every ANSI control make of them.
#include "ini/cp932.h"
#include "ini/error.h"
#include "text/utf.h"

#include <windows.h>

#include <string>

namespace ini {
namespace {

constexpr UINT kCp932 = 932;

// Code page 932's bytes as wide characters; a byte sequence the code page
// does not define gives nothing.
std::wstring Widen(std::string_view bytes) {
    if (bytes.empty()) return {};
    const int size = static_cast<int>(bytes.size());
    const int n = ::MultiByteToWideChar(kCp932, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (n <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(kCp932, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), n);
    return wide;
}

// Wide characters as code page 932's bytes, each one it lacks as "?". Without
// WC_NO_BEST_FIT_CHARS Windows would write a look-alike instead ("é" as "e");
// a name is kept or visibly marked, never quietly changed.
std::string Narrow(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    const int n = ::WideCharToMultiByte(kCp932, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr, 0, "?", nullptr);
    if (n <= 0) throw Error("WideCharToMultiByte failed");
    std::string bytes(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(kCp932, WC_NO_BEST_FIT_CHARS, wide.data(), size, bytes.data(), n, "?", nullptr);
    return bytes;
}

}  // namespace

std::string Utf8ToCp932(std::string_view utf8) {
    // Broken UTF-8 becomes U+FFFD here, which code page 932 cannot hold, so it
    // ends as "?" like any other character the code page lacks.
    std::wstring wide = text::WideFromUtf8(utf8);
    // Code page 932 holds nothing beyond the first 65536 code points, so a
    // character written as a surrogate pair becomes one "?", not one for each
    // half as WideCharToMultiByte would make it.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const bool pair = IS_HIGH_SURROGATE(wide[i]) && i + 1 < wide.size() && IS_LOW_SURROGATE(wide[i + 1]);
        wide[kept++] = pair ? L'?' : wide[i];
        if (pair) ++i;
    }
    wide.resize(kept);
    return Narrow(wide);
}

bool Cp932Holds(std::string_view utf8) {
    // As Utf8ToCp932 converts: a character it would write as "?" is not held.
    const std::wstring wide = text::WideFromUtf8(utf8);
    if (wide.empty()) return true;
    for (const wchar_t c : wide) {
        if (IS_HIGH_SURROGATE(c) || IS_LOW_SURROGATE(c)) return false;
    }
    BOOL usedDefault = FALSE;
    const int size = static_cast<int>(wide.size());
    const int n = ::WideCharToMultiByte(kCp932, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr, 0, "?", &usedDefault);
    return n > 0 && usedDefault == FALSE;
}

std::string Cp932ToUtf8(std::string_view cp932) {
    // The usual file converts in one call. Only when it holds a byte sequence
    // that code page 932 does not define is it taken apart character by
    // character, each bad byte becoming one U+FFFD, so that what follows a bad
    // byte still reads as it would without it.
    std::wstring wide = Widen(cp932);
    if (wide.empty() && !cp932.empty()) {
        for (std::size_t i = 0; i < cp932.size();) {
            const bool lead = ::IsDBCSLeadByteEx(kCp932, static_cast<BYTE>(cp932[i])) && i + 1 < cp932.size();
            const std::size_t length = lead ? 2 : 1;
            const std::wstring one = Widen(cp932.substr(i, length));
            if (one.empty()) {
                wide.push_back(L'\xFFFD');
                ++i;
            } else {
                wide.append(one);
                i += length;
            }
        }
    }
    return text::Utf8FromWide(wide);
}

}  // namespace ini
