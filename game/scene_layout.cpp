#include "game/scene_layout.h"

#include "game/game.h"

namespace game {

namespace {
constexpr int kClicksPerChestnut = 5;
}  // namespace

std::optional<Color> BackgroundColor(std::int32_t backgroundNo) {
    static constexpr std::array<Color, 6> kColors = {kSilver, kAqua, kGreen, kOlive, kWhite, kYellow};
    if (backgroundNo < 0 || backgroundNo >= static_cast<std::int32_t>(kColors.size())) return std::nullopt;
    return kColors[static_cast<std::size_t>(backgroundNo)];
}

SceneLayout LayoutScene(std::int32_t clickCount, std::int32_t mouseTop, std::int32_t backgroundNo) {
    SceneLayout layout;
    layout.Background = BackgroundColor(backgroundNo);
    layout.MouseTop = mouseTop;
    if (clickCount < kClicksPerGame) {
        const int bites = clickCount < kClicksPerChestnut ? 0 : clickCount / kClicksPerChestnut;
        layout.ChestnutSprite = kFirstChestnutSprite + bites;
    }
    if (clickCount == kClicksPerGame) {
        layout.MouseSprite = kFirstMouseSprite + 2;
    } else if (clickCount < kClicksPerGame) {
        // A negative count leaves a remainder of -1 and so counts as even.
        layout.MouseSprite = kFirstMouseSprite + (clickCount % 2 == 1 ? 1 : 0);
    }
    return layout;
}

std::string ToolsPath(const std::string& toolsFolder, const char* file) {
    return toolsFolder + "/" + file;
}

std::string ChestnutSceneName(int bites) {
    static constexpr std::array<const char*, kChestnutBites> kStages = {
        "ねずみと、まるごとのくり",
        "ねずみと、ひとくち食べられたくり",
        "ねずみと、ふたくち食べられたくり",
        "ねずみと、みくち食べられたくり",
        "ねずみと、よくち食べられたくり",
        "ねずみと、いつくち食べられたくり",
    };
    if (bites >= kChestnutBites) return "くりを食べおえたねずみ";
    return kStages[static_cast<std::size_t>(bites < 0 ? 0 : bites)];
}

std::string SceneName(const SceneLayout& layout) {
    return ChestnutSceneName(layout.ChestnutSprite ? *layout.ChestnutSprite - kFirstChestnutSprite : kChestnutBites);
}

}  // namespace game
