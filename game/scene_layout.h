#pragma once
// What the scene shows for a state of the game: the background colour of a
// number, which chestnut and which mouse picture go with a click count, and
// where they stand. Plain values, so the whole rule reads as one table; the
// scene only puts the pixels on the canvas.
#include "i18n/i18n.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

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

// The folder the program reads its sprites and its sound from, as it is found
// when nothing else is handed in: beside the working directory.
inline constexpr const char* kToolsFolder = "./Tools";

// The sprite set, in that folder, in this order: the three mice, then the six
// chestnuts. A layout names its pictures by their place in this list.
inline constexpr std::array<const char*, 9> kSpriteFiles = {
    "mouse1.bmp", "mouse2.bmp", "mouse3.bmp", "kuri1.bmp", "kuri2.bmp",
    "kuri3.bmp",  "kuri4.bmp",  "kuri5.bmp",  "kuri6.bmp",
};
// The munching sound, in the same folder.
inline constexpr const char* kMunchSoundFile = "musha.wav";

// The path of |file| in the folder |toolsFolder|: "./Tools" and "mouse1.bmp"
// give "./Tools/mouse1.bmp", the name the error report shows.
std::string ToolsPath(const std::string& toolsFolder, const char* file);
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

// The backgrounds the player chooses from the menu, in the menu's order: an
// item's place is the number its choice stores. The menu's items, their
// handlers and the scene's name all come from this one list.
struct BackgroundChoice {
    // The menu item, named by its caption's mnemonic, and its handler.
    const char* Item;
    const char* OnClick;
    // The item's caption and the background in words, marked for the catalogue.
    const char* Caption;
    const char* Name;
    Color Colour;
};
inline constexpr std::array<BackgroundChoice, 5> kBackgroundChoices = {{
    {"S1", "S1Click", i18n::Mark("コンクリート(&S)"), i18n::Mark("コンクリート"), kSilver},
    {"A1", "A1Click", i18n::Mark("水中(&A)"), i18n::Mark("水中"), kAqua},
    {"G1", "G1Click", i18n::Mark("芝生(&G)"), i18n::Mark("芝生"), kGreen},
    {"T1", "T1Click", i18n::Mark("土(&T)"), i18n::Mark("土"), kOlive},
    {"W1", "W1Click", i18n::Mark("雪(&W)"), i18n::Mark("雪"), kWhite},
}};

// The colour of background number |backgroundNo|: one of the menu's, or
// yellow for the number after them, which only a settings file edited by hand
// chooses; none for any other number.
std::optional<Color> BackgroundColor(std::int32_t backgroundNo);

// The scene after |clickCount| clicks with the mouse's top edge at |mouseTop|,
// on background number |backgroundNo|. The chestnut loses a bite every five
// clicks and is gone at the end; the two chewing mice alternate, the third
// shows the finished mouse, and past the end of a game there is none.
SceneLayout LayoutScene(std::int32_t clickCount, std::int32_t mouseTop, std::int32_t backgroundNo);

// The scene in words, for a player who cannot see it, named by the chestnut's
// stage: |bites| taken of it, 0 for a whole one; from kChestnutBites on it is
// eaten and the mouse is done.
constexpr int kChestnutBites = static_cast<int>(kSpriteFiles.size()) - kFirstChestnutSprite;
std::string ChestnutSceneName(int bites);
// The name of the scene that |layout| draws: the chestnut's stage, then the
// background as kBackgroundChoices names it (「ねずみと、まるごとのくり、背景は水中」);
// a background that no menu item chooses goes unnamed.
std::string SceneName(const SceneLayout& layout);

}  // namespace game
