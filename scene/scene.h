#pragma once
// The scene behind the main window's controls: a background colour, the
// chestnut eaten away in six stages and the mouse chewing its way down to it.
// Which picture stands where is the game's rule (game::LayoutScene); this only
// puts the pixels on the canvas.
#include "canvas/graphics.h"
#include "game/scene_layout.h"

#include <array>
#include <cstdint>
#include <functional>

namespace scene {

// The pictures the scene is drawn from, in the order of game::kSpriteFiles. A
// sprite that is missing or failed to load is simply left out of the picture.
using Sprites = std::array<const canvas::TBitmap*, game::kSpriteFiles.size()>;

// Draws |sprite| with its top-left corner at (x, y), leaving the target as it
// was wherever the sprite has |keyColor|. The canvas's colours are not touched.
void DrawTransparent(canvas::TCanvas& target, const canvas::TBitmap& sprite, canvas::TColor keyColor, int x, int y);

// How a sprite goes onto the canvas: DrawTransparent, or the window's own
// operation of that name, which hands over to it.
using DrawSprite = std::function<void(canvas::TCanvas& target, const canvas::TBitmap& sprite, canvas::TColor keyColor, int x, int y)>;

// Composes the whole scene on |canvas| as |layout| has it: background,
// chestnut, then the mouse over it. Each sprite's key colour is its own
// top-left pixel, read at every draw.
void ComposeScene(canvas::TCanvas& canvas, const canvas::TRect& clientRect, const Sprites& sprites,
                  const game::SceneLayout& layout, const DrawSprite& draw = DrawTransparent);

}  // namespace scene
