#include "scene/scene.h"

namespace scene {

namespace {

constexpr int kClicksPerChestnut = 5;
constexpr std::int32_t kLastClick = 30;

void DrawSprite(fw::TCanvas& canvas, const fw::TBitmap* sprite, int x, int y) {
    if (sprite == nullptr || sprite->Empty()) return;
    DrawTransparent(canvas, *sprite, sprite->Canvas().Pixel(0, 0), x, y);
}

}  // namespace

std::optional<fw::TColor> BackgroundColor(std::int32_t backgroundNo) {
    static constexpr std::array<fw::TColor, 6> kColors = {fw::clSilver, fw::clAqua,  fw::clGreen,
                                                          fw::clOlive,  fw::clWhite, fw::clYellow};
    if (backgroundNo < 0 || backgroundNo >= static_cast<std::int32_t>(kColors.size())) return std::nullopt;
    return kColors[static_cast<std::size_t>(backgroundNo)];
}

std::optional<int> ChestnutPicture(std::int32_t clickCount) {
    if (clickCount >= kLastClick) return std::nullopt;
    if (clickCount < kClicksPerChestnut) return 0;
    return clickCount / kClicksPerChestnut;
}

std::optional<int> MousePicture(std::int32_t clickCount) {
    if (clickCount == kLastClick) return 2;
    if (clickCount > kLastClick) return std::nullopt;
    // A negative count leaves a remainder of -1 and so counts as even.
    return clickCount % 2 == 1 ? 1 : 0;
}

void DrawTransparent(fw::TCanvas& target, const fw::TBitmap& sprite, fw::TColor keyColor, int x, int y) {
    QImage& picture = target.Picture();
    const QRect area = QRect(x, y, sprite.Width(), sprite.Height()).intersected(picture.rect());
    if (sprite.Empty() || area.isEmpty()) return;
    const QImage& source = sprite.Image();
    const QRgb key = fw::ToQRgb(keyColor) & 0x00FFFFFF;
    for (int row = area.top(); row <= area.bottom(); ++row) {
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(row - y));
        auto* to = reinterpret_cast<QRgb*>(picture.scanLine(row));
        for (int column = area.left(); column <= area.right(); ++column) {
            const QRgb pixel = from[column - x] & 0x00FFFFFF;
            if (pixel != key) to[column] = pixel | 0xFF000000;
        }
    }
    target.Changed();
}

void ComposeScene(fw::TCanvas& canvas, const QRect& clientRect, const Sprites& sprites, std::int32_t backgroundNo,
                  std::int32_t clickCount, std::int32_t mouseTop) {
    if (const auto color = BackgroundColor(backgroundNo)) {
        canvas.BrushColor = *color;
        canvas.PenColor = *color;
    }
    canvas.FillRect(clientRect);
    if (const auto chestnut = ChestnutPicture(clickCount)) {
        DrawSprite(canvas, sprites.Chestnut[static_cast<std::size_t>(*chestnut)], kChestnutLeft, kChestnutTop);
    }
    if (const auto mouse = MousePicture(clickCount)) {
        DrawSprite(canvas, sprites.Mouse[static_cast<std::size_t>(*mouse)], kMouseLeft, mouseTop);
    }
}

}  // namespace scene
