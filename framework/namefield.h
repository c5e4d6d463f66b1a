#pragma once
// What the name field of the input box takes: only what the settings file can
// store. The file is code page 932; a character it cannot hold would be
// stored as "?", so it is refused as it is typed or pasted, and one that it
// holds only as a look-alike shows as the look-alike that will be stored.
// Line breaks from a paste are dropped: the name is one line.
#include "i18n/i18n.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace fw {

// The most UTF-16 units the field holds, as the Windows box allows.
constexpr int kMaxInputLength = 255;

// Said under the field once a character was refused.
inline constexpr const char* kRefusedHint = i18n::Mark("記録できない文字は使えません");

struct TFieldText {
    // UTF-16, as both toolkits' fields hold their text.
    std::u16string Text;
    // The cursor, in UTF-16 units from the start.
    std::size_t Cursor = 0;
    // True when a character was refused (not merely replaced or dropped).
    bool Refused = false;
    bool operator==(const TFieldText&) const = default;
};

// The field's text as it may stand, with the cursor moved along with what
// was dropped or replaced before it.
TFieldText StorableFieldText(std::u16string_view text, std::size_t cursor);

}  // namespace fw
