// Bitmaps as the scene reads them, and the canvas operations the scene uses.
// The reader is the same on every platform, so these run under Wine as well.
#include "canvas/bmp.h"
#include "canvas/graphics.h"
#include "ini/error.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/case_name.h"
#include "tests/support/pictures.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

using testsupport::Picture;
using testsupport::PutLe;
using testsupport::Rows;
using testsupport::RowsOf;

const char* const kInvalid = "ビットマップイメージが不正です";

// A palette of pixel words as the four-byte entries of a file.
std::string PaletteBytes(const std::vector<std::uint32_t>& colours) {
    std::string bytes;
    for (const std::uint32_t colour : colours) PutLe(bytes, colour & 0xFFFFFFu, 4);
    return bytes;
}

// An 8- or 4-bit run-length BMP with the given run data; colour 1 is red, 2 green.
std::string RunLength(int bitCount, std::int32_t width, std::int32_t height, const std::string& runs) {
    const std::vector<std::uint32_t> palette = {0, 0xFF0000u, 0x008000u};
    const auto offset = static_cast<std::uint32_t>(14 + 40 + 4 * palette.size());
    return testsupport::BmpHeader(width, height, bitCount, bitCount == 8 ? 1 : 2, offset,
                                  static_cast<std::uint32_t>(runs.size()), static_cast<std::uint32_t>(palette.size())) +
           PaletteBytes(palette) + runs;
}

// A 2 x 1 picture of 16 or 32 bits a pixel with bit fields (red, green, blue)
// after a header of |infoSize| bytes.
std::string BitFields(int bitCount, std::uint32_t infoSize, const std::vector<std::uint32_t>& masks,
                      std::uint32_t first, std::uint32_t second) {
    std::string pixels;
    PutLe(pixels, first, bitCount / 8);
    PutLe(pixels, second, bitCount / 8);
    while (pixels.size() % 4 != 0) pixels += '\0';
    const std::string header = testsupport::BmpHeader(2, 1, bitCount, 3, 0, static_cast<std::uint32_t>(pixels.size()));
    std::string bytes = header.substr(0, 14);
    PutLe(bytes, infoSize, 4);
    bytes += header.substr(18);
    for (const std::uint32_t mask : masks) PutLe(bytes, mask, 4);
    // The larger headers hold the masks in their own fields, and more after them.
    if (infoSize > 40) bytes += std::string(infoSize - 52, '\0');
    const auto offset = static_cast<std::uint32_t>(bytes.size());
    std::string field;
    PutLe(field, offset, 4);
    bytes.replace(10, 4, field);
    return bytes + pixels;
}

// The 12-byte header of OS/2 bitmaps, 1 bit a pixel, with a three-byte palette.
std::string CoreHeader() {
    std::string bytes("BM");
    const int dataOffset = 14 + 12 + 2 * 3;
    PutLe(bytes, dataOffset + 4 * 2, 4);
    PutLe(bytes, 0, 4);
    PutLe(bytes, dataOffset, 4);
    PutLe(bytes, 12, 4);
    PutLe(bytes, 3, 2);
    PutLe(bytes, 2, 2);
    PutLe(bytes, 1, 2);
    PutLe(bytes, 1, 2);
    bytes += std::string("\x00\x00\xff" "\xff\xff\xff", 6);  // red, white (blue, green, red)
    bytes += std::string("\xa0\0\0\0\x40\0\0\0", 8);        // bottom row 101, top row 010
    return bytes;
}

std::string LoadError(canvas::TBitmap& bitmap, const std::string& path) {
    try {
        bitmap.LoadFromFile(path);
    } catch (const ini::Error& error) {
        return error.what();
    }
    return {};
}

struct DepthCase {
    std::string name;
    Rows Pixels;
    int BitCount;
    bool TopDown;
};

void PrintTo(const DepthCase& c, std::ostream* out) { *out << c.name; }

class LoadsEveryDepth : public testing::TestWithParam<DepthCase> {};

