/*
 * Rebuilds the text character by character, storing each as code page 932 gives it back, and moves
 * the cursor by what was kept.
 */
#include "framework/namefield.h"

#include "ini/cp932.h"
#include "text/utf.h"

namespace fw {
namespace {

bool IsLineBreak(char32_t c) { return c == U'\n' || c == U'\r' || c == 0x2028 || c == 0x2029 || c == 0x85; }

}  // namespace

TFieldText StorableFieldText(std::u16string_view text, std::size_t cursor) {
    TFieldText result;
    for (std::size_t i = 0; i < text.size();) {
        // A lone surrogate reads as U+FFFD, which code page 932 cannot hold.
        const text::TDecoded read = text::DecodeUtf16(text, i);
        std::u16string stored;
        std::string one;
        text::AppendUtf8(one, read.Point);
        if (IsLineBreak(read.Point)) {
        } else if (ini::Cp932Holds(one)) {
            stored = text::Utf16FromUtf8(ini::Cp932ToUtf8(ini::Utf8ToCp932(one)));
        } else {
            result.Refused = true;
        }
        // Only characters that begin before the cursor move it: in "a\nb" a cursor at 2 becomes 1,
        // as the line feed stores nothing.
        if (i < cursor) result.Cursor += stored.size();
        result.Text += stored;
        i += read.Length;
    }
    return result;
}

}  // namespace fw
