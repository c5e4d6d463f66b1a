// The BMP reader. A header is read into a plain description first and checked
// as a whole; only then is a picture allocated and filled.
#include "canvas/bmp.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <vector>

namespace canvas {

namespace {

constexpr std::size_t kFileHeader = 14;
constexpr std::uint32_t kCoreHeader = 12;
constexpr std::uint32_t kInfoHeader = 40;
// The largest header Windows writes (BITMAPV5HEADER); anything longer is no BMP.
constexpr std::uint32_t kLargestHeader = 124;

constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;

constexpr std::uint32_t kBlack = 0xFF000000u;

// Little-endian fields at an offset already known to lie inside the bytes.
std::uint32_t Le32(std::string_view bytes, std::size_t at) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24;
}
std::uint16_t Le16(std::string_view bytes, std::size_t at) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}
unsigned Byte(std::string_view bytes, std::size_t at) { return static_cast<unsigned char>(bytes[at]); }

// One colour channel of a pixel word: where its mask lies, and how to widen or
// narrow it to eight bits. A channel of five bits comes out as the top five
// bits of its byte, as Windows' own conversion gives it.
struct Channel {
    std::uint32_t Mask = 0;
    int Shift = 0;
    int Bits = 0;

    Channel() = default;
    explicit Channel(std::uint32_t mask) : Mask(mask) {
        if (mask == 0) return;
        Shift = std::countr_zero(mask);
        Bits = std::bit_width(mask >> Shift);
    }
    std::uint32_t Eight(std::uint32_t word) const {
        if (Bits == 0) return 0;
        const std::uint32_t value = (word & Mask) >> Shift;
        return Bits >= 8 ? value >> (Bits - 8) : value << (8 - Bits);
    }
};

struct Header {
    std::int64_t Width = 0;
    std::int64_t Height = 0;
    bool TopDown = false;
    int BitCount = 0;
    std::uint32_t Compression = kRgb;
    std::uint32_t DataOffset = 0;
    std::array<Channel, 3> Masks{};  // red, green, blue
    std::vector<std::uint32_t> Palette;
};

// Reads and checks everything before the pixel data; false for a file that is
// no bitmap the reader takes.
bool ReadHeader(std::string_view bytes, Header& header) {
    if (bytes.size() < kFileHeader + kCoreHeader || bytes[0] != 'B' || bytes[1] != 'M') return false;
    header.DataOffset = Le32(bytes, 10);
    const std::uint32_t infoSize = Le32(bytes, kFileHeader);
    std::uint32_t colorsUsed = 0;
    std::size_t paletteAt = kFileHeader + infoSize;
    std::size_t paletteEntry = 4;
    int planes = 0;
    if (infoSize == kCoreHeader) {
        header.Width = Le16(bytes, kFileHeader + 4);
        header.Height = Le16(bytes, kFileHeader + 6);
        planes = Le16(bytes, kFileHeader + 8);
        header.BitCount = Le16(bytes, kFileHeader + 10);
        paletteEntry = 3;
    } else if (infoSize >= kInfoHeader && infoSize <= kLargestHeader && bytes.size() >= kFileHeader + infoSize) {
        header.Width = static_cast<std::int32_t>(Le32(bytes, kFileHeader + 4));
        header.Height = static_cast<std::int32_t>(Le32(bytes, kFileHeader + 8));
        planes = Le16(bytes, kFileHeader + 12);
        header.BitCount = Le16(bytes, kFileHeader + 14);
        header.Compression = Le32(bytes, kFileHeader + 16);
        colorsUsed = Le32(bytes, kFileHeader + 32);
        if (header.Compression == kBitFields) {
            // The masks sit in the larger headers, or just after the 40-byte one.
            // A header between the two sizes would end inside the masks.
            const std::size_t masksAt = kFileHeader + kInfoHeader;
            if (infoSize == kInfoHeader) {
                paletteAt += 12;
            } else if (infoSize < kInfoHeader + 12) {
                return false;
            }
            if (bytes.size() < masksAt + 12) return false;
            for (std::size_t i = 0; i < 3; ++i) header.Masks[i] = Channel(Le32(bytes, masksAt + 4 * i));
        }
    } else {
        return false;
    }

    // A negative height marks rows stored from the top down.
    header.TopDown = header.Height < 0;
    header.Height = std::llabs(header.Height);
    if (header.Width <= 0 || header.Height <= 0 || header.Width > kMaxBitmapSide ||
        header.Height > kMaxBitmapSide || header.Width * header.Height > kMaxBitmapPixels || planes != 1) {
        return false;
    }
    switch (header.Compression) {
        case kRgb:
            switch (header.BitCount) {
                case 1: case 4: case 8: case 24: break;
                case 16: header.Masks = {Channel(0x7C00), Channel(0x03E0), Channel(0x001F)}; break;
                case 32: header.Masks = {Channel(0xFF0000), Channel(0xFF00), Channel(0xFF)}; break;
                default: return false;
            }
            break;
        case kRle8:
        case kRle4:
            if (header.BitCount != (header.Compression == kRle8 ? 8 : 4) || header.TopDown) return false;
            break;
        case kBitFields:
            if (header.BitCount != 16 && header.BitCount != 32) return false;
            break;
        default:
            return false;
    }

    if (header.BitCount <= 8) {
        const std::uint32_t most = 1u << header.BitCount;
        const std::uint32_t count = colorsUsed == 0 || colorsUsed > most ? most : colorsUsed;
        if (paletteAt + std::size_t{count} * paletteEntry > bytes.size()) return false;
        header.Palette.resize(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::size_t at = paletteAt + i * paletteEntry;
            header.Palette[i] = kBlack | Byte(bytes, at + 2) << 16 | Byte(bytes, at + 1) << 8 | Byte(bytes, at);
        }
    }

    const auto data = static_cast<std::int64_t>(bytes.size()) - std::int64_t{header.DataOffset};
    if (data <= 0) return false;
    if (header.Compression == kRle8 || header.Compression == kRle4) {
        // Run-length data packs at most 255 pixels into a pair of bytes. A
        // picture that asks for more than that from the bytes present would
        // be mostly skipped by escape codes: no sprite is drawn that way, and
        // a tiny file must not make the reader allocate a huge picture.
        constexpr std::int64_t kPixelsPerByte = 128;
        return header.Width * header.Height <= data * kPixelsPerByte;
    }
    const std::int64_t rowBytes = (header.Width * header.BitCount + 31) / 32 * 4;
    return rowBytes * header.Height <= data;
}

