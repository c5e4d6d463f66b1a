#pragma once
// The scene behind the main window's controls: a background colour, the
// chestnut eaten away in six stages and the mouse chewing its way down to it.
// Which picture stands where follows from the click count alone; the window
// only hands over its sprites and state.
#include "framework/graphics.h"

#include <array>
#include <cstdint>
#include <optional>

namespace scene {

constexpr int kSceneWidth = 189;
constexpr int kSceneHeight = 120;
constexpr int kChestnutLeft = 16;
constexpr int kChestnutTop = 56;
constexpr int kMouseLeft = 16;

constexpr int kMousePictures = 3;
constexpr int kChestnutPictures = 6;

// The sprite files, read relative to the working directory, in the order the
// window loads them: the three mice, then the six chestnuts.
inline constexpr std::array<const char*, kMousePictures + kChestnutPictures> kSpriteFiles = {
    "./Tools/mouse1.bmp", "./Tools/mouse2.bmp", "./Tools/mouse3.bmp",
    "./Tools/kuri1.bmp",  "./Tools/kuri2.bmp",  "./Tools/kuri3.bmp",
    "./Tools/kuri4.bmp",  "./Tools/kuri5.bmp",  "./Tools/kuri6.bmp",
};

// The pictures the scene is drawn from. A sprite that is missing or failed to
// load is simply left out of the picture.
struct Sprites {
    std::array<const fw::TBitmap*, kMousePictures> Mouse{};
    std::array<const fw::TBitmap*, kChestnutPictures> Chestnut{};
};

// The colour of a background number; other numbers have none, and the scene
// keeps whatever brush its canvas had.
std::optional<fw::TColor> BackgroundColor(std::int32_t backgroundNo);

// Index into Sprites::Chestnut after |clickCount| clicks; none once the chestnut is eaten.
std::optional<int> ChestnutPicture(std::int32_t clickCount);

// Index into Sprites::Mouse: the two chewing pictures alternate, the third
// shows the finished mouse, and past the end of a game there is none.
std::optional<int> MousePicture(std::int32_t clickCount);

// Draws |sprite| with its top-left corner at (x, y), leaving the target as it
// was wherever the sprite has |keyColor|. The canvas's copy mode and colours
// are not touched.
void DrawTransparent(fw::TCanvas& target, const fw::TBitmap& sprite, fw::TColor keyColor, int x, int y);

// Composes the whole scene on |canvas|: background, chestnut, then the mouse
// over it. Each sprite's key colour is its own top-left pixel, read at every draw.
void ComposeScene(fw::TCanvas& canvas, const QRect& clientRect, const Sprites& sprites, std::int32_t backgroundNo,
                  std::int32_t clickCount, std::int32_t mouseTop);

}  // namespace scene
