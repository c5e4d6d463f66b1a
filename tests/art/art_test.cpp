// The committed sprites, sound and icon must be what their sources produce,
// and the sprites must obey the rules the scene relies on: a key colour that
// means transparency and nothing else, and sizes that fit at their places.
#include "art.h"
#include "tests/support/case_name.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace art = pomuriko::art;

namespace {

// Generation, sprite loading and the reads of committed files all start from this one root, so
// both sides of a comparison come from the same source tree.
const std::filesystem::path kRoot = POMURIKO_SOURCE_DIR;

art::Bytes ReadCommitted(const std::string& path)
{
    // Binary mode matters on Windows, where text mode would change line ends and corrupt the
    // comparison. A file that cannot be opened gives empty bytes and no error, so callers that
    // index into the result must check its size first.
    std::ifstream in(kRoot / path, std::ios::binary);
    return art::Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

QImage ReadImage(const std::string& path, const char* format)
{
    // A failed read gives a null image and does not throw. With a null format Qt works out the
    // file type itself, which the icon test uses for both of its files.
    return QImage(QString::fromStdString((kRoot / path).string()), format);
}

const std::vector<art::GeneratedFile>& Generated()
{
    // The static makes the sources be generated once, on the first call. Every caller gets the
    // same vector, which also lets the begin and end iterators of separate calls be used together.
    static const std::vector<art::GeneratedFile> files = art::GenerateAll(kRoot);
    return files;
}

QRgb ToQRgb(art::Rgb c)
{
    // qRgb sets alpha to 255, so the result equals only opaque pixels; a transparent one has to be
    // built with qRgba.
    return qRgb(c.r, c.g, c.b);
}

// One image of an icon file, as its directory describes it.
struct IcoImage {
    int side = 0;
    int bitCount = 0;
    art::Bytes bytes;
    bool IsPng() const { return bytes.size() > 8 && std::string(bytes.begin() + 1, bytes.begin() + 4) == "PNG"; }
    // What Qt reads of it, as an icon file of this one image.
    QImage Decoded() const
    {
        art::Bytes ico = {0, 0, 1, 0, 1, 0, static_cast<std::uint8_t>(side & 0xFF), static_cast<std::uint8_t>(side & 0xFF),
                          static_cast<std::uint8_t>(bitCount == 4 ? 16 : 0), 0, 1, 0, static_cast<std::uint8_t>(bitCount), 0};
        for (const std::size_t value : {bytes.size(), std::size_t{22}})
            for (int shift = 0; shift < 32; shift += 8)
                ico.push_back(static_cast<std::uint8_t>(value >> shift & 0xFF));
        ico.insert(ico.end(), bytes.begin(), bytes.end());
        return QImage::fromData(ico.data(), static_cast<int>(ico.size()), "ICO");
    }
};

std::vector<IcoImage> IcoImages(const art::Bytes& ico)
{
    const auto u16 = [&](std::size_t at) { return ico.at(at) | ico.at(at + 1) << 8; };
    const auto u32 = [&](std::size_t at) { return static_cast<std::size_t>(u16(at) | u16(at + 2) << 16); };
    std::vector<IcoImage> images;
    for (std::size_t entry = 6; entry < 6 + 16 * static_cast<std::size_t>(u16(4)); entry += 16) {
        const std::size_t size = u32(entry + 8);
        const std::size_t offset = u32(entry + 12);
        if (offset + size > ico.size())
            return {};
        images.push_back({ico[entry] == 0 ? 256 : ico[entry], u16(entry + 6),
                          art::Bytes(ico.begin() + static_cast<std::ptrdiff_t>(offset),
                                     ico.begin() + static_cast<std::ptrdiff_t>(offset + size))});
    }
    return images;
}

}  // namespace

// --- Every generated file equals the committed one. ---

class CommittedFile : public testing::TestWithParam<std::string> {};

TEST_P(CommittedFile, IsWhatItsSourceProduces)
{
    const std::string& path = GetParam();
    const auto it = std::find_if(Generated().begin(), Generated().end(),
                                 [&](const art::GeneratedFile& f) { return f.path == path; });
    ASSERT_NE(it, Generated().end()) << path << " is no longer generated";
    if (path.ends_with(".ico")) {
        // The same images in the same order, the PNG among them compared by
        // what it shows, for the reason below.
        const std::vector<IcoImage> committed = IcoImages(ReadCommitted(path));
        const std::vector<IcoImage> fresh = IcoImages(it->bytes);
        ASSERT_EQ(committed.size(), fresh.size()) << path << " differs from Tools/src; run the art target";
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            EXPECT_EQ(committed[i].side, fresh[i].side) << path << " image " << i;
            EXPECT_EQ(committed[i].bitCount, fresh[i].bitCount) << path << " image " << i;
            if (fresh[i].IsPng())
                EXPECT_EQ(committed[i].Decoded(), fresh[i].Decoded()) << path << " image " << i;
            else
                EXPECT_TRUE(committed[i].bytes == fresh[i].bytes) << path << " image " << i << " differs; run the art target";
        }
    } else if (path.ends_with(".png")) {
        // Another zlib may pack the same pixels differently, so compare what
        // the picture shows.
        const QImage committed = ReadImage(path, "PNG");
        ASSERT_FALSE(committed.isNull()) << path;
        const QImage fresh = QImage::fromData(it->bytes.data(), static_cast<int>(it->bytes.size()), "PNG");
        EXPECT_EQ(committed.convertToFormat(QImage::Format_ARGB32), fresh.convertToFormat(QImage::Format_ARGB32))
            << path << " differs from Tools/src; run the art target";
    } else {
        EXPECT_TRUE(ReadCommitted(path) == it->bytes) << path << " differs from Tools/src; run the art target";
    }
}

