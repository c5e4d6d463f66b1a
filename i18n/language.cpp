/*
 * Turns locale names into the name of an available language. LanguageOfEnvironment and
 * LanguageOfWindowsName each reduce their input to a list of names in the "ll_CC" style;
 * FirstAvailable then tries the shortened forms from Candidates against the available languages.
 * Both fall back to kSourceLanguage when nothing matches.
 */
#include "i18n/language.h"

#include "i18n/i18n.h"

#include <algorithm>
#include <vector>

namespace i18n {

namespace {

bool IsSet(const char* value) { return value != nullptr && *value != '\0'; }

// "ll_CC.codeset@modifier" tried whole and then shorter; the codeset says
// nothing of the language.
std::vector<std::string> Candidates(std::string_view name) {
    std::string_view modifier;
    if (const auto at = name.find('@'); at != std::string_view::npos) {
        // The modifier keeps its "@", so it can be appended to a shorter name unchanged.
        modifier = name.substr(at);
        name = name.substr(0, at);
    }
    if (const auto dot = name.find('.'); dot != std::string_view::npos) name = name.substr(0, dot);
    // Without a "_" this is the whole name again; "fr" is then tried twice, with the same result.
    const std::string_view language = name.substr(0, name.find('_'));
    std::vector<std::string> candidates;
    for (const std::string_view base : {name, language}) {
        if (!modifier.empty()) candidates.push_back(std::string(base) + std::string(modifier));
        candidates.emplace_back(base);
    }
    return candidates;
}

// The first name of |names| with a catalogue, tried as Candidates does.
std::string FirstAvailable(const std::vector<std::string>& names, std::span<const std::string> available) {
    // The order of names outweighs an exact match: for "fr_CA:de", plain fr is tried before de.
    for (const std::string& name : names) {
        for (const std::string& candidate : Candidates(name)) {
            if (std::find(available.begin(), available.end(), candidate) != available.end()) return candidate;
        }
    }
    return std::string(kSourceLanguage);
}

std::vector<std::string> Split(std::string_view list, char separator) {
    std::vector<std::string> parts;
    while (!list.empty()) {
        const auto end = list.find(separator);
        if (end != 0) parts.emplace_back(list.substr(0, end));
        // Leaving here matters: npos + 1 is 0, which would remove nothing and loop for ever.
        if (end == std::string_view::npos) break;
        list.remove_prefix(end + 1);
    }
    return parts;
}

}  // namespace

std::string LanguageOfEnvironment(const Environment& environment, std::span<const std::string> available) {
    const char* locale = nullptr;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (IsSet(locale = environment(name))) break;
    }
    // The loop may run out with the last variable unset or empty, so the value is tested again.
    if (!IsSet(locale)) return std::string(kSourceLanguage);
    const std::string_view chosen(locale);
    // C.UTF-8 is the C locale with UTF-8 as its codeset.
    if (chosen == "C" || chosen == "POSIX" || chosen.starts_with("C.")) return std::string(kSourceLanguage);
    const char* preferred = environment("LANGUAGE");
    // The list replaces the locale rather than preceding it: if none of its names fits, the source
    // language is shown even where the locale has a catalogue.
    if (IsSet(preferred)) return FirstAvailable(Split(preferred, ':'), available);
    return FirstAvailable({std::string(chosen)}, available);
}

std::string LanguageOfWindowsName(std::string_view localeName, std::span<const std::string> available) {
    // "zh-Hant-TW": the language first, the country or region last.
    const std::vector<std::string> parts = Split(localeName, '-');
    if (parts.empty()) return std::string(kSourceLanguage);
    std::string name = parts.front();
    // Only a two-letter last part is kept: "zh-Hant-TW" becomes zh_TW, while "es-419" becomes es.
    if (parts.size() > 1 && parts.back().size() == 2) name += "_" + parts.back();
    return FirstAvailable({name}, available);
}

}  // namespace i18n
