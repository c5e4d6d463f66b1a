// The choice of the player's language from what the system says, the
// look-up in a compiled catalogue, and the filling of a text's blanks.
#include "i18n/catalogue.h"
#include "i18n/i18n.h"
#include "i18n/language.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// The languages of a build with these catalogues.
const std::vector<std::string> kAvailable = {"ja", "en", "pt_BR", "sr@latin"};

struct EnvironmentCase {
    const char* name;
    std::map<std::string, std::string> environment;
    const char* language;
};

const EnvironmentCase kEnvironmentCases[] = {
    {"nothing set", {}, "ja"},
    {"a Japanese system", {{"LANG", "ja_JP.UTF-8"}}, "ja"},
    {"an English system", {{"LANG", "en_US.UTF-8"}}, "en"},
    {"English without a country", {{"LANG", "en"}}, "en"},
    {"a language without a catalogue", {{"LANG", "de_DE.UTF-8"}}, "ja"},
    {"the C locale", {{"LANG", "C"}}, "ja"},
    {"the C locale in UTF-8", {{"LANG", "C.UTF-8"}}, "ja"},
    {"POSIX", {{"LANG", "POSIX"}}, "ja"},
    {"set but empty", {{"LANG", ""}}, "ja"},
    // The categories' order: LC_ALL, then LC_MESSAGES, then LANG.
    {"LC_ALL before LANG", {{"LC_ALL", "en_GB.UTF-8"}, {"LANG", "ja_JP.UTF-8"}}, "en"},
    {"LC_ALL before LC_MESSAGES", {{"LC_ALL", "ja_JP.UTF-8"}, {"LC_MESSAGES", "en_US.UTF-8"}}, "ja"},
    {"LC_MESSAGES before LANG", {{"LC_MESSAGES", "en_US.UTF-8"}, {"LANG", "ja_JP.UTF-8"}}, "en"},
    {"an empty LC_ALL counts as unset", {{"LC_ALL", ""}, {"LANG", "en_US.UTF-8"}}, "en"},
    // LANGUAGE goes first, but never under C.
    {"LANGUAGE before the locale", {{"LANGUAGE", "en"}, {"LANG", "ja_JP.UTF-8"}}, "en"},
    {"LANGUAGE's first language with a catalogue", {{"LANGUAGE", "de:fr:en"}, {"LANG", "de_DE.UTF-8"}}, "en"},
    {"Japanese first in LANGUAGE", {{"LANGUAGE", "ja:en"}, {"LANG", "en_US.UTF-8"}}, "ja"},
    {"LANGUAGE with nothing available", {{"LANGUAGE", "de:fr"}, {"LANG", "en_US.UTF-8"}}, "ja"},
    {"LANGUAGE under C", {{"LANGUAGE", "en"}, {"LANG", "C.UTF-8"}}, "ja"},
    {"LANGUAGE without a locale", {{"LANGUAGE", "en"}}, "ja"},
    {"an empty LANGUAGE", {{"LANGUAGE", ""}, {"LANG", "en_US.UTF-8"}}, "en"},
    {"empty entries in LANGUAGE", {{"LANGUAGE", "::en"}, {"LANG", "de_DE.UTF-8"}}, "en"},
    // A catalogue for a country goes before the language's own.
    {"a country's catalogue", {{"LANG", "pt_BR.UTF-8"}}, "pt_BR"},
    {"a country without a catalogue", {{"LANG", "pt_PT.UTF-8"}}, "ja"},
    {"a modifier", {{"LANG", "sr_RS.UTF-8@latin"}}, "sr@latin"},
    {"a modifier without a catalogue", {{"LANG", "en_IE.UTF-8@euro"}}, "en"},
};

class EnvironmentTest : public testing::TestWithParam<EnvironmentCase> {};

TEST_P(EnvironmentTest, ChoosesTheLanguage) {
    const EnvironmentCase& c = GetParam();
    const auto environment = [&c](const char* name) -> const char* {
        const auto found = c.environment.find(name);
        return found != c.environment.end() ? found->second.c_str() : nullptr;
    };
    EXPECT_EQ(i18n::LanguageOfEnvironment(environment, kAvailable), c.language);
}

INSTANTIATE_TEST_SUITE_P(I18n, EnvironmentTest, testing::ValuesIn(kEnvironmentCases),
                         [](const auto& info) { return testsupport::CaseName(info.param.name, info.index); });

struct WindowsCase {
    const char* localeName;
    const char* language;
};

const WindowsCase kWindowsCases[] = {
    {"ja-JP", "ja"}, {"en-US", "en"},      {"en-GB", "en"},      {"de-DE", "ja"}, {"pt-BR", "pt_BR"},
    {"pt-PT", "ja"}, {"zh-Hant-TW", "ja"}, {"en-Latn-US", "en"}, {"en", "en"},    {"", "ja"},
};

