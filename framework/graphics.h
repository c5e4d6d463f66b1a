#pragma once
// Colours, canvases, bitmaps and image controls, in the shape the game's
// drawing code expects: a canvas with brush, pen and font colours and a copy
// mode, bitmaps read from Windows BMP files, and an image control that shows
// its picture on the window.
#include <QImage>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

namespace fw {

// 0x00BBGGRR, the layout stored in settings and used by the drawing rules.
// The top byte carries flags (0x02000000 asks for the nearest palette colour);
// drawing looks at the low three bytes only.
using TColor = std::int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clLime = 0x00FF00;
// What Pixel answers outside the picture.
constexpr TColor clNone = -1;

// Raster operations of Draw and CopyRect.
constexpr std::uint32_t cmSrcCopy = 0x00CC0020;
constexpr std::uint32_t cmSrcAnd = 0x008800C6;
constexpr std::uint32_t cmSrcPaint = 0x00EE0086;

QColor ToQColor(TColor color);
TColor FromQRgb(QRgb rgb);
// The 0xAARRGGBB pixel value of a colour in a canvas picture.
QRgb ToQRgb(TColor color);

class TBitmap;

// Drawing state plus the operations on one picture. The picture belongs to the
// bitmap or image that owns the canvas. Pictures are QImage::Format_RGB32.
class TCanvas {
public:
    explicit TCanvas(QImage& picture) : picture_(&picture) {}
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TColor BrushColor = clWhite;
    TColor PenColor = clBlack;
    TColor FontColor = clBlack;
    std::uint32_t CopyMode = cmSrcCopy;
    // Called after every operation that changes the picture, so that a control
    // showing it knows to repaint.
    std::function<void()> OnChange;

    // Fills the rectangle, cut to the picture, with the brush colour.
    void FillRect(const QRect& rect);
    // The colour at (x, y), or clNone outside the picture.
    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor color);
    // Draws the graphic unscaled at (x, y), cut to the picture, combining source
    // and destination by CopyMode. A monochrome graphic's black pixels take the
    // font colour and its white pixels the brush colour of this canvas.
    void Draw(int x, int y, const TBitmap& graphic);
    // Copies sourceRect of another canvas into dest by CopyMode, stretched
    // without smoothing when the sizes differ.
    void CopyRect(const QRect& dest, const TCanvas& source, const QRect& sourceRect);

    QImage& Picture() { return *picture_; }
    const QImage& Picture() const { return *picture_; }
    void Changed() const {
        if (OnChange) OnChange();
    }

private:
    QImage* picture_;
};

class TBitmap {
public:
    TBitmap();
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    // Reads a Windows BMP file, whatever its name. Raises fw::Error
    // "ファイル %s は開けません" (with the name as given) when the file cannot
    // be opened and "ビットマップイメージが不正です" when it holds no valid bitmap.
    // On an error the bitmap keeps what it held.
    void LoadFromFile(const std::string& fileName);
    // Becomes a copy of the source's picture; later drawing on either leaves
    // the other alone.
    void Assign(const TBitmap& source);
    // Switching monochrome on turns every pixel equal to the canvas's brush
    // colour white and every other pixel black.
    void SetMonochrome(bool monochrome);
    bool Monochrome() const { return monochrome_; }
    // A new picture of the given size, filled with the brush colour.
    void SetSize(int width, int height);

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

// The largest picture LoadFromFile accepts, in pixels; a header asking for more
// is taken as a broken file rather than a reason to allocate gigabytes.
constexpr std::int64_t kMaxBitmapPixels = std::int64_t{1} << 24;
constexpr std::int32_t kMaxBitmapSide = 1 << 15;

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
