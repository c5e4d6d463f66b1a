#include "framework/graphics.h"

#include "ini/error.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace fw {

namespace {

constexpr QImage::Format kPictureFormat = QImage::Format_RGB32;
constexpr QRgb kMonoBlack = 0xFF000000;
constexpr QRgb kMonoWhite = 0xFFFFFFFF;

const char* const kCannotOpen = "ファイル %s は開けません";
const char* const kInvalidBitmap = "ビットマップイメージが不正です";

[[noreturn]] void ThrowInvalid() { throw Error(kInvalidBitmap); }

QPainter::CompositionMode ModeOf(std::uint32_t copyMode) {
    switch (copyMode) {
        case cmSrcAnd: return QPainter::RasterOp_SourceAndDestination;
        case cmSrcPaint: return QPainter::RasterOp_SourceOrDestination;
        default: return QPainter::CompositionMode_Source;
    }
}

// What a graphic looks like when drawn on |canvas|: a monochrome picture takes
// the canvas's font colour for black and its brush colour for white.
QImage SourceFor(const TBitmap& graphic, const TCanvas& canvas) {
    if (!graphic.Monochrome()) return graphic.Image();
    QImage colour = graphic.Image().copy();
    const QRgb black = ToQRgb(canvas.FontColor);
    const QRgb white = ToQRgb(canvas.BrushColor);
    for (int y = 0; y < colour.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(colour.scanLine(y));
        for (int x = 0; x < colour.width(); ++x) line[x] = line[x] == kMonoBlack ? black : white;
    }
    return colour;
}

std::uint32_t Le32(const unsigned char* bytes) {
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

std::uint16_t Le16(const unsigned char* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

// Checks the file and info headers before the image reader sees the file, so
// that a header asking for an absurd picture, or more pixels than the file
// holds, is refused without allocating anything.
void CheckBmpHeader(QFile& file) {
    constexpr int kFileHeader = 14;
    constexpr int kCoreHeader = 12;
    constexpr int kInfoHeader = 40;
    std::array<unsigned char, kFileHeader + kInfoHeader> header{};
    const qint64 got = file.read(reinterpret_cast<char*>(header.data()), header.size());
    if (got < kFileHeader + kCoreHeader || header[0] != 'B' || header[1] != 'M') ThrowInvalid();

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
    } else if (infoSize >= kInfoHeader && got == static_cast<qint64>(header.size())) {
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
        if (std::int64_t{dataOffset} + rowBytes * height > file.size()) ThrowInvalid();
    } else {
        // Run-length data packs at most 255 pixels into a pair of bytes. A
        // picture that asks for more than that from the bytes present would
        // be mostly skipped by escape codes: no sprite is drawn that way, and
        // a tiny file must not make the reader allocate a huge picture.
        constexpr std::int64_t kPixelsPerByte = 128;
        const std::int64_t data = std::max<std::int64_t>(0, file.size() - std::int64_t{dataOffset});
        if (width * height > data * kPixelsPerByte) ThrowInvalid();
    }
}

}  // namespace

QColor ToQColor(TColor color) { return QColor(ToQRgb(color)); }

QRgb ToQRgb(TColor color) { return qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

TColor FromQRgb(QRgb rgb) { return qRed(rgb) | qGreen(rgb) << 8 | qBlue(rgb) << 16; }

void TCanvas::FillRect(const QRect& rect) {
    const QRect area = rect.intersected(picture_->rect());
    if (area.isEmpty()) return;
    QPainter painter(picture_);
    painter.fillRect(area, QColor(ToQRgb(BrushColor)));
    painter.end();
    Changed();
}

TColor TCanvas::Pixel(int x, int y) const {
    if (!picture_->valid(x, y)) return clNone;
    return FromQRgb(picture_->pixel(x, y));
}

void TCanvas::SetPixel(int x, int y, TColor color) {
    if (!picture_->valid(x, y)) return;
    picture_->setPixel(x, y, ToQRgb(color));
    Changed();
}

void TCanvas::Draw(int x, int y, const TBitmap& graphic) {
    if (graphic.Empty() || picture_->isNull()) return;
    if (!QRect(x, y, graphic.Width(), graphic.Height()).intersects(picture_->rect())) return;
    QPainter painter(picture_);
    painter.setCompositionMode(ModeOf(CopyMode));
    painter.drawImage(QPoint(x, y), SourceFor(graphic, *this));
    painter.end();
    Changed();
}

void TCanvas::CopyRect(const QRect& dest, const TCanvas& source, const QRect& sourceRect) {
    if (source.Picture().isNull() || picture_->isNull() || dest.isEmpty() || sourceRect.isEmpty()) return;
    QPainter painter(picture_);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setCompositionMode(ModeOf(CopyMode));
    painter.drawImage(dest, source.Picture(), sourceRect);
    painter.end();
    Changed();
}

TBitmap::TBitmap() : canvas_(image_) {}

void TBitmap::LoadFromFile(const std::string& fileName) {
    // Only a regular file can hold a bitmap; a named pipe or a device in its
    // place would keep the open or the read waiting for ever.
    struct stat info {};
    if (::stat(fileName.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        throw Error(FormatMessage(kCannotOpen, fileName));
    }
    QFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::ReadOnly)) throw Error(FormatMessage(kCannotOpen, fileName));
    CheckBmpHeader(file);
    file.seek(0);

    // The name says nothing about the content: the file is read as a BMP or not at all.
    QImageReader reader(&file, "bmp");
    reader.setDecideFormatFromContent(false);
    QImage loaded = reader.read();
    if (loaded.isNull()) ThrowInvalid();

    // Drawing knows no alpha: a 32-bit bitmap shows its colour channels as
    // they are stored, whatever its fourth byte holds.
    if (loaded.hasAlphaChannel()) {
        loaded.convertTo(QImage::Format_ARGB32);
        for (int y = 0; y < loaded.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(loaded.scanLine(y));
            for (int x = 0; x < loaded.width(); ++x) line[x] |= 0xFF000000;
        }
        loaded.reinterpretAsFormat(kPictureFormat);
    } else {
        loaded.convertTo(kPictureFormat);
    }
    image_ = std::move(loaded);
    monochrome_ = false;
}

void TBitmap::Assign(const TBitmap& source) {
    if (&source == this) return;
    // QImage shares its data until one side writes, which gives the copy its
    // own pixels exactly when it needs them.
    image_ = source.image_;
    monochrome_ = source.monochrome_;
}

void TBitmap::SetMonochrome(bool monochrome) {
    if (monochrome == monochrome_) return;
    monochrome_ = monochrome;
    if (!monochrome || image_.isNull()) return;
    const QRgb key = ToQRgb(canvas_.BrushColor);
    for (int y = 0; y < image_.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
        for (int x = 0; x < image_.width(); ++x) line[x] = (line[x] | 0xFF000000) == key ? kMonoWhite : kMonoBlack;
    }
}

void TBitmap::SetSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        image_ = QImage();
        return;
    }
    image_ = QImage(width, height, kPictureFormat);
    image_.fill(ToQRgb(canvas_.BrushColor));
}

TImage::TImage(QWidget* parent, int width, int height)
    : QWidget(parent), picture_(width, height, kPictureFormat), canvas_(picture_) {
    picture_.fill(ToQRgb(clWhite));
    resize(width, height);
    setAttribute(Qt::WA_OpaquePaintEvent);
    canvas_.OnChange = [this] { update(); };
}

void TImage::paintEvent(QPaintEvent* /*event*/) {
    // Under high-DPI scaling the widget covers more device pixels than the
    // picture has; nearest-neighbour scaling keeps every scene pixel a sharp block.
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(rect(), picture_);
}

}  // namespace fw
