/*
 * Serves texts in one language, settled on first use. Tr and FaceLanguage both go through
 * PlayersFace, whose static keeps the language name and its catalogue together, so the two agree
 * for the whole run. Format is independent of that choice and fills its pattern in one pass, so a
 * "%s" inside an argument is not expanded.
 */
#include "i18n/i18n.h"

#include "i18n/catalogue.h"
#include "i18n/language.h"

namespace i18n {

namespace {

struct Face {
    std::string Language;
    Catalogue Texts;
};

const Face& PlayersFace() {
    // Chosen at the first look-up, from a few environment variables or one
    // system call, and kept: the catalogue is looked up in place.
    static const Face face = [] {
        std::string language = SystemLanguage(AvailableLanguages());
        Catalogue texts = CatalogueOf(language);
        return Face{std::move(language), texts};
    }();
    return face;
}

}  // namespace

const char* Tr(const char* text) { return PlayersFace().Texts.Find(text); }

std::string_view FaceLanguage() { return PlayersFace().Language; }

std::string Format(std::string_view pattern, std::initializer_list<std::string_view> arguments) {
    std::string text;
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%' || i + 1 == pattern.size()) {
            text += pattern[i];
            continue;
        }
        if (pattern[i + 1] == '%') {
            text += '%';
            ++i;
            continue;
        }
        // "%s" takes the next argument, "%N$s" the Nth.
        std::size_t end = i + 1;
        std::size_t index = next;
        while (end < pattern.size() && pattern[end] >= '0' && pattern[end] <= '9') ++end;
        // At most three digits count as a number, which keeps stoul within its range.
        const bool numbered = end > i + 1 && end - i <= 4 && end + 1 < pattern.size() && pattern[end] == '$' &&
                              pattern[end + 1] == 's';
        if (numbered) {
            // "%0$s" wraps round to a huge index here, so the range check below leaves it as it
            // stands.
            index = std::stoul(std::string(pattern.substr(i + 1, end - i - 1))) - 1;
            // From the "$" on to the "s", so that both forms finish with end on their last
            // character.
            end += 1;
        } else if (end != i + 1 || pattern[end] != 's') {
            text += pattern[i];
            continue;
        } else {
            ++next;
        }
        if (index >= arguments.size()) {
            text += pattern.substr(i, end - i + 1);
        } else {
            text += arguments.begin()[index];
        }
        i = end;
    }
    return text;
}

}  // namespace i18n
