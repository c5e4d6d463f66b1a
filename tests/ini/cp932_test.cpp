// Code page 932 both ways: the characters a name or a file holds, what
// cannot be written, and bytes that are not code page 932 at all. The same
// table runs against iconv on Linux and against Windows' own conversions.
#include "ini/cp932.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Cp932Case {
    const char* name;
    std::string utf8;
    std::string cp932;
};

void PrintTo(const Cp932Case& c, std::ostream* os) { *os << c.name; }

// Characters that go both ways unchanged.
const Cp932Case kRoundTrips[] = {
    {"ascii", "Name=abc 123", "Name=abc 123"},
    {"hiragana", "ぼく", "\x82\xDA\x82\xAD"},
    {"katakana_whose_second_byte_is_ascii", "パア", "\x83\x70\x83\x41"},
    {"half_width_katakana", "ｱｲ", "\xB1\xB2"},
    // Code page 932 maps 5C and 7E to backslash and tilde, not yen and overline.
    {"backslash_and_tilde", "\\~", "\\~"},
    // The Microsoft mapping: 81 60 is the full-width tilde, not the wave dash.
    {"full_width_tilde", "～", "\x81\x60"},
    {"nec_special_character", "①", "\x87\x40"},
    {"kanji", "歴代", "\x97\xF0\x91\xE3"},
    {"empty", "", ""},
};

class Cp932RoundTripTest : public testing::TestWithParam<Cp932Case> {};

TEST_P(Cp932RoundTripTest, BothWays) {
    EXPECT_EQ(ini::Utf8ToCp932(GetParam().utf8), GetParam().cp932);
    EXPECT_EQ(ini::Cp932ToUtf8(GetParam().cp932), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(Cp932, Cp932RoundTripTest, testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

// What code page 932 cannot hold becomes "?", one for each character.
const Cp932Case kUnwritable[] = {
    {"emoji_outside_the_first_plane", "\xF0\x9F\x98\x80x", "?x"},
    {"two_emoji", "\xF0\x9F\x98\x80\xF0\x9F\x98\x81", "??"},
    // No look-alike ("e") is put in its place: the name is visibly marked.
    {"accented_latin_letter", "caf\xC3\xA9", "caf?"},
    {"hangul", "한", "?"},
    {"broken_utf8", "a\xC3(", "a?("},
};

class Cp932UnwritableTest : public testing::TestWithParam<Cp932Case> {};

TEST_P(Cp932UnwritableTest, BecomesQuestionMark) {
    EXPECT_EQ(ini::Utf8ToCp932(GetParam().utf8), GetParam().cp932);
}

INSTANTIATE_TEST_SUITE_P(Cp932, Cp932UnwritableTest, testing::ValuesIn(kUnwritable),
                         [](const auto& info) { return std::string(info.param.name); });

// Bytes that are not code page 932: each bad byte becomes one U+FFFD, and
// what follows it reads as it would without it.
const Cp932Case kUnreadable[] = {
    {"lone_lead_byte_at_end", "ab\xEF\xBF\xBD", "ab\x82"},
    {"lead_byte_before_a_blank", "\xEF\xBF\xBD ok", "\x82 ok"},
    {"lead_byte_before_a_line_break", "\xEF\xBF\xBD\r\nk=v", "\x82\r\nk=v"},
    {"good_character_after_a_bad_one", "\xEF\xBF\xBD\nパ", "\x82\n\x83\x70"},
    {"undefined_single_bytes", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz", "\xA0\xFD\xFE\xFFz"},
#ifdef _WIN32
    // Accepted difference: Windows' own table gives byte 80 the code point
    // U+0080 and takes it back, so such a byte in a name survives a rewrite;
    // iconv's table leaves byte 80 undefined.
    {"byte_80", "\xC2\x80", "\x80"},
#else
    {"byte_80", "\xEF\xBF\xBD", "\x80"},
#endif
};

class Cp932UnreadableTest : public testing::TestWithParam<Cp932Case> {};

TEST_P(Cp932UnreadableTest, BecomesReplacementCharacter) {
    EXPECT_EQ(ini::Cp932ToUtf8(GetParam().cp932), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(Cp932, Cp932UnreadableTest, testing::ValuesIn(kUnreadable),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
