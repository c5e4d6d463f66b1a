// Writes the seed corpus of the bitmap fuzzer: the game's own sprites, a small
// picture at every depth and row order the tests load, the old OS/2 header
// and run-length encoded pictures, whose rows the reader must unpack itself.
// And that of the sound fuzzer: the game's own sound and the files of the
// decoder's tests.
//
//   fuzz_seeds <bitmap folder> <sound folder>
#include "tests/sound/wav_cases.h"
#include "tests/support/bmp_writer.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

canvas::TPicture Checkers(const std::vector<std::uint32_t>& colours) {
    canvas::TPicture picture;
    picture.Reset(7, 5, canvas::clBlack);
    for (int y = 0; y < picture.Height; ++y) {
        for (int x = 0; x < picture.Width; ++x) picture.Line(y)[x] = colours[(x + 2 * y) % colours.size()];
    }
    return picture;
}

// A picture of |width| × |height| in run-length encoding (8 or 4 bits a
// pixel): one run per row and the end-of-picture mark.
std::string RunLength(int bitCount, int width, int height) {
    std::string rows;
    for (int y = 0; y < height; ++y) {
        rows += static_cast<char>(width);
        rows += static_cast<char>(bitCount == 8 ? y % 4 : 0x12);
        rows += std::string(2, '\0');  // end of row
    }
    rows += std::string("\0\1", 2);  // end of picture
    const int paletteBytes = 4 * (1 << bitCount);
    const auto dataOffset = static_cast<std::uint32_t>(14 + 40 + paletteBytes);
    std::string bytes = testsupport::BmpHeader(width, height, bitCount, bitCount == 8 ? 1 : 2, dataOffset,
                                               static_cast<std::uint32_t>(rows.size()));
    for (int i = 0; i < paletteBytes / 4; ++i) testsupport::PutLe(bytes, 0x010101u * (i * 16 % 256), 4);
    return bytes + rows;
}

// The 12-byte header of OS/2 bitmaps, with a three-byte palette.
std::string CoreHeader() {
    std::string bytes("BM");
    const int dataOffset = 14 + 12 + 2 * 3;
    testsupport::PutLe(bytes, dataOffset + 4 * 2, 4);
    testsupport::PutLe(bytes, 0, 4);
    testsupport::PutLe(bytes, dataOffset, 4);
    testsupport::PutLe(bytes, 12, 4);
    testsupport::PutLe(bytes, 3, 2);
    testsupport::PutLe(bytes, 2, 2);
    testsupport::PutLe(bytes, 1, 2);
    testsupport::PutLe(bytes, 1, 2);
    bytes += std::string("\xff\x00\xff\x00\x00\x00", 6);
    bytes += std::string("\xa0\0\0\0\x40\0\0\0", 8);
    return bytes;
}

bool WriteSoundSeeds(const std::filesystem::path& out) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_directories(out, error);
    fs::copy_file(POMURIKO_ROOT "/Tools/musha.wav", out / "musha.wav", fs::copy_options::overwrite_existing, error);
    bool ok = !error;
    for (const sound_fixture::WavCase& c : sound_fixture::DecodeCases()) {
        ok &= testsupport::WriteFile((out / c.name).string(), std::string(c.file.begin(), c.file.end()));
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <bitmap folder> <sound folder>\n", argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path out(argv[1]);
    std::error_code error;
    fs::create_directories(out, error);
    if (error || !WriteSoundSeeds(argv[2])) return 1;
    bool ok = true;
    const std::vector<std::uint32_t> palette = {0xFFFF00FF, 0xFF000000, 0xFFC08040, 0xFFFFFFFF};
    for (const int bits : {1, 4, 8, 16, 24, 32}) {
        // One bit holds only two colours: the picture gets a two-colour copy.
        const std::vector<std::uint32_t> colours =
            bits == 1 ? std::vector<std::uint32_t>{0xFF000000, 0xFFFFFFFF} : palette;
        const canvas::TPicture shown = Checkers(colours);
        for (const bool topDown : {false, true}) {
            const std::string name = "depth" + std::to_string(bits) + (topDown ? "-topdown" : "") + ".bmp";
            ok &= testsupport::WriteFile((out / name).string(), testsupport::EncodeBmp(shown, bits, colours, topDown));
        }
    }
    ok &= testsupport::WriteFile((out / "rle8.bmp").string(), RunLength(8, 9, 4));
    ok &= testsupport::WriteFile((out / "rle4.bmp").string(), RunLength(4, 9, 4));
    ok &= testsupport::WriteFile((out / "os2.bmp").string(), CoreHeader());
    for (const fs::directory_entry& sprite : fs::directory_iterator(POMURIKO_ROOT "/Tools")) {
        if (sprite.path().extension() != ".bmp") continue;
        fs::copy_file(sprite.path(), out / sprite.path().filename(), fs::copy_options::overwrite_existing, error);
        ok &= !error;
    }
    return ok ? 0 : 1;
}
