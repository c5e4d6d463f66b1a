/*
 * Paints back to front: ComposeScene fills the rectangle, then sends each sprite the layout names
 * through Put to the draw callback. Put skips null or empty sprites before reading their corner
 * pixel as key. DrawTransparent clips and copies the rest.
 */
#include "scene/scene.h"

#include <algorithm>

namespace scene {

namespace {

void Put(canvas::TCanvas& canvas, const canvas::TBitmap* sprite, int x, int y, const DrawSprite& draw) {
    if (sprite == nullptr || sprite->Empty()) return;
    draw(canvas, *sprite, sprite->Canvas().Pixel(0, 0), x, y);
}

}  // namespace

void DrawTransparent(canvas::TCanvas& target, const canvas::TBitmap& sprite, canvas::TColor keyColor, int x, int y) {
    canvas::TPicture& picture = target.Picture();
    const canvas::TPicture& source = sprite.Picture();
    // Clips in target coordinates, so a sprite may hang over any edge: with x = -3, left is 0 and
    // the first source column read is 0 - (-3) = 3.
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    const int right = std::min(x + source.Width, picture.Width);
    const int bottom = std::min(y + source.Height, picture.Height);
    if (source.Empty() || left >= right || top >= bottom) return;
    const std::uint32_t key = canvas::PixelOf(keyColor) & 0x00FFFFFF;
    for (int row = top; row < bottom; ++row) {
        const std::uint32_t* from = source.Line(row - y);
        std::uint32_t* to = picture.Line(row);
        for (int column = left; column < right; ++column) {
            const std::uint32_t pixel = from[column - x] & 0x00FFFFFF;
            // The top byte takes no part in the comparison, and each pixel copied is written with
            // it set to 0xFF.
            if (pixel != key) to[column] = pixel | 0xFF000000;
        }
    }
    target.Changed();
}

void ComposeScene(canvas::TCanvas& canvas, const canvas::TRect& clientRect, const Sprites& sprites,
                  const game::SceneLayout& layout, const DrawSprite& draw) {
    if (layout.Background) {
        canvas.BrushColor = *layout.Background;
        canvas.PenColor = *layout.Background;
    }
    // Without a layout background the fill still runs, with the canvas's colours left as they
    // were.
    canvas.FillRect(clientRect);
    if (layout.ChestnutSprite) {
        Put(canvas, sprites[static_cast<std::size_t>(*layout.ChestnutSprite)], layout.ChestnutLeft,
            layout.ChestnutTop, draw);
    }
    if (layout.MouseSprite) {
        Put(canvas, sprites[static_cast<std::size_t>(*layout.MouseSprite)], layout.MouseLeft, layout.MouseTop, draw);
    }
}

}  // namespace scene
