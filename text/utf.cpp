/*
 * Converts text between UTF-8 and UTF-16 by way of code points: a decoder reads the character at a
 * position, and the loop around it writes that point in the other encoding and moves on by the
 * units read. The decoders report a length of at least one even for broken input, so the loops
 * always advance. The UTF-16 side is written as templates over the unit type, which gives char16_t
 * and the wchar_t of Windows the same code.
 */
#include "text/utf.h"

namespace text {

// The caller must keep |at| below the size, as the lead byte is read unchecked.
TDecoded DecodeUtf8(std::string_view utf8, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
    const unsigned lead = byte(at);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    char32_t point = 0;
    // The range the second byte must fall in: narrower after the leads that
    // would otherwise start an overlong form, a surrogate or a point beyond
    // U+10FFFF.
    unsigned low = 0x80;
    unsigned high = 0xBF;
    // C0 and C1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        point = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        point = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {kReplacement, 1};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (at + i >= utf8.size()) return {kReplacement, i};
        const unsigned next = byte(at + i);
        // The offending byte is not consumed: E3 81 41 gives one U+FFFD of length 2, and the next
        // call reads 41 as "A".
        if (next < low || next > high) return {kReplacement, i};
        point = (point << 6) | (next & 0x3F);
        // Only the second byte has a narrowed range; later ones take the full 80 to BF.
        low = 0x80;
        high = 0xBF;
    }
    return {point, length};
}

namespace {

// UTF-16 in units of either type that holds it: char16_t, and on Windows
// wchar_t.
template <class Unit>
TDecoded DecodeUnits(std::basic_string_view<Unit> utf16, std::size_t at) {
    const char32_t unit = static_cast<char16_t>(utf16[at]);
    if (unit < 0xD800 || unit >= 0xE000) return {unit, 1};
    // At the end of the text the 0 fails the test for a low half, so a high half there counts as
    // lone.
    const char32_t next = at + 1 < utf16.size() ? static_cast<char16_t>(utf16[at + 1]) : 0;
    if (unit < 0xDC00 && next >= 0xDC00 && next < 0xE000) {
        // D83D DE00 gives 10000 + F400 + 200, which is U+1F600.
        return {0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00), 2};
    }
    return {kReplacement, 1};
}

template <class Unit>
std::basic_string<Unit> UnitsFromUtf8(std::string_view utf8) {
    static_assert(sizeof(Unit) == sizeof(char16_t), "UTF-16 takes units of 16 bits");
    std::basic_string<Unit> utf16;
    // Enough for any input: no character takes more UTF-16 units than UTF-8 bytes.
    utf16.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const TDecoded read = DecodeUtf8(utf8, at);
        at += read.Length;
        if (read.Point >= 0x10000) {
            utf16 += static_cast<Unit>(0xD800 + ((read.Point - 0x10000) >> 10));
            utf16 += static_cast<Unit>(0xDC00 + ((read.Point - 0x10000) & 0x3FF));
        } else {
            utf16 += static_cast<Unit>(read.Point);
        }
    }
    return utf16;
}

template <class Unit>
std::string Utf8FromUnits(std::basic_string_view<Unit> utf16) {
    std::string utf8;
    // Only a lower bound, as one unit can become three bytes; the string grows when needed.
    utf8.reserve(utf16.size());
    for (std::size_t at = 0; at < utf16.size();) {
        const TDecoded read = DecodeUnits(utf16, at);
        AppendUtf8(utf8, read.Point);
        at += read.Length;
    }
    return utf8;
}

}  // namespace

TDecoded DecodeUtf16(std::u16string_view utf16, std::size_t at) { return DecodeUnits(utf16, at); }

// Six bits go into each byte after the lead: U+3042 becomes E3 81 82.
void AppendUtf8(std::string& utf8, char32_t point) {
    if ((point >= 0xD800 && point < 0xE000) || point > 0x10FFFF) point = kReplacement;
    if (point < 0x80) {
        utf8 += static_cast<char>(point);
    } else if (point < 0x800) {
        utf8 += static_cast<char>(0xC0 | (point >> 6));
        utf8 += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        utf8 += static_cast<char>(0xE0 | (point >> 12));
        utf8 += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        utf8 += static_cast<char>(0xF0 | (point >> 18));
        utf8 += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        utf8 += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (point & 0x3F));
    }
}

std::u16string Utf16FromUtf8(std::string_view utf8) { return UnitsFromUtf8<char16_t>(utf8); }
std::string Utf8FromUtf16(std::u16string_view utf16) { return Utf8FromUnits(utf16); }

#ifdef _WIN32
std::wstring WideFromUtf8(std::string_view utf8) { return UnitsFromUtf8<wchar_t>(utf8); }
std::string Utf8FromWide(std::wstring_view wide) { return Utf8FromUnits(wide); }
#endif

}  // namespace text
