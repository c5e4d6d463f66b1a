#pragma once
// The one reader of Windows BMP files, the same on every platform, so that a
// broken sprite is refused in the same way wherever the game runs. It takes
// the file's bytes and trusts none of them: every size and offset is checked
// against the bytes present before anything is allocated or read.
#include "canvas/graphics.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace canvas {

// The largest picture the reader accepts, in pixels; a header asking for more
// is taken as a broken file rather than a reason to allocate gigabytes.
constexpr std::int64_t kMaxBitmapPixels = std::int64_t{1} << 24;
constexpr std::int32_t kMaxBitmapSide = 1 << 15;
// No valid bitmap within those limits needs more bytes than this (32 bits a
// pixel, the largest header and palette), so a reader never reads further.
constexpr std::size_t kMaxBmpFileBytes = 14 + 124 + 256 * 4 + 12 + static_cast<std::size_t>(kMaxBitmapPixels) * 4;

// Decodes the bytes of a BMP file: the old 12-byte header and every
// Windows header from 40 bytes on; 1, 4 and 8 bits a pixel through a palette,
// 16 and 32 bits plain or with bit fields, 24 bits, and 4- and 8-bit
// run-length data; rows from the bottom up or from the top down. Pixels that
// run-length data leaves out are black, and so is a palette index past the
// palette. Gives false, leaving |picture| as it was, when the bytes hold no
// such bitmap.
bool DecodeBmp(std::string_view bytes, TPicture& picture);

}  // namespace canvas