// Widths that leave padding at the end of each row, where a reader that gets
// the row length wrong shows it; the file's name says nothing of its content.
INSTANTIATE_TEST_SUITE_P(
    Bitmap, LoadsEveryDepth,
    testing::Values(DepthCase{"1 bit", {"bwbbw", "wwbwb"}, 1, false},
                    DepthCase{"4 bits", {"krgb.", "yuwkr"}, 4, false},
                    DepthCase{"8 bits", {"krg", "b.y", "uwk"}, 8, false},
                    DepthCase{"8 bits, rows top down", {"krg", "b.y"}, 8, true},
                    DepthCase{"16 bits", {"kru", "bwy"}, 16, false},
                    DepthCase{"24 bits", {"krgb.", "yuwkr"}, 24, false},
                    DepthCase{"24 bits, rows top down", {"krg", "b.y"}, 24, true},
                    DepthCase{"32 bits, fourth byte 0", {"krg", "b.y"}, 32, false}),
    testsupport::ByName());

TEST_P(LoadsEveryDepth, FromAFileOfAnyName) {
    const DepthCase& c = GetParam();
    const canvas::TPicture picture = Picture(c.Pixels);
    const testsupport::TempFolder folder("bitmap");
    for (const std::string name : {"sprite.bmp", "sprite.png", "sprite"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(testsupport::WriteFile(
            (folder / name).string(), testsupport::EncodeBmp(picture, c.BitCount, testsupport::PaletteOf(picture), c.TopDown)));
        canvas::TBitmap bitmap;
        ASSERT_EQ(LoadError(bitmap, (folder / name).string()), "");
        ASSERT_EQ(bitmap.Width(), picture.Width);
        ASSERT_EQ(bitmap.Height(), picture.Height);
        for (int y = 0; y < picture.Height; ++y) {
            for (int x = 0; x < picture.Width; ++x) {
                // Five bits a channel come back as the top bits of each byte.
                const canvas::TColor channels = c.BitCount == 16 ? 0xF8F8F8 : 0xFFFFFF;
                EXPECT_EQ(bitmap.Canvas().Pixel(x, y), canvas::ColorOf(picture.Line(y)[x]) & channels) << x << "," << y;
            }
        }
    }
}

struct DecodeCase {
    std::string name;
    std::string Bytes;
    Rows Expected;
};

void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

class DecodesWhatOtherWritersWrite : public testing::TestWithParam<DecodeCase> {};

INSTANTIATE_TEST_SUITE_P(
    Bitmap, DecodesWhatOtherWritersWrite,
    testing::Values(
        DecodeCase{"old 12-byte header", CoreHeader(), {"rwr", "wrw"}},
        // Two rows of four: a run of colour 1 under a run of colour 2.
        DecodeCase{"8-bit runs", RunLength(8, 4, 2, std::string("\x04\x01\x00\x00\x04\x02\x00\x00\x00\x01", 10)),
                   {"gggg", "rrrr"}},
        // A run of four alternating red and green, then three pixels given one by one.
        DecodeCase{"4-bit runs and single pixels",
                   RunLength(4, 4, 2, std::string("\x04\x12\x00\x00\x00\x03\x21\x20\x00\x01", 10)),
                   {"grgb", "rgrg"}},
        // A delta skips two pixels right and one row up; what it skips stays black.
        DecodeCase{"8-bit runs with a jump", RunLength(8, 4, 2, std::string("\x01\x01\x00\x02\x02\x01\x01\x02\x00\x01", 10)),
                   {"bbbg", "rbbb"}},
        // Runs longer than the row are cut, and data without its end mark keeps what it drew.
        DecodeCase{"8-bit runs cut short", RunLength(8, 3, 2, std::string("\x09\x01\x00\x00\x01", 5)), {"bbb", "rrr"}},
        DecodeCase{"palette index past the palette is black",
                   testsupport::BmpHeader(2, 1, 8, 0, 14 + 40 + 4, 4, 1) + PaletteBytes({0xFF0000u}) +
                       std::string("\x00\x07\x00\x00", 4),
                   {"rb"}},
        DecodeCase{"32 bits with fields, version 4 header",
                   BitFields(32, 108, {0xFF0000, 0x00FF00, 0x0000FF}, 0xFF0000, 0x0000FF), {"ru"}},
        DecodeCase{"32 bits with fields, version 5 header",
                   BitFields(32, 124, {0x0000FF00, 0x00FF0000, 0xFF000000}, 0x0000FF00, 0xFF000000), {"ru"}},
        DecodeCase{"32 bits with fields after the 40-byte header",
                   BitFields(32, 40, {0x000000FF, 0x0000FF00, 0x00FF0000}, 0x000000FF, 0x00FF0000), {"ru"}}),
    testsupport::ByName());

TEST_P(DecodesWhatOtherWritersWrite, AsTheSystemShowsIt) {
    canvas::TPicture picture;
    ASSERT_TRUE(canvas::DecodeBmp(GetParam().Bytes, picture));
    EXPECT_EQ(RowsOf(picture), GetParam().Expected);
}

TEST(Bitmap, SixteenBitFieldsTakeTheTopBitsOfEachByte) {
    // Full red in five bits is 0xF8 and full green in six 0xFC, as Windows widens them.
    canvas::TPicture picture;
    ASSERT_TRUE(canvas::DecodeBmp(BitFields(16, 40, {0xF800, 0x07E0, 0x001F}, 0xF800, 0x07E0), picture));
    EXPECT_EQ(picture.Pixels, (std::vector<std::uint32_t>{0xFFF80000u, 0xFF00FC00u}));
}

struct RefusedCase {
    std::string name;
    std::string Bytes;
};

std::string Patched(std::string bytes, std::size_t at, std::uint32_t value, int size = 4) {
    std::string field;
    PutLe(field, value, size);
    return bytes.replace(at, field.size(), field);
}

const std::string kGood = testsupport::EncodeBmp(Picture({"krg", "b.y"}), 24);
const std::string kGoodEight = testsupport::EncodeBmp(Picture({"krg", "b.y"}), 8, testsupport::PaletteOf(Picture({"krg", "b.y"})));

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class RefusesWhatIsNoBitmap : public testing::TestWithParam<RefusedCase> {};

INSTANTIATE_TEST_SUITE_P(
    Bitmap, RefusesWhatIsNoBitmap,
    testing::Values(RefusedCase{"empty file", ""}, RefusedCase{"text", "not a picture at all\n"},
                    RefusedCase{"PNG named .bmp", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
                    RefusedCase{"pixels cut short", kGood.substr(0, kGood.size() - 5)},
                    RefusedCase{"100000 x 100000", Patched(Patched(kGood, 18, 100000), 22, 100000)},
                    RefusedCase{"width 0", Patched(kGood, 18, 0)},
                    RefusedCase{"two planes", Patched(kGood, 26, 2, 2)},
                    RefusedCase{"12 bits a pixel", Patched(kGood, 28, 12, 2)},
                    RefusedCase{"JPEG inside", Patched(kGood, 30, 4)},
                    RefusedCase{"run-length at 24 bits", Patched(kGood, 30, 1)},
                    RefusedCase{"fields at 24 bits", Patched(kGood, 30, 3)},
                    RefusedCase{"header of 200 bytes", Patched(kGood, 14, 200)},
                    // Found by the fuzzer: bit fields in a header too short to hold their masks.
                    RefusedCase{"fields in a 44-byte header at the end of the file",
                                Patched(Patched(kGood, 14, 44), 30, 3).substr(0, 14 + 44)},
                    RefusedCase{"data offset past the end", Patched(kGood, 10, 0xFFFFFFF0u)},
                    RefusedCase{"palette cut short", kGoodEight.substr(0, 14 + 40 + 100)},
                    RefusedCase{"run-length rows top down",
                                RunLength(8, 4, -2, std::string("\x04\x01\x00\x01", 4))},
                    // 1 KB that asks for 4096 x 4096 pixels and ends its run-length data at once.
                    RefusedCase{"run-length 4096 x 4096 in 1 KB", RunLength(8, 4096, 4096, std::string(900, '\0'))}),
    testsupport::ByName());

TEST_P(RefusesWhatIsNoBitmap, WithTheInvalidBitmapError) {
    const testsupport::TempFolder folder("bitmap");
    const std::string path = (folder / "sprite.bmp").string();
    ASSERT_TRUE(testsupport::WriteFile(path, GetParam().Bytes));
    // A bitmap that holds a picture keeps it when a load fails.
    canvas::TBitmap bitmap;
    testsupport::PaintInto(bitmap, {"rg"});
    EXPECT_EQ(LoadError(bitmap, path), kInvalid);
    EXPECT_EQ(RowsOf(bitmap.Picture()), (Rows{"rg"}));
}

TEST(Bitmap, FileThatCannotBeOpenedIsNamedAsGiven) {
    // The name is reported as the program passed it, not made absolute.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"missing/mouse1.bmp", "ファイル missing/mouse1.bmp は開けません"},
        {".", "ファイル . は開けません"},
    };
    for (const auto& [name, message] : cases) {
        canvas::TBitmap bitmap;
        EXPECT_EQ(LoadError(bitmap, name), message);
        EXPECT_TRUE(bitmap.Empty());
    }
}

struct FillCase {
    std::string name;
    canvas::TRect Rect;
    Rows Expected;
    int Changes;
};

void PrintTo(const FillCase& c, std::ostream* out) { *out << c.name; }

class FillRect : public testing::TestWithParam<FillCase> {};

// The canvas operations are cut to the picture.
INSTANTIATE_TEST_SUITE_P(Canvas, FillRect,
                         testing::Values(FillCase{"inside", {1, 1, 3, 2}, {".g.g", "grr.", ".g.g"}, 1},
                                         FillCase{"over the edges", {-2, 2, 9, 9}, {".g.g", "g.g.", "rrrr"}, 1},
                                         FillCase{"empty", {2, 1, 2, 3}, {".g.g", "g.g.", ".g.g"}, 0},
                                         FillCase{"wholly outside", {4, 0, 6, 3}, {".g.g", "g.g.", ".g.g"}, 0}),
                         testsupport::ByName());

TEST_P(FillRect, WithTheBrushCutToThePicture) {
    canvas::TBitmap bitmap;
    testsupport::PaintInto(bitmap, {".g.g", "g.g.", ".g.g"});
    int changes = 0;
    bitmap.Canvas().OnChange = [&] { ++changes; };
    bitmap.Canvas().BrushColor = 0x0000FF;
    bitmap.Canvas().FillRect(GetParam().Rect);
    EXPECT_EQ(RowsOf(bitmap.Picture()), GetParam().Expected);
    EXPECT_EQ(bitmap.Canvas().Pixel(-1, 0), canvas::clNone);
    EXPECT_EQ(bitmap.Canvas().Pixel(4, 0), canvas::clNone);
    EXPECT_EQ(changes, GetParam().Changes);
}

struct CopyCase {
    std::string name;
    Rows Source;
    canvas::TRect From;
    canvas::TRect To;
    Rows Expected;
};

void PrintTo(const CopyCase& c, std::ostream* out) { *out << c.name; }

class CopyRect : public testing::TestWithParam<CopyCase> {};

// A copy between pictures of different sizes takes the nearest pixel, never a blend.
INSTANTIATE_TEST_SUITE_P(
    Canvas, CopyRect,
    testing::Values(CopyCase{"same size", {"rg", "by"}, {0, 0, 2, 2}, {1, 1, 3, 3}, {"....", ".rg.", ".by.", "...."}},
                    CopyCase{"doubled, whole pixels", {"rg", "by"}, {0, 0, 2, 2}, {0, 0, 4, 4},
                             {"rrgg", "rrgg", "bbyy", "bbyy"}},
                    CopyCase{"halved, nearest", {"rgbw", "gbwr", "bwrg", "wrgb"}, {0, 0, 4, 4}, {0, 0, 2, 2},
                             {"br..", "rb..", "....", "...."}},
                    CopyCase{"cut at the target's edge", {"rg", "by"}, {0, 0, 2, 2}, {3, 3, 5, 5},
                             {"....", "....", "....", "...r"}}),
    testsupport::ByName());

TEST_P(CopyRect, TakesTheNearestPixel) {
    canvas::TBitmap picture;
    testsupport::PaintInto(picture, GetParam().Source);
    canvas::TBitmap target;
    testsupport::PaintInto(target, {"....", "....", "....", "...."});
    target.Canvas().CopyRect(GetParam().To, picture.Canvas(), GetParam().From);
    EXPECT_EQ(RowsOf(target.Picture()), GetParam().Expected);
}

}  // namespace
