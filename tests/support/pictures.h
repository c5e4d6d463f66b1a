#pragma once
// Small pictures written as text, one character per pixel, for the scene and
// bitmap tests. No toolkit: pictures are the form layer's own.
#include "canvas/graphics.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {

using Rows = std::vector<std::string>;

// k magenta (the usual key), b black, w white, r red, g green, . silver,
// y yellow, u blue.
inline constexpr const char* kColourLetters = "kbwrg.yu";

inline canvas::TColor ColourOf(char c) {
    switch (c) {
        case 'k': return 0xFF00FF;
        case 'b': return canvas::clBlack;
        case 'w': return canvas::clWhite;
        case 'r': return 0x0000FF;
        case 'g': return 0x008000;
        case '.': return 0xC0C0C0;
        case 'y': return 0x00FFFF;
        case 'u': return 0xFF0000;
        default: throw std::invalid_argument("no colour for this character");
    }
}

inline canvas::TPicture Picture(const Rows& rows) {
    canvas::TPicture picture;
    picture.Reset(rows.empty() ? 0 : static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), canvas::clBlack);
    for (int y = 0; y < picture.Height; ++y) {
        for (int x = 0; x < picture.Width; ++x) picture.Line(y)[x] = canvas::PixelOf(ColourOf(rows[y][x]));
    }
    return picture;
}

// A picture back as text, so that a test's failure shows where it differs;
// a colour without a letter shows as "?".
inline Rows RowsOf(const canvas::TPicture& picture) {
    Rows rows;
    for (int y = 0; y < picture.Height; ++y) {
        std::string row;
        for (int x = 0; x < picture.Width; ++x) {
            const canvas::TColor colour = canvas::ColorOf(picture.Line(y)[x]);
            const std::string letters = kColourLetters;
            const auto letter = std::find_if(letters.begin(), letters.end(), [&](char c) { return ColourOf(c) == colour; });
            row += letter == letters.end() ? '?' : *letter;
        }
        rows.push_back(row);
    }
    return rows;
}

// The pixel words of a picture in the order they first appear.
inline std::vector<std::uint32_t> PaletteOf(const canvas::TPicture& picture) {
    std::vector<std::uint32_t> palette;
    for (const std::uint32_t pixel : picture.Pixels) {
        if (std::find(palette.begin(), palette.end(), pixel | 0xFF000000u) == palette.end()) {
            palette.push_back(pixel | 0xFF000000u);
        }
    }
    return palette;
}

inline void PaintInto(canvas::TBitmap& bitmap, const Rows& rows) {
    bitmap.SetSize(rows.empty() ? 0 : static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) bitmap.Canvas().SetPixel(x, y, ColourOf(rows[y][x]));
    }
}

}  // namespace testsupport
