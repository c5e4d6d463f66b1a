/*
 * Feeds the process's environment, read through getenv, to the shared choice of language.
 */
#include "i18n/language.h"

#include <cstdlib>

namespace i18n {

std::string SystemLanguage(std::span<const std::string> available) {
    return LanguageOfEnvironment([](const char* name) { return std::getenv(name); }, available);
}

}  // namespace i18n
