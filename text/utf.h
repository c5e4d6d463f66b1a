#pragma once
// The program's text is UTF-8; the edit fields of both toolkits and the wide
// calls of Windows hold UTF-16. Bytes that are no UTF-8 and a lone half of a
// surrogate pair are read as U+FFFD, so that broken text reads and shows the
// same wherever it goes.
#include <cstddef>
#include <string>
#include <string_view>

namespace text {

inline constexpr char32_t kReplacement = 0xFFFD;

// A character read from a text: its code point, and how many units it took.
struct TDecoded {
    char32_t Point = 0;
    std::size_t Length = 1;
    bool operator==(const TDecoded&) const = default;
};

// The character that starts at byte |at| of |utf8|. A sequence that breaks
// off, or that no character is written as (an overlong form, a surrogate,
// beyond U+10FFFF), is one U+FFFD for the longest start of it that could have
// begun a character, as the Unicode standard recommends; what follows reads
// as it would without it.
TDecoded DecodeUtf8(std::string_view utf8, std::size_t at);

// The character that starts at unit |at| of |utf16|; a lone surrogate is U+FFFD.
TDecoded DecodeUtf16(std::u16string_view utf16, std::size_t at);

// Appends |point| to |utf8|; a surrogate or a point beyond U+10FFFF is written
// as U+FFFD.
void AppendUtf8(std::string& utf8, char32_t point);

std::u16string Utf16FromUtf8(std::string_view utf8);
std::string Utf8FromUtf16(std::u16string_view utf16);

#ifdef _WIN32
// The same for the wide calls of Windows, whose wchar_t holds UTF-16 unit for
// unit: one conversion serves both, so the tables of char16_t cases speak for
// these too.
std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);
#endif

}  // namespace text