std::uint32_t PaletteColour(const Header& header, unsigned index) {
    return index < header.Palette.size() ? header.Palette[index] : kBlack;
}

void DecodeRows(std::string_view bytes, const Header& header, TPicture& picture) {
    const auto width = static_cast<std::size_t>(header.Width);
    const std::size_t rowBytes = (width * static_cast<std::size_t>(header.BitCount) + 31) / 32 * 4;
    for (int line = 0; line < picture.Height; ++line) {
        const int y = header.TopDown ? line : picture.Height - 1 - line;
        const std::size_t row = header.DataOffset + static_cast<std::size_t>(line) * rowBytes;
        std::uint32_t* out = picture.Line(y);
        for (std::size_t x = 0; x < width; ++x) {
            switch (header.BitCount) {
                case 1: case 4: case 8: {
                    const std::size_t bit = x * static_cast<std::size_t>(header.BitCount);
                    const unsigned shift = 8 - static_cast<unsigned>(header.BitCount) - bit % 8;
                    const unsigned index = Byte(bytes, row + bit / 8) >> shift & ((1u << header.BitCount) - 1);
                    out[x] = PaletteColour(header, index);
                    break;
                }
                case 24: {
                    const std::size_t at = row + 3 * x;
                    out[x] = kBlack | Byte(bytes, at + 2) << 16 | Byte(bytes, at + 1) << 8 | Byte(bytes, at);
                    break;
                }
                default: {
                    const std::uint32_t word =
                        header.BitCount == 16 ? Le16(bytes, row + 2 * x) : Le32(bytes, row + 4 * x);
                    // Drawing knows no alpha: whatever a fourth channel holds, the pixel is opaque.
                    out[x] = kBlack | header.Masks[0].Eight(word) << 16 | header.Masks[1].Eight(word) << 8 |
                             header.Masks[2].Eight(word);
                }
            }
        }
    }
}

// Run-length data, from the bottom row up. Runs that reach past the picture
// are cut, and data that ends without its end mark keeps what it drew.
void DecodeRunLength(std::string_view bytes, const Header& header, TPicture& picture) {
    const bool fourBits = header.Compression == kRle4;
    std::int64_t x = 0;
    std::int64_t row = 0;  // counted from the bottom
    const auto put = [&](unsigned index) {
        if (x < picture.Width && row < picture.Height) {
            picture.Line(picture.Height - 1 - static_cast<int>(row))[x] = PaletteColour(header, index);
        }
        ++x;
    };
    std::size_t at = header.DataOffset;
    while (at + 2 <= bytes.size() && row < picture.Height) {
        const unsigned count = Byte(bytes, at);
        const unsigned value = Byte(bytes, at + 1);
        at += 2;
        if (count > 0) {
            for (unsigned i = 0; i < count; ++i) put(fourBits ? (i % 2 == 0 ? value >> 4 : value & 0x0F) : value);
        } else if (value == 0) {
            x = 0;
            ++row;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            if (at + 2 > bytes.size()) break;
            x += Byte(bytes, at);
            row += Byte(bytes, at + 1);
            at += 2;
        } else {
            // Pixels stored one by one, padded to a whole number of 16-bit words.
            const std::size_t stored = fourBits ? (value + 1) / 2 : value;
            if (at + stored > bytes.size()) break;
            for (unsigned i = 0; i < value; ++i) {
                const unsigned byte = Byte(bytes, at + (fourBits ? i / 2 : i));
                put(fourBits ? (i % 2 == 0 ? byte >> 4 : byte & 0x0F) : byte);
            }
            at += (stored + 1) / 2 * 2;
        }
    }
}

}  // namespace

bool DecodeBmp(std::string_view bytes, TPicture& picture) {
    Header header;
    if (!ReadHeader(bytes, header)) return false;
    TPicture decoded;
    decoded.Width = static_cast<int>(header.Width);
    decoded.Height = static_cast<int>(header.Height);
    decoded.Pixels.assign(static_cast<std::size_t>(header.Width * header.Height), kBlack);
    if (header.Compression == kRle8 || header.Compression == kRle4) {
        DecodeRunLength(bytes, header, decoded);
    } else {
        DecodeRows(bytes, header, decoded);
    }
    picture = std::move(decoded);
    return true;
}

}  // namespace canvas