// The files the program reads, from the build's one list, and the icon.
std::vector<std::string> CommittedFiles()
{
    std::vector<std::string> files;
    const std::string names = POMURIKO_ASSETS;
    // For "a.bmp,b.wav" the first comma is at 5, which gives "a.bmp" and start 6. The next search
    // finds none, so substr takes the rest, "b.wav", and the loop ends; start wraps to 0 but is
    // not used again. An empty list would still yield one entry, "Tools/".
    for (std::size_t start = 0, comma = 0; comma != std::string::npos; start = comma + 1) {
        comma = names.find(',', start);
        files.push_back("Tools/" + names.substr(start, comma - start));
    }
    files.insert(files.end(), {"app/icon/pomuriko.ico", "app/icon/pomuriko.png"});
    return files;
}

// googletest wants unique test names of letters, digits and underscores, while these paths contain
// slashes and dots, so they cannot serve as names directly.
INSTANTIATE_TEST_SUITE_P(Art, CommittedFile, testing::ValuesIn(CommittedFiles()),
                         [](const auto& info) { return testsupport::CaseName(info.param, info.index); });

// Every file the sources produce is one the build ships or the icon: a new
// sprite is added to the build's list as well.
TEST(Art, EveryGeneratedFileIsShipped)
{
    const std::vector<std::string> shipped = CommittedFiles();
    for (const art::GeneratedFile& file : Generated())
        EXPECT_NE(std::find(shipped.begin(), shipped.end(), file.path), shipped.end()) << file.path;
    // The loop finds generated files that the list lacks. Without duplicates, equal counts also
    // rule out a listed file that nothing generates.
    EXPECT_EQ(Generated().size(), shipped.size());
}

// --- Sprite rules, one row per sprite and the lowest place it is drawn at. ---

struct SpriteCase {
    // The bare name without folder or extension: "mouse1" is also used to form "Tools/mouse1.bmp".
    const char* name;
    int x;
    // The largest y the sprite's top edge reaches, not its bottom: the height is added to it. A
    // value of 56 leaves at most 64 rows above the scene's bottom at 120.
    int lowestY;
};

void PrintTo(const SpriteCase& sprite, std::ostream* out)
{
    *out << sprite.name << " at x " << sprite.x << ", lowest y " << sprite.lowestY;
}

class Sprite : public testing::TestWithParam<SpriteCase> {};

// The scene is 189 x 120 and its buttons start at x 104.
TEST_P(Sprite, FitsLeftOfTheButtonsAndAboveTheBottom)
{
    const SpriteCase& sprite = GetParam();
    const art::Picture picture = art::LoadSprite(kRoot, sprite.name);
    EXPECT_LE(sprite.x + picture.width, 104);
    EXPECT_LE(sprite.lowestY + picture.height, 120);
}

TEST_P(Sprite, KeyColourMeansTransparentOnly)
{
    const art::Picture picture = art::LoadSprite(kRoot, GetParam().name);
    const art::Rgb key = picture.KeyColour();
    int visible = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            // Transparency is decided by the character in the source, the clash by the colour. A
            // second character given the key's colour would look fine in the text but vanish in
            // the scene.
            if (picture.At(x, y) != picture.KeyChar()) {
                ++visible;
                EXPECT_FALSE(picture.ColourAt(x, y) == key)
                    << "'" << picture.At(x, y) << "' at (" << x << ", " << y << ") has the key colour";
            }
        }
    // Integer division rounds the limit down: a 32 x 32 picture has 1024 pixels, so at least 205
    // must be visible.
    EXPECT_GT(visible, picture.width * picture.height / 5) << "hardly anything of the sprite would show";
}

