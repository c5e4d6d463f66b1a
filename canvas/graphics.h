#pragma once
// Canvases and bitmaps in the shape the game's drawing code expects: a canvas
// with a brush colour over one picture, and bitmaps read from Windows BMP
// files. Pictures are plain 32-bit pixels, so both toolkits can show them
// without a copy; nothing here needs a toolkit.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace canvas {

// 0x00BBGGRR, the layout stored in settings and used by the drawing rules.
using TColor = std::int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clWindowText = clBlack;
constexpr TColor clBtnFace = 0xF0F0F0;
// What a canvas answers for a pixel outside its picture.
constexpr TColor clNone = -1;

// Right and Bottom lie just outside the rectangle, as on Windows.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool Empty() const { return Right <= Left || Bottom <= Top; }
    bool operator==(const TRect&) const = default;
};

// Pixels are 0xFFRRGGBB words, row after row from the top; this is the layout
// of a 32-bit top-down bitmap on Windows and of QImage::Format_RGB32.
struct TPicture {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;

    bool Empty() const { return Width <= 0 || Height <= 0; }
    std::uint32_t* Line(int y) { return Pixels.data() + static_cast<std::size_t>(y) * Width; }
    const std::uint32_t* Line(int y) const { return Pixels.data() + static_cast<std::size_t>(y) * Width; }
    // A picture of the given size, every pixel |color|.
    void Reset(int width, int height, TColor color);
    bool operator==(const TPicture&) const = default;
};

// The 0xFFRRGGBB word of a colour, and back.
std::uint32_t PixelOf(TColor color);
TColor ColorOf(std::uint32_t pixel);

class TCanvas {
public:
    explicit TCanvas(TPicture& picture) : picture_(&picture) {}
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TColor BrushColor = clWhite;
    TColor PenColor = clBlack;
    // Called after every operation that changes the picture, so that a control
    // showing it knows to repaint.
    std::function<void()> OnChange;

    // Fills the rectangle, cut to the picture, with the brush colour.
    void FillRect(const TRect& rect);
    // The colour at (x, y), or clNone outside the picture.
    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor color);
    // Copies sourceRect of another canvas into dest, stretched without
    // smoothing when the sizes differ, cut to both pictures.
    void CopyRect(const TRect& dest, const TCanvas& source, const TRect& sourceRect);

    TPicture& Picture() { return *picture_; }
    const TPicture& Picture() const { return *picture_; }
    void Changed() const {
        if (OnChange) OnChange();
    }

private:
    TPicture* picture_;
};

class TBitmap {
public:
    TBitmap() : canvas_(picture_) {}
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    // Reads a Windows BMP file, whatever its name. Raises ini::Error
    // "ファイル %s は開けません" (with the name as given) when the file cannot
    // be opened and "ビットマップイメージが不正です" when it holds no valid bitmap.
    // On an error the bitmap keeps what it held.
    void LoadFromFile(const std::string& fileName);
    // A new picture of the given size, filled with the brush colour.
    void SetSize(int width, int height);

    bool Empty() const { return picture_.Empty(); }
    int Width() const { return picture_.Width; }
    int Height() const { return picture_.Height; }

    TCanvas& Canvas() { return canvas_; }
    const TCanvas& Canvas() const { return canvas_; }
    const TPicture& Picture() const { return picture_; }

private:
    TPicture picture_;
    TCanvas canvas_;
};

}  // namespace canvas
