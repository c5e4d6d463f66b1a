#pragma once
// Which language the player is shown, from what the system says.
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace i18n {

// The value of an environment variable, or nullptr where it is not set.
using Environment = std::function<const char*(const char* name)>;

// The first of |available| that the environment asks for, as gettext reads
// it: the locale is the first set of LC_ALL, LC_MESSAGES and LANG; where it
// is C or POSIX (or unset) the texts stay in the source language. Otherwise
// LANGUAGE, a list like "fr:de", goes before the locale when it is set. Each
// name is tried whole and then shorter ("pt_BR.UTF-8@x": pt_BR@x, pt_BR,
// pt@x, pt). Gives the source language where nothing fits.
std::string LanguageOfEnvironment(const Environment& environment, std::span<const std::string> available);

// The same for a Windows locale name such as "en-US" or "zh-Hant-TW".
std::string LanguageOfWindowsName(std::string_view localeName, std::span<const std::string> available);

// The system's choice: the environment on Linux, the user's language of the
// interface on Windows.
std::string SystemLanguage(std::span<const std::string> available);

}  // namespace i18n
