// Code page 932 through the conversions Windows itself uses for its ANSI
// calls, so that the settings file's bytes mean on Windows exactly what the
// profile functions and every ANSI control make of them.
#include "ini/cp932.h"

#include <windows.h>

#include <stdexcept>
#include <string>

namespace ini {
namespace {

constexpr UINT kCp932 = 932;

std::wstring Widen(UINT codePage, DWORD flags, std::string_view bytes) {
    if (bytes.empty()) return {};
    const int size = static_cast<int>(bytes.size());
    const int n = ::MultiByteToWideChar(codePage, flags, bytes.data(), size, nullptr, 0);
    if (n <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(codePage, flags, bytes.data(), size, wide.data(), n);
    return wide;
}

std::string Narrow(UINT codePage, DWORD flags, std::wstring_view wide, const char* defaultChar) {
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    const int n = ::WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, defaultChar, nullptr);
    if (n <= 0) throw std::runtime_error("WideCharToMultiByte failed");
    std::string bytes(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(codePage, flags, wide.data(), size, bytes.data(), n, defaultChar, nullptr);
    return bytes;
}

}  // namespace

std::wstring WideFromUtf8(std::string_view utf8) { return Widen(CP_UTF8, 0, utf8); }

std::string Utf8FromWide(std::wstring_view wide) { return Narrow(CP_UTF8, 0, wide, nullptr); }

std::string Utf8ToCp932(std::string_view utf8) {
    // Broken UTF-8 becomes U+FFFD here, which code page 932 cannot hold, so it
    // ends as "?" like any other character the code page lacks. Without
    // WC_NO_BEST_FIT_CHARS Windows would write a look-alike instead ("é" as
    // "e"); a name is kept or visibly marked, never quietly changed.
    std::wstring wide = Widen(CP_UTF8, 0, utf8);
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
    return Narrow(kCp932, WC_NO_BEST_FIT_CHARS, wide, "?");
}

bool Cp932Holds(std::string_view utf8) {
    // As Utf8ToCp932 converts: a character it would write as "?" is not held.
    const std::wstring wide = Widen(CP_UTF8, 0, utf8);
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
    std::wstring wide = Widen(kCp932, MB_ERR_INVALID_CHARS, cp932);
    if (wide.empty() && !cp932.empty()) {
        for (std::size_t i = 0; i < cp932.size();) {
            const bool lead = ::IsDBCSLeadByteEx(kCp932, static_cast<BYTE>(cp932[i])) && i + 1 < cp932.size();
            const std::size_t length = lead ? 2 : 1;
            const std::wstring one = Widen(kCp932, MB_ERR_INVALID_CHARS, cp932.substr(i, length));
            if (one.empty()) {
                wide.push_back(L'\xFFFD');
                ++i;
            } else {
                wide.append(one);
                i += length;
            }
        }
    }
    return Narrow(CP_UTF8, 0, wide, nullptr);
}

std::optional<std::string> Utf16LeToUtf8(std::string_view utf16) {
    // A byte left over or a lone half of a surrogate pair is no UTF-16LE;
    // WC_ERR_INVALID_CHARS makes Windows refuse it rather than guess.
    if (utf16.size() % 2 != 0) return std::nullopt;
    if (utf16.empty()) return std::string();
    std::wstring wide(utf16.size() / 2, L'\0');
    for (std::size_t i = 0; i < wide.size(); ++i) {
        wide[i] = static_cast<wchar_t>(static_cast<unsigned char>(utf16[2 * i]) |
                                       static_cast<unsigned char>(utf16[2 * i + 1]) << 8);
    }
    const int size = static_cast<int>(wide.size());
    const int n = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return std::nullopt;
    std::string utf8(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, utf8.data(), n, nullptr, nullptr);
    return utf8;
}

std::string Utf8ToUtf16Le(std::string_view utf8) {
    // Without MB_ERR_INVALID_CHARS a byte that is no UTF-8 becomes U+FFFD.
    const std::wstring wide = Widen(CP_UTF8, 0, utf8);
    std::string bytes;
    bytes.reserve(wide.size() * 2);
    for (const wchar_t c : wide) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
    return bytes;
}

}  // namespace ini
