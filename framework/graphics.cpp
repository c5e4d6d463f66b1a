// Canvases and bitmaps over plain pixels. Only the decoding of a BMP file's
// pixels is left to the toolkit; the checks before it are the same for both.
#include "framework/graphics.h"

#include "ini/error.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace fw {

namespace {

const char* const kCannotOpen = "ファイル %s は開けません";
const char* const kInvalidBitmap = "ビットマップイメージが不正です";

[[noreturn]] void ThrowInvalid() { throw Error(kInvalidBitmap); }

std::uint32_t Le32(const unsigned char* bytes) {
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

std::uint16_t Le16(const unsigned char* bytes) { return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8); }

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Checks the file and info headers before the decoder sees the file, so that
// a header asking for an absurd picture, or more pixels than the file holds,
// is refused without allocating anything.
void CheckBmpHeader(std::FILE* file) {
    constexpr int kFileHeader = 14;
    constexpr int kCoreHeader = 12;
    constexpr int kInfoHeader = 40;
    std::array<unsigned char, kFileHeader + kInfoHeader> header{};
    const std::size_t got = std::fread(header.data(), 1, header.size(), file);
    if (got < kFileHeader + kCoreHeader || header[0] != 'B' || header[1] != 'M') ThrowInvalid();
    if (std::fseek(file, 0, SEEK_END) != 0) ThrowInvalid();
    const long fileSize = std::ftell(file);
    if (fileSize < 0) ThrowInvalid();

    const std::uint32_t dataOffset = Le32(&header[10]);
    const std::uint32_t infoSize = Le32(&header[14]);
    const unsigned char* info = &header[kFileHeader];
    std::int64_t width = 0;
    std::int64_t height = 0;
    int planes = 0;
    int bitCount = 0;
    std::uint32_t compression = 0;
    if (infoSize == kCoreHeader) {
        width = Le16(info + 4);
        height = Le16(info + 6);
        planes = Le16(info + 8);
        bitCount = Le16(info + 10);
    } else if (infoSize >= kInfoHeader && got == header.size()) {
        width = static_cast<std::int32_t>(Le32(info + 4));
        height = static_cast<std::int32_t>(Le32(info + 8));
        planes = Le16(info + 12);
        bitCount = Le16(info + 14);
        compression = Le32(info + 16);
    } else {
        ThrowInvalid();
    }

    // A negative height marks rows stored from the top down.
    height = std::llabs(height);
    if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide ||
        width * height > kMaxBitmapPixels || planes != 1) {
        ThrowInvalid();
    }
    switch (bitCount) {
        case 1: case 4: case 8: case 16: case 24: case 32: break;
        default: ThrowInvalid();
    }
    constexpr std::uint32_t kRgb = 0;
    constexpr std::uint32_t kBitFields = 3;
    if (compression == kRgb || compression == kBitFields) {
        const std::int64_t rowBytes = (width * bitCount + 31) / 32 * 4;
        if (std::int64_t{dataOffset} + rowBytes * height > fileSize) ThrowInvalid();
    } else {
        // Run-length data packs at most 255 pixels into a pair of bytes. A
        // picture that asks for more than that from the bytes present would
        // be mostly skipped by escape codes: no sprite is drawn that way, and
        // a tiny file must not make the reader allocate a huge picture.
        constexpr std::int64_t kPixelsPerByte = 128;
        const std::int64_t data = std::max<std::int64_t>(0, fileSize - std::int64_t{dataOffset});
        if (width * height > data * kPixelsPerByte) ThrowInvalid();
    }
}

// Cuts a rectangle to the picture's bounds.
TRect Clip(const TRect& rect, const TPicture& picture) {
    return {std::max(rect.Left, 0), std::max(rect.Top, 0), std::min(rect.Right, picture.Width),
            std::min(rect.Bottom, picture.Height)};
}

}  // namespace

void TPicture::Reset(int width, int height, TColor color) {
    if (width <= 0 || height <= 0) {
        *this = TPicture();
        return;
    }
    Width = width;
    Height = height;
    Pixels.assign(static_cast<std::size_t>(width) * height, PixelOf(color));
}

