// UTF-16LE, the encoding of a settings file that Notepad saved as "Unicode",
// read and written through the program's one reading of UTF-8 and UTF-16, so
// that such a file means the same on every platform.
#include "ini/cp932.h"
#include "text/utf.h"

namespace ini {

std::optional<std::string> Utf16LeToUtf8(std::string_view utf16) {
    // A byte left over or a lone half of a surrogate pair is no UTF-16LE: the
    // file is refused rather than guessed at.
    if (utf16.size() % 2 != 0) return std::nullopt;
    std::u16string units(utf16.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(utf16[2 * i]) |
                                         static_cast<unsigned char>(utf16[2 * i + 1]) << 8);
    }
    std::string utf8 = text::Utf8FromUtf16(units);
    // A lone surrogate reads as U+FFFD, which is written back as U+FFFD and
    // not as the surrogate: only valid UTF-16 comes back unit for unit. A
    // U+FFFD that the file itself holds is a character like any other.
    if (text::Utf16FromUtf8(utf8) != units) return std::nullopt;
    return utf8;
}

std::string Utf8ToUtf16Le(std::string_view utf8) {
    std::string bytes;
    for (const char16_t unit : text::Utf16FromUtf8(utf8)) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

}  // namespace ini