// Qt must read the committed file as exactly the source's picture, which
// checks the headers, the row order and the padding of the writer.
TEST_P(Sprite, CommittedBitmapShowsTheSource)
{
    const std::string name = GetParam().name;
    const art::Picture picture = art::LoadSprite(kRoot, name);
    const QImage image = ReadImage("Tools/" + name + ".bmp", "BMP");
    ASSERT_FALSE(image.isNull());
    // The size has to match before the loop, as pixel() is only valid for coordinates inside the
    // image.
    ASSERT_EQ(image.size(), QSize(picture.width, picture.height));
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            ASSERT_EQ(image.pixel(x, y), ToQRgb(picture.ColourAt(x, y))) << "at (" << x << ", " << y << ")";
}

INSTANTIATE_TEST_SUITE_P(Art, Sprite,
                         testing::Values(SpriteCase{"mouse1", 16, 29}, SpriteCase{"mouse2", 16, 29},
                                         SpriteCase{"mouse3", 16, 48}, SpriteCase{"kuri1", 16, 56},
                                         SpriteCase{"kuri2", 16, 56}, SpriteCase{"kuri3", 16, 56},
                                         SpriteCase{"kuri4", 16, 56}, SpriteCase{"kuri5", 16, 56},
                                         SpriteCase{"kuri6", 16, 56}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

int VisiblePixels(const art::Picture& picture)
{
    int visible = 0;
    // Each character of a row is one pixel, so counting the characters that differ from the key
    // gives the visible area.
    for (const std::string& row : picture.rows)
        visible += static_cast<int>(std::count_if(row.begin(), row.end(), [&](char c) { return c != picture.KeyChar(); }));
    return visible;
}

}  // namespace

// The two chewing pictures swap at every click in the same place, so they
// must have one size and differ; each chestnut stage has less left.
TEST(Stages, ChewingPicturesSwapInPlaceAndTheChestnutShrinks)
{
    const art::Picture open = art::LoadSprite(kRoot, "mouse1");
    const art::Picture shut = art::LoadSprite(kRoot, "mouse2");
    EXPECT_EQ(open.width, shut.width);
    EXPECT_EQ(open.height, shut.height);
    EXPECT_NE(open.rows, shut.rows);

    int previous = VisiblePixels(art::LoadSprite(kRoot, "kuri1"));
    for (int stage = 2; stage <= 6; ++stage) {
        const int left = VisiblePixels(art::LoadSprite(kRoot, "kuri" + std::to_string(stage)));
        EXPECT_LT(left, previous) << "kuri" << stage;
        // Each stage is compared with the one just before it, so two neighbours with equal counts
        // fail too.
        previous = left;
    }
}

// --- Icon and sound. ---

TEST(Icon, IsA16ColourSquareOf32WithItsKeyTransparent)
{
    const art::Picture picture = art::LoadIcon(kRoot);
    ASSERT_EQ(picture.width, 32);
    ASSERT_EQ(picture.height, 32);
    std::set<char> used;
    for (const std::string& row : picture.rows)
        used.insert(row.begin(), row.end());
    EXPECT_LE(used.size(), 16u);

    const std::vector<IcoImage> images = IcoImages(ReadCommitted("app/icon/pomuriko.ico"));
    ASSERT_FALSE(images.empty());
    EXPECT_EQ(images[0].bitCount, 4);
    for (const QImage& image : {images[0].Decoded(), ReadImage("app/icon/pomuriko.png", "PNG")}) {
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(argb.size(), QSize(32, 32));
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const bool key = picture.At(x, y) == picture.KeyChar();
                const QRgb expected = key ? qRgba(0, 0, 0, 0) : ToQRgb(picture.ColourAt(x, y));
                ASSERT_EQ(argb.pixel(x, y), expected) << "at (" << x << ", " << y << ")";
            }
    }
}

