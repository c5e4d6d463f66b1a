#include "i18n/language.h"

#include <windows.h>

namespace i18n {

std::string SystemLanguage(std::span<const std::string> available) {
    // The language the user reads Windows in, which may differ from the
    // formats of their region.
    wchar_t wide[LOCALE_NAME_MAX_LENGTH] = {};
    if (::LCIDToLocaleName(MAKELCID(::GetUserDefaultUILanguage(), SORT_DEFAULT), wide, LOCALE_NAME_MAX_LENGTH, 0) ==
        0) {
        return LanguageOfWindowsName("", available);
    }
    // Locale names are ASCII.
    std::string name;
    for (const wchar_t* c = wide; *c != L'\0'; ++c) name += static_cast<char>(*c);
    return LanguageOfWindowsName(name, available);
}

}  // namespace i18n
