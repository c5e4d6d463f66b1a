// UTF-8 and UTF-16 both ways and text split into lines: the one reading of
// characters and lines that the name field, the wrapping, code page 932 and
// the wide calls of Windows share. Broken text must read the same wherever it
// goes, so every kind of broken sequence has its row.
#include "text/lines.h"
#include "text/utf.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Utf8Case {
    const char* name;
    std::string utf8;
    // What it reads as; and written back, each broken piece as U+FFFD.
    std::u16string utf16;
    std::string written;
};

const Utf8Case kUtf8Cases[] = {
    {"empty", "", u"", ""},
    {"ascii", "Name=abc", u"Name=abc", "Name=abc"},
    {"nul byte kept", std::string("a\0b", 3), std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
    {"two bytes", "caf\xC3\xA9", u"caf\u00E9", "caf\xC3\xA9"},
    {"three bytes", "ぼく", u"ぼく", "ぼく"},
    {"four bytes as a surrogate pair", "\xF0\x9F\x8C\xB0", u"\U0001F330", "\xF0\x9F\x8C\xB0"},
    {"lone continuation byte", "a\x80z", u"a\uFFFDz", "a\xEF\xBF\xBDz"},
    {"lead byte before ascii", "a\xC3(", u"a\uFFFD(", "a\xEF\xBF\xBD("},
    // One U+FFFD for the start of a character that breaks off, not one per byte.
    {"cut off at the end", "a\xE3\x81", u"a\uFFFD", "a\xEF\xBF\xBD"},
    {"cut off before a character", "\xE3\x81\xE3\x81\xBC", u"\uFFFDぼ", "\xEF\xBF\xBDぼ"},
    {"overlong two bytes", "\xC0\x80", u"\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"overlong three bytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"surrogate written as utf8", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"beyond the last code point", "\xF4\x90\x80\x80",
     u"\uFFFD\uFFFD\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"last code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
    {"byte that never starts a character", "\xF5x", u"\uFFFDx", "\xEF\xBF\xBDx"},
};

class Utf8Test : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Test, ReadAsUtf16AndWrittenBack) {
    const Utf8Case& c = GetParam();
    EXPECT_EQ(text::Utf16FromUtf8(c.utf8), c.utf16);
    EXPECT_EQ(text::Utf8FromUtf16(c.utf16), c.written);
#ifdef _WIN32
    // Windows' wide characters hold the same units.
    const std::wstring wide(c.utf16.begin(), c.utf16.end());
    EXPECT_EQ(text::WideFromUtf8(c.utf8), wide);
    EXPECT_EQ(text::Utf8FromWide(wide), c.written);
#endif
}

INSTANTIATE_TEST_SUITE_P(Text, Utf8Test, testing::ValuesIn(kUtf8Cases), testsupport::ByName());

// The places where characters start, which the wrapping breaks lines at.
TEST(Utf8Test, LengthsOfEachCharacter) {
    const std::string utf8 = "aé\xE3\x81ぼ\xF0\x9F\x8C\xB0";
    std::vector<std::size_t> lengths;
    for (std::size_t at = 0; at < utf8.size(); at += lengths.back()) {
        lengths.push_back(text::DecodeUtf8(utf8, at).Length);
    }
    EXPECT_EQ(lengths, (std::vector<std::size_t>{1, 2, 2, 3, 4}));
}

struct Utf16Case {
    const char* name;
    std::u16string utf16;
    std::string utf8;
};

// A field may hold half of a pair: the input method's commit cut short, a paste.
const Utf16Case kUtf16Cases[] = {
    {"pair", u"\U0001F330", "\xF0\x9F\x8C\xB0"},
    {"lone high surrogate at the end", u"a\xD800", "a\xEF\xBF\xBD"},
    {"lone low surrogate", u"\xDC00z", "\xEF\xBF\xBDz"},
    {"pair the wrong way round", u"\xDC00\xD800", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"high surrogate before a character", u"\xD800ぼ", "\xEF\xBF\xBDぼ"},
};

class Utf16Test : public testing::TestWithParam<Utf16Case> {};

TEST_P(Utf16Test, WrittenAsUtf8) {
    EXPECT_EQ(text::Utf8FromUtf16(GetParam().utf16), GetParam().utf8);
#ifdef _WIN32
    EXPECT_EQ(text::Utf8FromWide(std::wstring(GetParam().utf16.begin(), GetParam().utf16.end())), GetParam().utf8);
#endif
}

INSTANTIATE_TEST_SUITE_P(Text, Utf16Test, testing::ValuesIn(kUtf16Cases), testsupport::ByName());

struct LinesCase {
    const char* name;
    std::string text;
    std::vector<std::string_view> lines;
};

const LinesCase kLinesCases[] = {
    {"empty is one empty line", "", {""}},
    {"one line", "3.00s", {"3.00s"}},
    {"two lines", "1位\n2位", {"1位", "2位"}},
    {"feed at the end starts an empty line", "a\n", {"a", ""}},
    {"feeds alone", "\n\n", {"", "", ""}},
    // Only a line feed breaks a line; a carriage return stays in its line.
    {"carriage return kept", "a\r\nb", {"a\r", "b"}},
};

class LinesTest : public testing::TestWithParam<LinesCase> {};

TEST_P(LinesTest, SplitAtLineFeeds) {
    EXPECT_EQ(text::SplitLines(GetParam().text), GetParam().lines);
    // The same lines of the same text in wide characters.
    const std::wstring wide(GetParam().text.begin(), GetParam().text.end());
    std::vector<std::string> narrowed;
    for (const std::wstring_view line : text::SplitLines(wide)) narrowed.emplace_back(line.begin(), line.end());
    EXPECT_EQ(narrowed, std::vector<std::string>(GetParam().lines.begin(), GetParam().lines.end()));
}

INSTANTIATE_TEST_SUITE_P(Text, LinesTest, testing::ValuesIn(kLinesCases), testsupport::ByName());

}  // namespace
