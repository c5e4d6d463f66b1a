#pragma once
// Names for the cases of a parameterised GoogleTest table. Without a name of
// its own a case is named after its bytes, which for a pointer or a struct
// change from one build to the next, and CTest would list different tests
// on every run. Here a case is named after what it describes.
#include <cctype>
#include <string>
#include <string_view>

namespace testsupport {

// |description| with every run of characters other than ASCII letters and
// digits turned into one '_', as GoogleTest allows in a name; a description
// with nothing left of it is named after its place in the table.
inline std::string CaseName(std::string_view description, std::size_t index) {
    std::string name;
    bool gap = false;
    for (const char c : description) {
        if (std::isalnum(static_cast<unsigned char>(c)) != 0 && static_cast<unsigned char>(c) < 0x80) {
            if (gap && !name.empty()) name += '_';
            name += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    return name.empty() ? "case_" + std::to_string(index) : name;
}

// |text| spelled out for a name, each character other than an ASCII letter or
// digit as a word of its own ("-5" gives "minus_5", "" gives "empty"), so
// that texts differing only in signs and punctuation keep different names.
inline std::string SpelledName(std::string_view text) {
    if (text.empty()) return "empty";
    std::string name;
    bool word = false;  // the last thing written was a spelled character
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80 && std::isalnum(byte) != 0) {
            if (word) name += '_';
            name += c;
            word = false;
            continue;
        }
        std::string spelled;
        switch (c) {
        case '-': spelled = "minus"; break;
        case '+': spelled = "plus"; break;
        case '$': spelled = "dollar"; break;
        case '.': spelled = "dot"; break;
        case ' ': spelled = "space"; break;
        case '/': spelled = "slash"; break;
        case '\\': spelled = "backslash"; break;
        case ':': spelled = "colon"; break;
        case '_': spelled = "underscore"; break;
        default: {
            static constexpr char kHex[] = "0123456789ABCDEF";
            spelled = std::string("x") + kHex[byte >> 4] + kHex[byte & 15];
        }
        }
        if (!name.empty()) name += '_';
        name += spelled;
        word = true;
    }
    return name;
}

// The name generator for a table whose cases carry a |name| field.
struct ByName {
    template <class Info>
    std::string operator()(const Info& info) const {
        return CaseName(info.param.name, info.index);
    }
};

}  // namespace testsupport