// The Windows icon holds the 16-colour picture, then an image in 32-bit
// colour for every size a Windows desktop asks for. Each shows the picture:
// where one of its pixels lies wholly inside one pixel of the picture, it is
// that pixel, and it is transparent exactly where all it covers is.
TEST(Icon, HoldsThePictureAtEverySizeOfWindowsInTrueColour)
{
    const art::Picture picture = art::LoadIcon(kRoot);
    const std::vector<IcoImage> images = IcoImages(ReadCommitted("app/icon/pomuriko.ico"));
    std::vector<int> sides;
    for (std::size_t i = 1; i < images.size(); ++i) {
        sides.push_back(images[i].side);
        EXPECT_EQ(images[i].bitCount, 32) << images[i].side;
    }
    EXPECT_EQ(sides, (std::vector<int>{16, 20, 24, 32, 40, 48, 64, 256}));

    const auto key = [&](int x, int y) { return picture.At(x, y) == picture.KeyChar(); };
    for (std::size_t i = 1; i < images.size(); ++i) {
        const int side = images[i].side;
        SCOPED_TRACE(side);
        const QImage image = images[i].Decoded().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(side, side));
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                // The part of the picture under this pixel, in its pixels, the
                // far edges excluded.
                const int left = x * 32 / side, right = ((x + 1) * 32 - 1) / side;
                const int top = y * 32 / side, bottom = ((y + 1) * 32 - 1) / side;
                const QRgb pixel = image.pixel(x, y);
                bool anyVisible = false, oneOfThem = false;
                for (int py = top; py <= bottom; ++py)
                    for (int px = left; px <= right; ++px) {
                        anyVisible = anyVisible || !key(px, py);
                        oneOfThem = oneOfThem || pixel == (key(px, py) ? qRgba(0, 0, 0, 0) : ToQRgb(picture.ColourAt(px, py)));
                    }
                if (side < 32 && 32 % side == 0) {
                    // A whole part keeps one of the pixels it covers.
                    ASSERT_TRUE(oneOfThem) << "at (" << x << ", " << y << ")";
                    continue;
                }
                ASSERT_EQ(qAlpha(pixel) != 0, anyVisible) << "at (" << x << ", " << y << ")";
                if (left == right && top == bottom)
                    ASSERT_TRUE(oneOfThem) << "at (" << x << ", " << y << ")";
            }
    }
}

TEST(Sound, IsAShortAudible16BitMonoPcmWave)
{
    const art::Bytes wav = ReadCommitted("Tools/musha.wav");
    // All offsets below assume the plain layout: 12 bytes of RIFF header, 24 of format chunk and 8
    // of data chunk header, 44 in all. An extra chunk before the data would move them.
    ASSERT_GE(wav.size(), 44u);
    // Wave numbers are little-endian: the bytes 0x34 0x12 read as 0x1234.
    const auto u16 = [&](std::size_t at) { return wav[at] | wav[at + 1] << 8; };
    const auto u32 = [&](std::size_t at) { return static_cast<std::uint32_t>(u16(at) | u16(at + 2) << 16); };
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(u16(20), 1) << "PCM";
    EXPECT_EQ(u16(22), 1) << "mono";
    EXPECT_EQ(u16(34), 16) << "bits per sample";
    EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
    const std::uint32_t rate = u32(24);
    const std::uint32_t bytes = u32(40);
    // The data must reach exactly to the end of the file, so the loop below reads samples and
    // nothing else.
    ASSERT_EQ(wav.size(), 44u + bytes);
    // Two bytes make one mono sample: 4000 bytes at 8000 samples a second last 0.25 seconds. A
    // rate of 0 fails too, since the quotient is then infinite or not a number.
    EXPECT_LT(bytes / 2.0 / rate, 0.33) << "the crunch must end well before the next click";

    int peak = 0;
    // The cast to 16 bits restores the sign, so 0xFFFF is -1. Widening to int before abs lets
    // -32768 become 32768, which 16 bits cannot hold.
    for (std::size_t at = 44; at + 1 < wav.size(); at += 2)
        peak = std::max(peak, std::abs(static_cast<int>(static_cast<std::int16_t>(u16(at)))));
    EXPECT_GT(peak, 8000);
    EXPECT_EQ(static_cast<std::int16_t>(u16(wav.size() - 2)), 0) << "the sound must fade out, not click";
}

// --- The text format reports its mistakes with the line. ---

struct BadSource {
    const char* text;
    // A part of the message is enough, since the test searches for it inside what().
    const char* expected;
};

class ParseError : public testing::TestWithParam<BadSource> {};

TEST_P(ParseError, NamesTheLine)
{
    // Only '.' and 'a' have colours here, which is why a 'b' in the rows is an error unless the
    // source defines it.
    const art::Palette palette = {{'.', {255, 0, 255}}, {'a', {1, 2, 3}}};
    try {
        art::ParsePicture(GetParam().text, palette);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().expected), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Art, ParseError,
                         testing::Values(BadSource{"pixels\n.a.\n.a\n", "line 3: row is 2 pixels wide, not 3"},
                                         BadSource{"# x\npixels\n.a.\n.b.\n", "line 4: no colour for 'b'"},
                                         BadSource{"colour b 1 2\npixels\n.b.\n", "line 1: bad colour values"},
                                         BadSource{"pixel\n.a.\n", "line 1: expected \"colour C R G B\""},
                                         BadSource{"# nothing\npixels\n", "picture has no pixels"}),
                         [](const auto& info) { return testsupport::CaseName(info.param.expected, info.index); });
