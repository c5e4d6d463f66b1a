#pragma once
// The game's sprites, sound and icon are kept as text and a recipe, and turned
// into the files the program reads by this small library. The generator writes
// them into the tree; the art test runs the same code and compares, so that a
// file edited by hand without its source is caught.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace pomuriko::art {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Character of a pixel map -> its colour.
using Palette = std::map<char, Rgb>;

// A picture as written in its text map: one character per pixel, rows from
// the top. The top-left character is the key: every pixel of that colour is
// transparent when the program draws the sprite.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::string> rows;
    Palette palette;

    char At(int x, int y) const { return rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]; }
    Rgb ColourAt(int x, int y) const { return palette.at(At(x, y)); }
    char KeyChar() const { return At(0, 0); }
    Rgb KeyColour() const { return ColourAt(0, 0); }
};

using Bytes = std::vector<std::uint8_t>;

// Reads "colour C R G B" lines into a palette. Blank lines and lines starting
// with '#' are skipped; anything else is an error.
Palette ParsePalette(std::string_view text);

// Reads a picture: optional "colour" lines that add to or override `base`,
// then a line "pixels" and the rows. Throws std::runtime_error with the line
// number when a row has another width or a character has no colour.
Picture ParsePicture(std::string_view text, const Palette& base);

// Windows BMP, 24 bits per pixel, rows bottom-up, each padded to 4 bytes.
Bytes EncodeBmp(const Picture& picture);

// The sizes of the Windows icon's images in 32-bit colour with alpha: the
// caption's and the taskbar's 16 to 24, Explorer's views from 32 to 256, and
// every step between that a screen scaled by 125, 150 or 200 % asks for.
inline constexpr int kWindowsIconSizes[] = {16, 20, 24, 32, 40, 48, 64, 256};

// Windows icon. Its first image is the picture as it is drawn, 32 x 32 in
// 4 bits: a 16-colour table, the colour rows and the AND mask, which is set
// where the picture has its key colour; the About box and shells that know
// no alpha take that one. Then the picture at each of kWindowsIconSizes
// (icon_scale.h), in 32 bits with alpha, each as PNG. Throws when
// the picture needs more than 16 colours.
Bytes EncodeIco(const Picture& picture);

// PNG with an alpha channel, transparent where the picture has its key colour.
Bytes EncodePng(const Picture& picture);

// The munching crunch: 16-bit PCM mono WAV, see sound.cpp for the recipe.
Bytes SynthesizeMunch();

struct GeneratedFile {
    std::string path;  // relative to the source tree, with '/' separators
    Bytes bytes;
};

// Names of the nine sprites without ".bmp", from the program's own list
// (game::kSpriteFiles), in the order it loads them.
const std::vector<std::string>& SpriteNames();

// Reads a text source below root/Tools/src.
std::string ReadSource(const std::filesystem::path& root, const std::string& name);

// The sprite `name` ("mouse1", "kuri3", ...) with the shared sprite palette.
Picture LoadSprite(const std::filesystem::path& root, const std::string& name);
Picture LoadIcon(const std::filesystem::path& root);

// Every file the art sources produce, with its path below root.
std::vector<GeneratedFile> GenerateAll(const std::filesystem::path& root);

}  // namespace pomuriko::art
