// The transparent drawing of a sprite and the composition of a whole scene,
// on canvases alone: no window and no toolkit.
#include "game/scene_layout.h"
#include "scene/scene.h"
#include "tests/support/case_name.h"
#include "tests/support/pictures.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::Rows;
using testsupport::RowsOf;

// A checked target, so that "unchanged" cannot pass by chance on a plain fill.
const Rows kTarget = {".g.g.g", "g.g.g.", ".g.g.g", "g.g.g."};

struct TransparentCase {
    std::string name;
    Rows Sprite;
    char Key;
    int X;
    int Y;
    Rows Expected;
};

void PrintTo(const TransparentCase& c, std::ostream* out) { *out << c.name; }

class DrawTransparent : public testing::TestWithParam<TransparentCase> {};

INSTANTIATE_TEST_SUITE_P(
    Scene, DrawTransparent,
    testing::Values(
        TransparentCase{"key inside the sprite shows through", {"krk", "rkr", "krk"}, 'k', 1, 1,
                        {".g.g.g", "g.r.g.", ".r.r.g", "g.r.g."}},
        TransparentCase{"sprite all of the key colour", {"kk", "kk"}, 'k', 2, 1, kTarget},
        TransparentCase{"black that is not the key is drawn", {"kbb", "bbk"}, 'k', 0, 0,
                        {".bbg.g", "bbg.g.", ".g.g.g", "g.g.g."}},
        TransparentCase{"black as the key", {"bw", "wb"}, 'b', 4, 2, {".g.g.g", "g.g.g.", ".g.g.w", "g.g.w."}},
        TransparentCase{"cut at the left and top edges", {"rrr", "rkr", "rrr"}, 'k', -1, -1,
                        {".r.g.g", "rrg.g.", ".g.g.g", "g.g.g."}},
        TransparentCase{"cut at the right and bottom edges", {"rrr", "rkr", "rrr"}, 'k', 4, 2,
                        {".g.g.g", "g.g.g.", ".g.grr", "g.g.r."}},
        TransparentCase{"wholly outside", {"rr", "rr"}, 'k', -2, 1, kTarget}),
    testsupport::ByName());

TEST_P(DrawTransparent, LeavesTheKeyColourAndTheCanvasAsTheyWere) {
    const TransparentCase& c = GetParam();
    canvas::TBitmap sprite;
    testsupport::PaintInto(sprite, c.Sprite);
    const canvas::TPicture spriteBefore = sprite.Picture();
    canvas::TBitmap target;
    testsupport::PaintInto(target, kTarget);
    canvas::TCanvas& canvas = target.Canvas();
    canvas.BrushColor = 0x654321;
    canvas.PenColor = 0x0A0B0C;
    const canvas::TColor keyColor = testsupport::ColourOf(c.Key);

    scene::DrawTransparent(canvas, sprite, keyColor, c.X, c.Y);
    const Rows once = RowsOf(target.Picture());
    EXPECT_EQ(once, c.Expected);
    EXPECT_EQ(canvas.BrushColor, 0x654321);
    EXPECT_EQ(canvas.PenColor, 0x0A0B0C);
    EXPECT_EQ(sprite.Picture(), spriteBefore);

    // Drawing twice gives the same picture: nothing accumulates.
    scene::DrawTransparent(canvas, sprite, keyColor, c.X, c.Y);
    EXPECT_EQ(RowsOf(target.Picture()), once);
}

// The scene lays the mouse over the chestnut, each with its own top-left
// pixel as key, leaves out missing sprites, and keeps the canvas's brush for
// a background number without a colour.
TEST(Scene, ComposesTheLayout) {
    canvas::TBitmap chestnut;
    testsupport::PaintInto(chestnut, {"krrk", "rrrr"});
    canvas::TBitmap mouse;
    testsupport::PaintInto(mouse, {"ybb", "yyy"});
    scene::Sprites sprites{};
    sprites[game::kFirstChestnutSprite] = &chestnut;
    sprites[game::kFirstMouseSprite + 1] = &mouse;

    game::SceneLayout layout;
    layout.Background = 0xC0C0C0;
    layout.ChestnutSprite = game::kFirstChestnutSprite;
    layout.ChestnutLeft = 1;
    layout.ChestnutTop = 1;
    layout.MouseSprite = game::kFirstMouseSprite + 1;
    layout.MouseLeft = 2;
    layout.MouseTop = 2;

    canvas::TBitmap canvas;
    testsupport::PaintInto(canvas, {"gggggg", "gggggg", "gggggg", "gggggg"});
    const canvas::TRect whole{0, 0, 6, 4};
    std::vector<std::pair<int, int>> drawn;
    scene::ComposeScene(canvas.Canvas(), whole, sprites, layout,
                        [&](canvas::TCanvas& target, const canvas::TBitmap& sprite, canvas::TColor key, int x, int y) {
                            drawn.emplace_back(x, y);
                            scene::DrawTransparent(target, sprite, key, x, y);
                        });
    EXPECT_EQ(RowsOf(canvas.Picture()), (Rows{"......", "..rr..", ".rrbb.", "......"}));
    EXPECT_EQ(drawn, (std::vector<std::pair<int, int>>{{1, 1}, {2, 2}}));

    // A missing mouse is left out; no colour keeps the brush as it was.
    layout.MouseSprite = game::kFirstMouseSprite;
    layout.Background.reset();
    canvas.Canvas().BrushColor = 0x00FFFF;
    scene::ComposeScene(canvas.Canvas(), whole, sprites, layout);
    EXPECT_EQ(RowsOf(canvas.Picture()), (Rows{"yyyyyy", "yyrryy", "yrrrry", "yyyyyy"}));
}

}  // namespace
