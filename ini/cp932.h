#pragma once
// Conversion between the program's UTF-8 text and code page 932 (Windows
// Shift-JIS), the encoding of the settings file and of every text the
// original platform compared byte by byte.
#include <optional>
#include <string>
#include <string_view>

namespace ini {

// A character that code page 932 cannot hold becomes "?", as Windows does.
std::string Utf8ToCp932(std::string_view utf8);

// Whether code page 932 has a character for each one of |utf8|, so that none
// turns into "?". A few it holds only as a look-alike (WAVE DASH as FULLWIDTH
// TILDE, YEN SIGN as backslash); converting there and back shows which.
bool Cp932Holds(std::string_view utf8);

// A byte sequence that is not valid code page 932 becomes U+FFFD per bad byte.
std::string Cp932ToUtf8(std::string_view cp932);

// UTF-16LE without its byte order mark, the encoding of a settings file that
// Notepad saved as "Unicode". Text that is not valid UTF-16LE gives nothing.
std::optional<std::string> Utf16LeToUtf8(std::string_view utf16);
// The program's own text is valid UTF-8; a byte that is not becomes U+FFFD.
std::string Utf8ToUtf16Le(std::string_view utf8);

}  // namespace ini