class WindowsNameTest : public testing::TestWithParam<WindowsCase> {};

TEST_P(WindowsNameTest, ChoosesTheLanguage) {
    EXPECT_EQ(i18n::LanguageOfWindowsName(GetParam().localeName, kAvailable), GetParam().language);
}

INSTANTIATE_TEST_SUITE_P(I18n, WindowsNameTest, testing::ValuesIn(kWindowsCases),
                         [](const auto& info) { return testsupport::SpelledName(info.param.localeName); });

struct FormatCase {
    const char* pattern;
    std::vector<std::string> arguments;
    const char* text;
};

const FormatCase kFormatCases[] = {
    {"歴代%s位です", {"3"}, "歴代3位です"},
    {"%s位 %ss  マウス%s", {"1", "3.00", "パパ"}, "1位 3.00s  マウスパパ"},
    {"no blanks", {"x"}, "no blanks"},
    // A translation may put the blanks in another order.
    {"%2$s, %1$s", {"a", "b"}, "b, a"},
    {"%1$s and %1$s", {"a"}, "a and a"},
    {"100%% %s", {"sure"}, "100% sure"},
    // A blank with nothing to fill it, or of another kind, stays.
    {"%s and %s", {"one"}, "one and %s"},
    {"%3$s", {"a"}, "%3$s"},
    {"%d %s", {"a"}, "%d a"},
    {"a %", {}, "a %"},
    {"%12345$s", {"a"}, "%12345$s"},
    // What fills a blank is not read for blanks of its own.
    {"%s!", {"%s"}, "%s!"},
};

class FormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatTest, FillsTheBlanks) {
    const FormatCase& c = GetParam();
    std::vector<std::string_view> views(c.arguments.begin(), c.arguments.end());
    std::string text;
    switch (views.size()) {
        case 0: text = i18n::Format(c.pattern, {}); break;
        case 1: text = i18n::Format(c.pattern, {views[0]}); break;
        case 2: text = i18n::Format(c.pattern, {views[0], views[1]}); break;
        default: text = i18n::Format(c.pattern, {views[0], views[1], views[2]}); break;
    }
    EXPECT_EQ(text, c.text);
}

INSTANTIATE_TEST_SUITE_P(I18n, FormatTest, testing::ValuesIn(kFormatCases),
                         [](const auto& info) { return testsupport::CaseName(info.param.text, info.index); });

// The English catalogue as the build compiled it from po/en.po.
TEST(CatalogueTest, FindsTranslationsAndKeepsTheRest) {
    const i18n::Catalogue english = i18n::CatalogueOf("en");
    EXPECT_STREQ(english.Find("ぽむりこ"), "Pomuriko");
    EXPECT_STREQ(english.Find("%s に書き込めません"), "Cannot write to %s");
    // A text the catalogue lacks, and the catalogue's own header, stand as
    // they are: the same text, not a copy.
    const char* missing = "カタログにない文";
    EXPECT_EQ(english.Find(missing), missing);
    const char* empty = "";
    EXPECT_EQ(english.Find(empty), empty);
    // The source language and a language without a catalogue translate nothing.
    const char* title = "ぽむりこ";
    EXPECT_EQ(i18n::CatalogueOf("ja").Find(title), title);
    EXPECT_EQ(i18n::CatalogueOf("de").Find(title), title);
}

TEST(CatalogueTest, BytesThatAreNoCatalogueTranslateNothing) {
    const i18n::Catalogue english = i18n::CatalogueOf("en");
    const auto bytes =
        std::find_if(i18n::EmbeddedCatalogues().begin(), i18n::EmbeddedCatalogues().end(), [](const auto& c) {
            return std::string_view(c.Language) == "en";
        })->Bytes;
    const char* title = "ぽむりこ";
    // Cut short, or with a count of texts that runs past the end.
    EXPECT_EQ(i18n::Catalogue(bytes.first(20)).Find(title), title);
    std::vector<unsigned char> tooMany(bytes.begin(), bytes.end());
    tooMany[8] = tooMany[9] = tooMany[10] = 0xff;
    EXPECT_EQ(i18n::Catalogue(tooMany).Find(title), title);
    // Neither the magic number nor its bytes swapped.
    std::vector<unsigned char> noMagic(bytes.begin(), bytes.end());
    noMagic[0] = 0;
    EXPECT_EQ(i18n::Catalogue(noMagic).Find(title), title);
    EXPECT_STREQ(english.Find(title), "Pomuriko");
}

}  // namespace
