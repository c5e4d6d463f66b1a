/*
 * Maps a click count and a background number to the pictures and the wording of a scene.
 * LayoutScene fills a plain SceneLayout, and SceneName works back from one: the bites come from
 * the chestnut's sprite index, the background from its colour. That search needs the colours in
 * kBackgroundChoices to differ, since the first match gives the name.
 */
#include "game/scene_layout.h"

#include "game/game.h"
#include "i18n/i18n.h"

namespace game {

namespace {
constexpr int kClicksPerChestnut = 5;

// Yellow follows the menu's colours.
constexpr auto kYellowNo = static_cast<std::int32_t>(kBackgroundChoices.size());
}  // namespace

std::optional<Color> BackgroundColor(std::int32_t backgroundNo) {
    // Yellow's number is one past the end of the array, so it is answered before the lookup.
    if (backgroundNo == kYellowNo) return kYellow;
    if (backgroundNo < 0 || backgroundNo > kYellowNo) return std::nullopt;
    return kBackgroundChoices[static_cast<std::size_t>(backgroundNo)].Colour;
}

SceneLayout LayoutScene(std::int32_t clickCount, std::int32_t mouseTop, std::int32_t backgroundNo) {
    SceneLayout layout;
    layout.Background = BackgroundColor(backgroundNo);
    layout.MouseTop = mouseTop;
    if (clickCount < kClicksPerGame) {
        // Seven clicks give 7 / 5 = 1, the second chestnut, and 29 give the last. Without the
        // guard, -7 would give -1 and pick a mouse picture.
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
        i18n::Mark("ねずみと、まるごとのくり"),
        i18n::Mark("ねずみと、ひとくち食べられたくり"),
        i18n::Mark("ねずみと、ふたくち食べられたくり"),
        i18n::Mark("ねずみと、みくち食べられたくり"),
        i18n::Mark("ねずみと、よくち食べられたくり"),
        i18n::Mark("ねずみと、いつくち食べられたくり"),
    };
    if (bites >= kChestnutBites) return i18n::Tr("くりを食べおえたねずみ");
    return i18n::Tr(kStages[static_cast<std::size_t>(bites < 0 ? 0 : bites)]);
}

std::string SceneName(const SceneLayout& layout) {
    // A layout without a chestnut counts as fully eaten, which selects the finished wording.
    std::string name =
        ChestnutSceneName(layout.ChestnutSprite ? *layout.ChestnutSprite - kFirstChestnutSprite : kChestnutBites);
    for (const BackgroundChoice& background : kBackgroundChoices) {
        // An empty background equals no colour, so like yellow it falls through to the bare name.
        if (layout.Background == background.Colour) {
            // TRANSLATORS: the scene in words (%1$s), then its background as the menu names it (%2$s).
            return i18n::Format(i18n::Tr("%1$s、背景は%2$s"), {name, i18n::Tr(background.Name)});
        }
    }
    return name;
}

}  // namespace game
