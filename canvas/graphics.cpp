// Canvases and bitmaps over plain pixels, on every platform the same.
#include "canvas/graphics.h"

#include "canvas/bmp.h"
#include "i18n/i18n.h"
#include "ini/error.h"
#include "ini/file_io.h"

#include <algorithm>
#include <cstring>

namespace canvas {

namespace {

const char* const kCannotOpen = i18n::Mark("ファイル %s は開けません");
const char* const kInvalidBitmap = i18n::Mark("ビットマップイメージが不正です");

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
    // place would keep the read waiting for ever.
    const ini::fileio::LoadedFile file = ini::fileio::ReadFile(fileName, kMaxBmpFileBytes);
    if (file.state != ini::fileio::LoadedFile::State::Read) {
        throw ini::Error(i18n::Format(i18n::Tr(kCannotOpen), {fileName}));
    }
    // The name says nothing about the content: the file is read as a BMP or not at all.
    if (!DecodeBmp(file.bytes, picture_)) throw ini::Error(i18n::Tr(kInvalidBitmap));
}

void TBitmap::SetSize(int width, int height) { picture_.Reset(width, height, canvas_.BrushColor); }

}  // namespace canvas
