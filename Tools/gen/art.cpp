/*
 * Turns the text sources of the sprites and the icon into the bytes of BMP, ICO and PNG files, all
 * in memory; writing them to disk is left to the caller. Text passes through ParsePalette and
 * ParsePicture into a Picture, whose rows and palette are checked there once, so that the encoders
 * can look up pixels without checks of their own. The encoders append to a byte vector field by
 * field, low byte first, and treat the colour of the top-left pixel as transparent where the
 * format allows it. GenerateAll runs the whole chain, and a failure at any step comes out as an
 * exception instead of a partial list.
 */
#include "art.h"
#include "icon_scale.h"
#include "game/scene_layout.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace pomuriko::art {

namespace {

// Builds the exception but does not throw it, so that the throw stays visible at the call. The
// number counts from 1, and LoadSprite or LoadIcon later puts the file's name in front.
std::runtime_error LineError(int lineNo, const std::string& what)
{
    return std::runtime_error("line " + std::to_string(lineNo) + ": " + what);
}

bool IsSkipped(const std::string& line)
{
    return line.empty() || line[0] == '#';
}

// std::getline cuts at the line feed only, so a source with CRLF endings keeps a carriage return
// on each line. Left there, it would count as one more pixel in a row, and a blank line would not
// look empty.
std::string WithoutCr(std::string line)
{
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

// "colour C R G B [anything]" -> palette[C]. The character is taken verbatim
// so that even '#' or a blank could be a pixel, though the sources avoid that.
void ParseColourLine(const std::string& line, int lineNo, Palette& palette)
{
    static const std::string keyword = "colour ";
    // The length test guarantees that the character after the keyword exists. With nothing behind
    // that character the remainder is an empty string, and reading the numbers from it fails
    // below.
    if (line.size() < keyword.size() + 1 || line.compare(0, keyword.size(), keyword) != 0)
        throw LineError(lineNo, "expected \"colour C R G B\", got \"" + line + "\"");
    const char c = line[keyword.size()];
    std::istringstream in(line.substr(keyword.size() + 1));
    int r = -1, g = -1, b = -1;
    in >> r >> g >> b;
    // A failed read may leave 0 in a variable, which is a valid colour value, so the stream's
    // state has to be tested as well as the ranges. Text after the third number is never read and
    // may serve as a note.
    if (!in || r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255)
        throw LineError(lineNo, "bad colour values in \"" + line + "\"");
    // Assignment instead of insertion: a later line for the same character replaces the earlier
    // one, which is how a picture overrides its base palette.
    palette[c] = Rgb{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
}

void Put16(Bytes& out, unsigned v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

// Low half first, then high half, whatever the byte order of the machine: 3780 is 0x0EC4 and comes
// out as C4 0E 00 00.
void Put32(Bytes& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// BITMAPINFOHEADER without compression. A bitmap file tells its resolution,
// 96 dpi; an image inside an icon has none.
constexpr std::uint32_t kBitmapFile = 3780;  // 96 dpi in pixels per metre
constexpr std::uint32_t kIconImage = 0;
void PutInfoHeader(Bytes& out, int width, int height, unsigned bitCount, std::uint32_t imageSize, std::uint32_t colours,
                   std::uint32_t pixelsPerMetre)
{
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(width));
    // A positive height declares the rows as bottom-up, so whoever calls this must write the last
    // row first.
    Put32(out, static_cast<std::uint32_t>(height));
    Put16(out, 1);
    Put16(out, bitCount);
    Put32(out, 0);  // BI_RGB
    Put32(out, imageSize);
    Put32(out, pixelsPerMetre);
    Put32(out, pixelsPerMetre);
    Put32(out, colours);
    Put32(out, 0);
}

std::string ReadFile(const std::filesystem::path& path)
{
    // Binary mode hands over the bytes as they are on every platform; line endings are dealt with
    // by WithoutCr.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

Palette ParsePalette(std::string_view text)
{
    Palette palette;
    std::istringstream in{std::string(text)};
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        line = WithoutCr(line);
        if (!IsSkipped(line))
            ParseColourLine(line, lineNo, palette);
    }
    return palette;
}

Picture ParsePicture(std::string_view text, const Palette& base)
{
    Picture picture;
    picture.palette = base;
    std::istringstream in{std::string(text)};
    std::string line;
    int lineNo = 0;
    bool inPixels = false;
    while (std::getline(in, line)) {
        ++lineNo;
        line = WithoutCr(line);
        // The text has two parts, and the switch to the second is final. After "pixels" a '#' at
        // the start of a line is a pixel, no longer a comment, and a colour line would be taken
        // for a row.
        if (!inPixels) {
            if (IsSkipped(line))
                continue;
            if (line == "pixels")
                inPixels = true;
            else
                ParseColourLine(line, lineNo, picture.palette);
            continue;
        }
        // Inside the grid only an empty line ends nothing and is skipped, so
        // that a trailing newline does not count as a row.
        if (line.empty())
            continue;
        // The first row sets the width that the others must match.
        if (!picture.rows.empty() && line.size() != picture.rows.front().size())
            throw LineError(lineNo, "row is " + std::to_string(line.size()) + " pixels wide, not " +
                                        std::to_string(picture.rows.front().size()));
        // Checking every character here is what lets ColourAt use palette.at later without meeting
        // a missing key.
        for (char c : line)
            if (!picture.palette.contains(c))
                throw LineError(lineNo, std::string("no colour for '") + c + "'");
        picture.rows.push_back(line);
    }
    // At least one row, and no row is empty, so the key pixel at (0, 0) exists for every picture
    // that is returned.
    if (picture.rows.empty())
        throw std::runtime_error("picture has no pixels");
    picture.width = static_cast<int>(picture.rows.front().size());
    picture.height = static_cast<int>(picture.rows.size());
    return picture;
}

Bytes EncodeBmp(const Picture& picture)
{
    // Three bytes per pixel, rounded up to a multiple of 4: a width of 32 gives 96 bytes, a width
    // of 33 gives 99 and is padded to 100.
    const std::uint32_t stride = (static_cast<std::uint32_t>(picture.width) * 3 + 3) & ~3u;
    const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(picture.height);
    const std::uint32_t offset = 14 + 40;
    Bytes out;
    out.reserve(offset + imageSize);
    out.push_back('B');
    out.push_back('M');
    Put32(out, offset + imageSize);
    Put32(out, 0);
    Put32(out, offset);
    PutInfoHeader(out, picture.width, picture.height, 24, imageSize, 0, kBitmapFile);
    for (int y = picture.height - 1; y >= 0; --y) {
        const std::size_t rowStart = out.size();
        for (int x = 0; x < picture.width; ++x) {
            const Rgb c = picture.ColourAt(x, y);
            out.push_back(c.b);
            out.push_back(c.g);
            out.push_back(c.r);
        }
        // The row is never longer than the stride, so this only adds zero bytes.
        out.resize(rowStart + stride, 0);
    }
    return out;
}

namespace {

// The picture with its key colour transparent, as the desktop shows the icon.
QImage IconImage(const Picture& picture)
{
    // The constructor leaves the pixels uninitialised; the loops below set each of them.
    QImage image(picture.width, picture.height, QImage::Format_ARGB32);
    const Rgb key = picture.KeyColour();
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const Rgb c = picture.ColourAt(x, y);
            // The comparison is by colour, not by character: a second character with the key's
            // colour becomes transparent too.
            image.setPixel(x, y, c == key ? qRgba(0, 0, 0, 0) : qRgb(c.r, c.g, c.b));
        }
    return image;
}

Bytes PngOf(const QImage& image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw std::runtime_error("Qt could not write the PNG");
    return Bytes(data.begin(), data.end());
}

std::uint32_t MaskStride(int width)
{
    // One bit per pixel, rounded up to whole 32-bit words: 32 pixels take 4 bytes, 33 take 8.
    return ((static_cast<std::uint32_t>(width) + 31) / 32) * 4;
}

// The AND mask's rows, bottom-up: a bit set where the desktop's background
// shows through.
template <class Transparent>
void PutMask(Bytes& out, int width, int height, Transparent transparent)
{
    for (int y = height - 1; y >= 0; --y) {
        const std::size_t rowStart = out.size();
        out.resize(rowStart + MaskStride(width), 0);
        // The leftmost pixel is the highest bit of its byte: x = 10 sets 0x80 >> 2 = 0x20 in the
        // row's second byte.
        for (int x = 0; x < width; ++x)
            if (transparent(x, y))
                out[rowStart + static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
}

// The 4-bit image: transparent pixels are black in the colour rows and set in
// the mask, so that the desktop leaves the background there unchanged.
Bytes SixteenColourImage(const Picture& picture)
{
    const Rgb key = picture.KeyColour();
    std::vector<Rgb> table;
    std::vector<std::uint8_t> index(static_cast<std::size_t>(picture.width * picture.height));
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            Rgb c = picture.ColourAt(x, y);
            // Transparent pixels share the table entry of any real black in the picture; the mask,
            // made from the original colours below, tells the two apart.
            if (c == key)
                c = Rgb{};
            // Colours get their index in the order they first appear. The table may grow past 16
            // here, so that the error can name the full count before any index is used.
            auto it = std::find(table.begin(), table.end(), c);
            if (it == table.end()) {
                table.push_back(c);
                it = table.end() - 1;
            }
            index[static_cast<std::size_t>(y * picture.width + x)] = static_cast<std::uint8_t>(it - table.begin());
        }
    if (table.size() > 16)
        throw std::runtime_error("the icon needs " + std::to_string(table.size()) + " colours, at most 16 fit");
    // The header announces 16 entries and the colour rows follow them directly, so unused places
    // are filled with black.
    table.resize(16);

    const std::uint32_t xorStride = ((static_cast<std::uint32_t>(picture.width) * 4 + 31) / 32) * 4;
    Bytes out;
    // The icon's header counts the colour rows and the mask together.
    PutInfoHeader(out, picture.width, picture.height * 2, 4, 0, 16, kIconImage);
    for (const Rgb& c : table) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
    for (int y = picture.height - 1; y >= 0; --y) {
        const std::size_t rowStart = out.size();
        for (int x = 0; x < picture.width; x += 2) {
            // Two pixels share a byte, the left one in the high half: indices 3 and 10 give 0x3A.
            // In an odd width the missing right neighbour counts as 0.
            const auto at = [&](int px) {
                return px < picture.width ? index[static_cast<std::size_t>(y * picture.width + px)] : 0;
            };
            out.push_back(static_cast<std::uint8_t>(at(x) << 4 | at(x + 1)));
        }
        out.resize(rowStart + xorStride, 0);
    }
    PutMask(out, picture.width, picture.height, [&](int x, int y) { return picture.ColourAt(x, y) == key; });
    return out;
}

}  // namespace

// The picture must be square, since one side stands for both width and height. All images are
// encoded before the directory is written, because each entry holds the length and position of its
// image.
Bytes EncodeIco(const Picture& picture)
{
    struct Image {
        int size;
        unsigned bitCount;
        unsigned colours;
        Bytes bytes;
    };
    std::vector<Image> images = {{picture.width, 4, 16, SixteenColourImage(picture)}};
    const QImage icon = IconImage(picture);
    for (const int size : kWindowsIconSizes) {
        // Windows since Vista reads a PNG in place of a 32-bit bitmap at any
        // size; the pixel art packs to a small part of the bitmap's bytes.
        images.push_back({size, 32, 0, PngOf(IconAt(icon, size))});
    }

    Bytes out;
    Put16(out, 0);  // reserved
    Put16(out, 1);  // icon
    Put16(out, static_cast<unsigned>(images.size()));
    // The images start behind the 6-byte header and one 16-byte entry each: with nine images the
    // first lies at 6 + 144 = 150.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (const Image& image : images) {
        // A side of 256 is written as 0.
        out.push_back(static_cast<std::uint8_t>(image.size & 0xFF));
        out.push_back(static_cast<std::uint8_t>(image.size & 0xFF));
        out.push_back(static_cast<std::uint8_t>(image.colours));
        out.push_back(0);
        Put16(out, 1);  // planes
        Put16(out, image.bitCount);
        Put32(out, static_cast<std::uint32_t>(image.bytes.size()));
        Put32(out, offset);
        offset += static_cast<std::uint32_t>(image.bytes.size());
    }
    // Same order as the entries and no gaps, or the offsets written above would point to the wrong
    // bytes.
    for (const Image& image : images)
        out.insert(out.end(), image.bytes.begin(), image.bytes.end());
    return out;
}

Bytes EncodePng(const Picture& picture)
{
    return PngOf(IconImage(picture));
}

const std::vector<std::string>& SpriteNames()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> stems;
        for (const std::string_view file : game::kSpriteFiles)
            stems.emplace_back(file.substr(0, file.rfind('.')));
        return stems;
    }();
    return names;
}

std::string ReadSource(const std::filesystem::path& root, const std::string& name)
{
    return ReadFile(root / "Tools" / "src" / name);
}

Picture LoadSprite(const std::filesystem::path& root, const std::string& name)
{
    const std::string file = name + ".txt";
    try {
        return ParsePicture(ReadSource(root, file), ParsePalette(ReadSource(root, "sprites.palette")));
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(file + ": " + e.what());
    }
}

// The base palette is empty, unlike that of the sprites: the icon's source has to define every
// colour it uses.
Picture LoadIcon(const std::filesystem::path& root)
{
    try {
        return ParsePicture(ReadSource(root, "icon.txt"), Palette{});
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(std::string("icon.txt: ") + e.what());
    }
}

// The generator compares the paths that begin with "Tools/" with the build's list, so a new file
// there must be added to that list as well.
std::vector<GeneratedFile> GenerateAll(const std::filesystem::path& root)
{
    std::vector<GeneratedFile> files;
    for (const std::string& name : SpriteNames())
        files.push_back({"Tools/" + name + ".bmp", EncodeBmp(LoadSprite(root, name))});
    files.push_back({std::string("Tools/") + game::kMunchSoundFile, SynthesizeMunch()});
    const Picture icon = LoadIcon(root);
    files.push_back({"app/icon/pomuriko.ico", EncodeIco(icon)});
    files.push_back({"app/icon/pomuriko.png", EncodePng(icon)});
    return files;
}

}  // namespace pomuriko::art