std::uint32_t PixelOf(TColor color) {
    const auto c = static_cast<std::uint32_t>(color);
    return 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

TColor ColorOf(std::uint32_t pixel) {
    return static_cast<TColor>((pixel >> 16 & 0xFF) | (pixel & 0xFF00) | (pixel & 0xFF) << 16);
}

void TCanvas::FillRect(const TRect& rect) {
    const TRect area = Clip(rect, *picture_);
    if (area.Empty()) return;
    // One row is filled and then copied: copying whole rows is what the C
    // library does fastest, and a scene is filled on every click.
    std::uint32_t* first = picture_->Line(area.Top) + area.Left;
    std::fill(first, first + area.Width(), PixelOf(BrushColor));
    const std::size_t rowBytes = static_cast<std::size_t>(area.Width()) * sizeof(std::uint32_t);
    for (int y = area.Top + 1; y < area.Bottom; ++y) std::memcpy(picture_->Line(y) + area.Left, first, rowBytes);
    Changed();
}

TColor TCanvas::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= picture_->Width || y >= picture_->Height) return clNone;
    return ColorOf(picture_->Line(y)[x]);
}

void TCanvas::SetPixel(int x, int y, TColor color) {
    if (x < 0 || y < 0 || x >= picture_->Width || y >= picture_->Height) return;
    picture_->Line(y)[x] = PixelOf(color);
    Changed();
}

void TCanvas::CopyRect(const TRect& dest, const TCanvas& source, const TRect& sourceRect) {
    const TPicture& from = source.Picture();
    if (from.Empty() || picture_->Empty() || dest.Empty() || sourceRect.Empty()) return;
    // The copy at the picture's own size, which every click makes, goes row by row.
    if (dest.Width() == sourceRect.Width() && dest.Height() == sourceRect.Height()) {
        const int dx = sourceRect.Left - dest.Left;
        const int dy = sourceRect.Top - dest.Top;
        const TRect area = Clip(dest, *picture_);
        const int left = std::max(area.Left, -dx);
        const int right = std::min(area.Right, from.Width - dx);
        const int top = std::max(area.Top, -dy);
        const int bottom = std::min(area.Bottom, from.Height - dy);
        if (left >= right || top >= bottom) return;
        for (int y = top; y < bottom; ++y) {
            std::memcpy(picture_->Line(y) + left, from.Line(y + dy) + left + dx,
                        static_cast<std::size_t>(right - left) * sizeof(std::uint32_t));
        }
        Changed();
        return;
    }
    const TRect area = Clip(dest, *picture_);
    if (area.Empty()) return;
    // Nearest neighbour: every target pixel takes the source pixel its centre
    // falls on. The source column of each target column is worked out once.
    const auto sourceAt = [](int offset, int sourceStart, int sourceSize, int destSize) {
        return sourceStart + static_cast<int>((std::int64_t{offset} * 2 + 1) * sourceSize / (std::int64_t{destSize} * 2));
    };
    std::vector<int> columns(static_cast<std::size_t>(area.Width()));
    for (int x = area.Left; x < area.Right; ++x) {
        columns[static_cast<std::size_t>(x - area.Left)] = sourceAt(x - dest.Left, sourceRect.Left, sourceRect.Width(), dest.Width());
    }
    for (int y = area.Top; y < area.Bottom; ++y) {
        const int sy = sourceAt(y - dest.Top, sourceRect.Top, sourceRect.Height(), dest.Height());
        if (sy < 0 || sy >= from.Height) continue;
        const std::uint32_t* in = from.Line(sy);
        std::uint32_t* out = picture_->Line(y) + area.Left;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const int sx = columns[i];
            if (sx >= 0 && sx < from.Width) out[i] = in[sx];
        }
    }
    Changed();
}

void TBitmap::LoadFromFile(const std::string& fileName) {
    // Only a regular file can hold a bitmap; a named pipe or a device in its
    // place would keep the open or the read waiting for ever.
    struct stat info {};
    if (::stat(fileName.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        throw Error(FormatMessage(kCannotOpen, fileName));
    }
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(fileName.c_str(), "rb"));
    if (!file) throw Error(FormatMessage(kCannotOpen, fileName));
    CheckBmpHeader(file.get());
    file.reset();

    // The name says nothing about the content: the file is read as a BMP or not at all.
    TPicture loaded;
    if (!detail::DecodeBmp(fileName, loaded) || loaded.Empty()) ThrowInvalid();
    picture_ = std::move(loaded);
}

void TBitmap::SetSize(int width, int height) { picture_.Reset(width, height, canvas_.BrushColor); }

}  // namespace fw
