#pragma once
// Writes small Windows BMP files of any depth, so that the tests can build the
// pictures they load instead of relying on the art in Tools/.
#include "canvas/graphics.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace testsupport {

inline void PutLe(std::string& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The file and info headers of a 40-byte-header BMP; the caller appends the
// palette and the pixel data.
inline std::string BmpHeader(std::int32_t width, std::int32_t height, int bitCount, std::uint32_t compression,
                             std::uint32_t dataOffset, std::uint32_t dataSize, std::uint32_t colorsUsed = 0) {
    std::string bytes("BM");
    PutLe(bytes, dataOffset + dataSize, 4);
    PutLe(bytes, 0, 4);
    PutLe(bytes, dataOffset, 4);
    PutLe(bytes, 40, 4);
    PutLe(bytes, static_cast<std::uint32_t>(width), 4);
    PutLe(bytes, static_cast<std::uint32_t>(height), 4);
    PutLe(bytes, 1, 2);  // planes
    PutLe(bytes, static_cast<std::uint32_t>(bitCount), 2);
    PutLe(bytes, compression, 4);
    PutLe(bytes, dataSize, 4);
    PutLe(bytes, 3780, 4);
    PutLe(bytes, 3780, 4);
    PutLe(bytes, colorsUsed, 4);
    PutLe(bytes, 0, 4);
    return bytes;
}

// The BMP bytes of |picture| at |bitCount| bits per pixel (1, 4, 8, 16, 24 or
// 32). Pictures of 8 bits and fewer take their colours from |palette| (pixel
// words), which must hold every colour of the picture. Rows are stored from
// the bottom up, or from the top down when |topDown| is set.
inline std::string EncodeBmp(const canvas::TPicture& picture, int bitCount, const std::vector<std::uint32_t>& palette = {},
                             bool topDown = false) {
    const int width = picture.Width;
    const int height = picture.Height;
    const int rowBytes = (width * bitCount + 31) / 32 * 4;
    const int paletteBytes = bitCount <= 8 ? 4 * (1 << bitCount) : 0;
    const int dataOffset = 14 + 40 + paletteBytes;

    std::string bytes = BmpHeader(width, topDown ? -height : height, bitCount, 0, static_cast<std::uint32_t>(dataOffset),
                                  static_cast<std::uint32_t>(rowBytes * height));
    for (int i = 0; i < paletteBytes / 4; ++i) {
        PutLe(bytes, i < static_cast<int>(palette.size()) ? palette[i] & 0xFFFFFFu : 0, 4);
    }
    for (int line = 0; line < height; ++line) {
        const int y = topDown ? line : height - 1 - line;
        std::string row(static_cast<std::size_t>(rowBytes), '\0');
        auto* at = reinterpret_cast<unsigned char*>(row.data());
        for (int x = 0; x < width; ++x) {
            const std::uint32_t colour = picture.Line(y)[x];
            const unsigned red = colour >> 16 & 0xFF;
            const unsigned green = colour >> 8 & 0xFF;
            const unsigned blue = colour & 0xFF;
            switch (bitCount) {
                case 1: case 4: case 8: {
                    const auto index = static_cast<unsigned>(
                        std::find(palette.begin(), palette.end(), colour | 0xFF000000u) - palette.begin());
                    const int bit = x * bitCount;
                    at[bit / 8] |= static_cast<unsigned char>(index << (8 - bitCount - bit % 8));
                    break;
                }
                case 16: {
                    const unsigned value = (red >> 3) << 10 | (green >> 3) << 5 | blue >> 3;
                    at[2 * x] = static_cast<unsigned char>(value & 0xFF);
                    at[2 * x + 1] = static_cast<unsigned char>(value >> 8);
                    break;
                }
                default: {
                    const int step = bitCount / 8;
                    at[step * x] = static_cast<unsigned char>(blue);
                    at[step * x + 1] = static_cast<unsigned char>(green);
                    at[step * x + 2] = static_cast<unsigned char>(red);
                    // The fourth byte of a 32-bit pixel stays 0, as many writers leave it.
                }
            }
        }
        bytes += row;
    }
    return bytes;
}

inline bool WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    return static_cast<bool>(file.write(bytes.data(), static_cast<std::streamsize>(bytes.size())));
}

}  // namespace testsupport
