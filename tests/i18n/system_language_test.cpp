// The system's own choice of language, in a process that CTest starts with
// a locale of its own and the language it should give (CMakeLists.txt): the
// environment on Linux, the interface language that Wine derives from it.
#include "i18n/catalogue.h"
#include "i18n/i18n.h"
#include "i18n/language.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(SystemLanguageTest, FollowsTheSystem) {
    const char* expected = std::getenv("POMURIKO_EXPECTED_LANGUAGE");
    ASSERT_NE(expected, nullptr) << "run by CTest with a locale and the language it should give";
    EXPECT_EQ(i18n::SystemLanguage(i18n::AvailableLanguages()), expected);
    EXPECT_EQ(i18n::FaceLanguage(), expected);
}
