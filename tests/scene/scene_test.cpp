// The transparent drawing of a sprite and the composition of a whole scene.
#include "game/scene_layout.h"
#include "scene/scene.h"
#include "tests/support/pictures.h"

#include <QtTest>

#include <vector>

namespace {

using testsupport::Picture;
using testsupport::Rows;

// A checked target, so that "unchanged" cannot pass by chance on a plain fill.
const Rows kTarget = {".g.g.g", "g.g.g.", ".g.g.g", "g.g.g."};

}  // namespace

class SceneTest : public QObject {
    Q_OBJECT

private slots:
    void drawTransparent_data() {
        QTest::addColumn<Rows>("sprite");
        QTest::addColumn<char>("key");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<Rows>("expected");
        QTest::newRow("key inside the sprite shows through")
            << Rows{"krk", "rkr", "krk"} << 'k' << QPoint(1, 1)
            << Rows{".g.g.g", "g.r.g.", ".r.r.g", "g.r.g."};
        QTest::newRow("sprite all of the key colour") << Rows{"kk", "kk"} << 'k' << QPoint(2, 1) << kTarget;
        QTest::newRow("black that is not the key is drawn")
            << Rows{"kbb", "bbk"} << 'k' << QPoint(0, 0) << Rows{".bbg.g", "bbg.g.", ".g.g.g", "g.g.g."};
        QTest::newRow("black as the key") << Rows{"bw", "wb"} << 'b' << QPoint(4, 2)
                                          << Rows{".g.g.g", "g.g.g.", ".g.g.w", "g.g.w."};
        QTest::newRow("cut at the left and top edges")
            << Rows{"rrr", "rkr", "rrr"} << 'k' << QPoint(-1, -1)
            << Rows{".r.g.g", "rrg.g.", ".g.g.g", "g.g.g."};
        QTest::newRow("cut at the right and bottom edges")
            << Rows{"rrr", "rkr", "rrr"} << 'k' << QPoint(4, 2)
            << Rows{".g.g.g", "g.g.g.", ".g.grr", "g.g.r."};
        QTest::newRow("wholly outside") << Rows{"rr", "rr"} << 'k' << QPoint(-2, 1) << kTarget;
    }
    void drawTransparent() {
        QFETCH(Rows, sprite);
        QFETCH(char, key);
        QFETCH(QPoint, at);
        QFETCH(Rows, expected);

        fw::TBitmap bitmap;
        testsupport::PaintInto(bitmap, sprite);
        const QImage spriteBefore = testsupport::ImageOf(bitmap.Picture());
        fw::TBitmap target;
        testsupport::PaintInto(target, kTarget);
        fw::TCanvas& canvas = target.Canvas();
        canvas.BrushColor = 0x654321;
        canvas.PenColor = 0x0A0B0C;
        const fw::TColor keyColor = testsupport::ColourOf(key);

        scene::DrawTransparent(canvas, bitmap, keyColor, at.x(), at.y());
        const QImage once = testsupport::ImageOf(target.Picture());
        QCOMPARE(once, Picture(expected));
        QCOMPARE(canvas.BrushColor, 0x654321);
        QCOMPARE(canvas.PenColor, 0x0A0B0C);
        QCOMPARE(testsupport::ImageOf(bitmap.Picture()), spriteBefore);

        // Drawing twice gives the same picture: nothing accumulates.
        scene::DrawTransparent(canvas, bitmap, keyColor, at.x(), at.y());
        QCOMPARE(testsupport::ImageOf(target.Picture()), once);
    }

    // The scene lays the mouse over the chestnut, each with its own top-left
    // pixel as key, leaves out missing sprites, and keeps the canvas's brush
    // for a background number without a colour.
    void composesTheLayout() {
        fw::TBitmap chestnut;
        testsupport::PaintInto(chestnut, {"krrk", "rrrr"});
        fw::TBitmap mouse;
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

        fw::TBitmap canvas;
        testsupport::PaintInto(canvas, {"gggggg", "gggggg", "gggggg", "gggggg"});
        const fw::TRect whole{0, 0, 6, 4};
        std::vector<QPoint> drawn;
        scene::ComposeScene(canvas.Canvas(), whole, sprites, layout,
                            [&](fw::TCanvas& target, const fw::TBitmap& sprite, fw::TColor key, int x, int y) {
                                drawn.emplace_back(x, y);
                                scene::DrawTransparent(target, sprite, key, x, y);
                            });
        QCOMPARE(testsupport::ImageOf(canvas.Picture()), Picture({"......", "..rr..", ".rrbb.", "......"}));
        QCOMPARE(drawn, (std::vector<QPoint>{{1, 1}, {2, 2}}));

        // A missing mouse is left out; no colour keeps the brush as it was.
        layout.MouseSprite = game::kFirstMouseSprite;
        layout.Background.reset();
        canvas.Canvas().BrushColor = 0x00FFFF;
        scene::ComposeScene(canvas.Canvas(), whole, sprites, layout);
        QCOMPARE(testsupport::ImageOf(canvas.Picture()), Picture({"yyyyyy", "yyrryy", "yrrrry", "yyyyyy"}));
    }
};

QTEST_MAIN(SceneTest)
#include "scene_test.moc"
