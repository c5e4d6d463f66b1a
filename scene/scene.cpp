#include "scene/scene.h"

namespace scene {

namespace {

void DrawSprite(fw::TCanvas& canvas, const fw::TBitmap* sprite, int x, int y) {
    if (sprite == nullptr || sprite->Empty()) return;
    DrawTransparent(canvas, *sprite, sprite->Canvas().Pixel(0, 0), x, y);
}

}  // namespace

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

void ComposeScene(fw::TCanvas& canvas, const QRect& clientRect, const Sprites& sprites,
                  const game::SceneLayout& layout) {
    if (layout.Background) {
        canvas.BrushColor = *layout.Background;
        canvas.PenColor = *layout.Background;
    }
    canvas.FillRect(clientRect);
    if (layout.ChestnutSprite) {
        DrawSprite(canvas, sprites[static_cast<std::size_t>(*layout.ChestnutSprite)], layout.ChestnutLeft,
                   layout.ChestnutTop);
    }
    if (layout.MouseSprite) {
        DrawSprite(canvas, sprites[static_cast<std::size_t>(*layout.MouseSprite)], layout.MouseLeft, layout.MouseTop);
    }
}

}  // namespace scene
