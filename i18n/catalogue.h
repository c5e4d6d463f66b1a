#pragma once
// One language's catalogue as gettext's msgfmt compiles it (the .mo format):
// the original texts sorted, each with its translation, looked up in place
// without reading the whole. The build compiles every po/<language>.po and
// puts the bytes into the program (EmbeddedCatalogues).
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace i18n {

class Catalogue {
public:
    // No translations: every text stands as it is.
    Catalogue() = default;
    // |bytes| stay owned by the caller and must outlive the catalogue. Bytes
    // that are no .mo file give a catalogue without translations.
    explicit Catalogue(std::span<const unsigned char> bytes);

    // The translation of |text|, or |text| itself where there is none.
    const char* Find(const char* text) const;

private:
    std::size_t Count() const { return count_; }
    std::string_view Entry(std::size_t table, std::size_t index) const;

    std::span<const unsigned char> bytes_;
    bool bigEndian_ = false;
    std::size_t count_ = 0;
    std::size_t originals_ = 0;
    std::size_t translations_ = 0;
};

struct EmbeddedCatalogue {
    const char* Language;
    std::span<const unsigned char> Bytes;
};

// The catalogues the program carries, one for each po/<language>.po.
std::span<const EmbeddedCatalogue> EmbeddedCatalogues();

// The languages the player may be shown: the catalogues' and the source's.
std::vector<std::string> AvailableLanguages();

// The catalogue of |language|; one without translations for the source
// language and any language the program has no catalogue for.
Catalogue CatalogueOf(std::string_view language);

}  // namespace i18n
