#pragma once
// What the scene shows for a state of the game: the background colour of a
// number, which chestnut and which mouse picture go with a click count, and
// where they stand. Plain values, so the whole rule reads as one table; the
// scene only puts the pixels on the canvas.
#include <array>
#include <cstdint>
#include <optional>

namespace game {

constexpr int kSceneWidth = 189;
constexpr int kSceneHeight = 120;

// Colours as the drawing layer keeps them, 0x00BBGGRR.
using Color = std::int32_t;
constexpr Color kSilver = 0xC0C0C0;
constexpr Color kAqua = 0xFFFF00;
constexpr Color kGreen = 0x008000;
constexpr Color kOlive = 0x008080;
constexpr Color kWhite = 0xFFFFFF;
constexpr Color kYellow = 0x00FFFF;

// The sprite set, read relative to the working directory in this order: the
// three mice, then the six chestnuts. A layout names its pictures by their
// place in this list.
inline constexpr std::array<const char*, 9> kSpriteFiles = {
    "./Tools/mouse1.bmp", "./Tools/mouse2.bmp", "./Tools/mouse3.bmp",
    "./Tools/kuri1.bmp",  "./Tools/kuri2.bmp",  "./Tools/kuri3.bmp",
    "./Tools/kuri4.bmp",  "./Tools/kuri5.bmp",  "./Tools/kuri6.bmp",
};
constexpr int kFirstMouseSprite = 0;
constexpr int kFirstChestnutSprite = 3;

struct SceneLayout {
    // None for a number outside the five colours and yellow: the scene then
    // keeps whatever brush its canvas had.
    std::optional<Color> Background;
    // Places in kSpriteFiles; none when that picture is not part of the scene.
    std::optional<int> ChestnutSprite;
    int ChestnutLeft = 16;
    int ChestnutTop = 56;
    std::optional<int> MouseSprite;
    int MouseLeft = 16;
    int MouseTop = 0;

    bool operator==(const SceneLayout&) const = default;
};

std::optional<Color> BackgroundColor(std::int32_t backgroundNo);

// The scene after |clickCount| clicks with the mouse's top edge at |mouseTop|,
// on background number |backgroundNo|. The chestnut loses a bite every five
// clicks and is gone at the end; the two chewing mice alternate, the third
// shows the finished mouse, and past the end of a game there is none.
SceneLayout LayoutScene(std::int32_t clickCount, std::int32_t mouseTop, std::int32_t backgroundNo);

}  // namespace game
