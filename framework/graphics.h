#pragma once
// Colours, canvases, bitmaps and image controls, in the shape the game's
// drawing code expects: a canvas with brush, pen and font colours and a copy
// mode, bitmaps read from Windows BMP files, and an image control that shows
// its picture on the window.
#include <QImage>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <string>

namespace fw {

// 0x00BBGGRR, the layout stored in settings and used by the drawing rules.
using TColor = std::int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clLime = 0x00FF00;

// Raster operations of Draw and CopyRect.
constexpr std::uint32_t cmSrcCopy = 0x00CC0020;
constexpr std::uint32_t cmSrcAnd = 0x008800C6;
constexpr std::uint32_t cmSrcPaint = 0x00EE0086;

QColor ToQColor(TColor color);
TColor FromQRgb(QRgb rgb);

class TBitmap;

// Drawing state plus the operations on one picture. The picture belongs to the
// bitmap or image that owns the canvas.
class TCanvas {
public:
    explicit TCanvas(QImage& picture) : picture_(&picture) {}

    TColor BrushColor = clWhite;
    TColor PenColor = clBlack;
    TColor FontColor = clBlack;
    std::uint32_t CopyMode = cmSrcCopy;

    void FillRect(const QRect& rect);
    TColor Pixel(int x, int y) const;
    void Draw(int x, int y, const TBitmap& graphic);
    void CopyRect(const QRect& dest, const TCanvas& source, const QRect& sourceRect);

    QImage& Picture() { return *picture_; }
    const QImage& Picture() const { return *picture_; }

private:
    QImage* picture_;
};

class TBitmap {
public:
    TBitmap();
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    // Reads a Windows BMP file. Raises fw::Error "ファイル %s は開けません" when
    // the file cannot be opened and "ビットマップイメージが不正です" when it
    // holds no valid bitmap.
    void LoadFromFile(const std::string& fileName);
    void Assign(const TBitmap& source);
    void SetMonochrome(bool monochrome);
    bool Monochrome() const { return monochrome_; }

    bool Empty() const { return image_.isNull(); }
    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }

    TCanvas& Canvas() { return canvas_; }
    const TCanvas& Canvas() const { return canvas_; }
    const QImage& Image() const { return image_; }

private:
    QImage image_;
    TCanvas canvas_;
    bool monochrome_ = false;
};

// An image control. Its canvas is a picture of the control's design size with
// a solid white brush; the control shows that picture scaled to the screen
// without smoothing, so pixel art stays crisp at any scale factor.
class TImage : public QWidget {
    Q_OBJECT
public:
    TImage(QWidget* parent, int width, int height);

    TCanvas& Canvas() { return canvas_; }
    QRect ClientRect() const { return QRect(0, 0, picture_.width(), picture_.height()); }
    const QImage& Picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
    TCanvas canvas_;
};

}  // namespace fw
