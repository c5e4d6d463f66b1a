#pragma once
// The texts of the game in the player's language. Every text a player sees
// or hears is written in the sources in Japanese, the game's own language,
// and looked up where it is used; a language with a catalogue in po/ shows
// its translation, every other language the Japanese. The language follows
// the system's (SystemLanguage) and is chosen once, at the first look-up.
#include <initializer_list>
#include <string>
#include <string_view>

namespace i18n {

// The language the texts are written in, and shown where no catalogue fits.
inline constexpr std::string_view kSourceLanguage = "ja";

// Marks a text for the catalogue where it stands in a table of constants;
// the code that shows it looks it up with Tr.
constexpr const char* Mark(const char* text) { return text; }

// |text| in the player's language: its translation, or |text| itself. The
// result lives as long as the program.
const char* Tr(const char* text);

// The language of the texts Tr gives: a catalogue's, or kSourceLanguage.
std::string_view FaceLanguage();

// |pattern| with its "%s" replaced by |arguments| in turn, "%N$s" by the Nth
// (so that a translation may put them in another order), and "%%" by "%".
// A directive with no argument to fill it stays as it is.
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> arguments);

}  // namespace i18n
