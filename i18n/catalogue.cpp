/*
 * Checks a compiled catalogue's header once, then answers look-ups straight from its bytes. The
 * constructor sets the fields only after its checks pass, so rejected bytes leave a count of zero
 * and Find gives back the text it was handed. Find searches the originals through Entry and takes
 * the translation at the same index of the second table. CatalogueOf picks the embedded bytes by a
 * language name such as AvailableLanguages lists.
 */
#include "i18n/catalogue.h"

#include "i18n/i18n.h"

#include <algorithm>
#include <cstdint>

namespace i18n {

namespace {

constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::size_t kHeaderSize = 28;

// The most significant byte is taken first: with bigEndian false that is the one at at + 3, so 01
// 00 00 00 reads as 1. The caller ensures that four bytes are there.
std::uint32_t Word(std::span<const unsigned char> bytes, std::size_t at, bool bigEndian) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t byte = bytes[at + static_cast<std::size_t>(bigEndian ? i : 3 - i)];
        value = value << 8 | byte;
    }
    return value;
}

}  // namespace

Catalogue::Catalogue(std::span<const unsigned char> bytes) {
    if (bytes.size() < kHeaderSize) return;
    bool bigEndian = false;
    if (Word(bytes, 0, false) != kMagic) {
        if (Word(bytes, 0, true) != kMagic) return;
        bigEndian = true;
    }
    // The count is checked first, so count * 8 cannot exceed the size and the subtractions cannot
    // wrap. With 100 bytes and a count of 3, a table starts at 76 at the latest.
    const std::size_t count = Word(bytes, 8, bigEndian);
    const std::size_t originals = Word(bytes, 12, bigEndian);
    const std::size_t translations = Word(bytes, 16, bigEndian);
    // Both tables of lengths and offsets lie within the bytes.
    if (count > bytes.size() / 8 || originals > bytes.size() - count * 8 || translations > bytes.size() - count * 8) {
        return;
    }
    bytes_ = bytes;
    bigEndian_ = bigEndian;
    count_ = count;
    originals_ = originals;
    translations_ = translations;
}

std::string_view Catalogue::Entry(std::size_t table, std::size_t index) const {
    // Length comes before offset: entry 2 of a table at 28 has them at 44 and 48.
    const std::size_t length = Word(bytes_, table + index * 8, bigEndian_);
    const std::size_t offset = Word(bytes_, table + index * 8 + 4, bigEndian_);
    // Each text ends with a NUL of its own, which Find hands out with it.
    if (offset >= bytes_.size() || length >= bytes_.size() - offset || bytes_[offset + length] != 0) return {};
    return {reinterpret_cast<const char*>(bytes_.data() + offset), length};
}

const char* Catalogue::Find(const char* text) const {
    const std::string_view wanted(text);
    // The empty original holds the catalogue's header, which is no text.
    if (wanted.empty()) return text;
    // msgfmt sorts the originals by their bytes, as string_view compares.
    std::size_t low = 0;
    std::size_t high = Count();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        const std::string_view original = Entry(originals_, middle);
        // An entry that Entry turned down is empty and sorts below the wanted text, so the search
        // still ends.
        if (original < wanted) {
            low = middle + 1;
        } else if (wanted < original) {
            high = middle;
        } else {
            const std::string_view translation = Entry(translations_, middle);
            return translation.empty() ? text : translation.data();
        }
    }
    return text;
}

std::vector<std::string> AvailableLanguages() {
    std::vector<std::string> languages{std::string(kSourceLanguage)};
    for (const EmbeddedCatalogue& catalogue : EmbeddedCatalogues()) languages.emplace_back(catalogue.Language);
    return languages;
}

Catalogue CatalogueOf(std::string_view language) {
    const auto catalogues = EmbeddedCatalogues();
    const auto found = std::find_if(catalogues.begin(), catalogues.end(),
                                    [language](const EmbeddedCatalogue& c) { return c.Language == language; });
    return found != catalogues.end() ? Catalogue(found->Bytes) : Catalogue();
}

}  // namespace i18n
