// Bitmaps as the scene reads them, and the transparent drawing of a sprite.
#include "ini/error.h"
#include "framework/graphics.h"
#include "scene/scene.h"
#include "tests/scene/bmp_writer.h"
#include "tests/scene/pictures.h"

#include <QDir>
#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using testsupport::Picture;
using testsupport::Rows;

// The drawing steps of the mask-and-paint method the scene's transparency is
// defined by: a monochrome mask ANDed in, then the sprite with its key colour
// blacked out ORed over it. The scene draws with a direct colour-key copy
// instead, and must come out the same.
void MaskAndPaint(fw::TCanvas& target, const fw::TBitmap& sprite, fw::TColor key, int x, int y) {
    // Works on two copies, so the sprite itself stays untouched: |mask| tells key pixels from the
    // rest, and |colour| becomes the sprite with its key pixels black.
    fw::TBitmap colour;
    fw::TBitmap mask;
    const auto copyMode = target.CopyMode;
    const auto fontColor = target.FontColor;
    const auto brushColor = target.BrushColor;
    mask.Assign(sprite);
    // The key goes into the brush before the switch to monochrome. SetMonochrome takes no colour,
    // so the brush is what tells it which pixels belong to the key.
    mask.Canvas().BrushColor = key | 0x02000000;
    mask.SetMonochrome(true);
    colour.Assign(sprite);
    colour.Canvas().CopyMode = fw::cmSrcAnd;
    colour.Canvas().FontColor = fw::clWhite;
    colour.Canvas().BrushColor = fw::clBlack;
    // Key pixels of the mask are copied in the brush colour, black, and the others in the font
    // colour, white. ANDing therefore blackens the key pixels and leaves a red pixel red.
    colour.Canvas().Draw(0, 0, mask);
    target.CopyMode = fw::cmSrcAnd;
    target.FontColor = fw::clBlack;
    target.BrushColor = fw::clWhite;
    // Brush and font are swapped against the step above: ANDing with white keeps the target under
    // key pixels, ANDing with black clears it elsewhere. The OR below then adds nothing to the
    // kept pixels and the sprite's colour to the cleared ones.
    target.Draw(x, y, mask);
    target.CopyMode = fw::cmSrcPaint;
    target.Draw(x, y, colour);
    target.CopyMode = copyMode;
    target.FontColor = fontColor;
    target.BrushColor = brushColor;
}

// A checked target, so that "unchanged" cannot pass by chance on a plain fill.
const Rows kTarget = {".g.g.g", "g.g.g.", ".g.g.g", "g.g.g."};

// The bitmap is the caller's, so its state after a failed load can still be checked. Only
// fw::Error becomes text; another exception passes through and fails the test.
QString ErrorOf(fw::TBitmap& bitmap, const QString& path) {
    try {
        bitmap.LoadFromFile(path.toStdString());
    } catch (const fw::Error& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

// An 8-bit run-length BMP with the given run data; colour 1 is red, 2 green.
QByteArray Rle8(std::int32_t width, std::int32_t height, const QByteArray& runs) {
    // Writes the low |bytes| bytes of a value, lowest first, as BMP headers need: 1078 = 0x0436 in
    // four bytes becomes 36 04 00 00.
    const auto le = [](QByteArray& out, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    // File header, info header and 256 palette entries of four bytes: 14 + 40 + 1024 = 1078, where
    // the run data starts.
    constexpr std::uint32_t kOffset = 14 + 40 + 256 * 4;
    QByteArray bmp("BM");
    le(bmp, kOffset + static_cast<std::uint32_t>(runs.size()), 4);
    le(bmp, 0, 4);
    le(bmp, kOffset, 4);
    le(bmp, 40, 4);
    le(bmp, static_cast<std::uint32_t>(width), 4);
    le(bmp, static_cast<std::uint32_t>(height), 4);
    le(bmp, 1, 2);                                     // planes
    le(bmp, 8, 2);                                     // bits per pixel
    le(bmp, 1, 4);                                     // run-length, 8 bits
    le(bmp, static_cast<std::uint32_t>(runs.size()), 4);
    le(bmp, 2835, 4);
    le(bmp, 2835, 4);
    le(bmp, 256, 4);
    le(bmp, 0, 4);
    // An entry is 0x00RRGGBB, which written lowest byte first gives the blue, green, red, zero
    // order of a BMP palette: 0xFF0000 becomes 00 00 FF 00.
    for (std::uint32_t i = 0; i < 256; ++i) le(bmp, i == 1 ? 0xFF0000u : i == 2 ? 0x00FF00u : 0u, 4);
    return bmp + runs;
}

}  // namespace

// QtTest runs the private slots; one whose name ends in _data fills the table for the slot named
// without it, which then runs once per row. The temporary folder lasts for the whole run, so the
// rows use different file names.
class GraphicsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

    QString PathOf(const QString& name) const { return dir_.filePath(name); }

private slots:
    void loadsEveryDepth_data() {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<int>("bitCount");
        QTest::addColumn<bool>("topDown");
        QTest::addColumn<QString>("name");
        // Widths that leave padding at the end of each row, where a reader that
        // gets the row length wrong shows it.
        QTest::newRow("1 bit") << Rows{"bwbbw", "wwbwb"} << 1 << false << "one.bmp";
        // BMP rows are filled up to a multiple of four bytes: five pixels of 4 bits take 3 bytes
        // and one of padding, five of 24 bits take 15 and one.
        QTest::newRow("4 bits") << Rows{"krgb.", "yuwkr"} << 4 << false << "four.bmp";
        QTest::newRow("8 bits") << Rows{"krg", "b.y", "uwk"} << 8 << false << "eight.bmp";
        QTest::newRow("16 bits") << Rows{"kru", "bwy"} << 16 << false << "sixteen.bmp";
        QTest::newRow("24 bits") << Rows{"krgb.", "yuwkr"} << 24 << false << "twentyfour.bmp";
        QTest::newRow("24 bits, rows top down") << Rows{"krg", "b.y"} << 24 << true << "topdown.bmp";
        QTest::newRow("32 bits, fourth byte 0") << Rows{"krg", "b.y"} << 32 << false << "thirtytwo.bmp";
        QTest::newRow("BMP named like a PNG") << Rows{"kr", "gb"} << 24 << false << "sprite.png";
        QTest::newRow("BMP without extension") << Rows{"kr", "gb"} << 8 << false << "sprite";
    }
    void loadsEveryDepth() {
        QFETCH(Rows, rows);
        QFETCH(int, bitCount);
        QFETCH(bool, topDown);
        QFETCH(QString, name);
        const QImage picture = Picture(rows);
        QVERIFY(testsupport::WriteFile(PathOf(name),
                                       testsupport::EncodeBmp(picture, bitCount, testsupport::PaletteOf(picture),
                                                              topDown)));
        fw::TBitmap bitmap;
        bitmap.LoadFromFile(PathOf(name).toStdString());
        QCOMPARE(bitmap.Width(), picture.width());
        QCOMPARE(bitmap.Height(), picture.height());
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                // Five bits a channel come back as the top bits of each byte.
                const fw::TColor channels = bitCount == 16 ? 0xF8F8F8 : 0xFFFFFF;
                // Only the expected value is masked, so at 16 bits a full channel must come back
                // as exactly 0xF8, with its low three bits clear.
                QCOMPARE(bitmap.Canvas().Pixel(x, y), fw::FromQRgb(picture.pixel(x, y)) & channels);
            }
        }
    }

    void refusesWhatIsNoBitmap_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        const QString invalid = QStringLiteral("ビットマップイメージが不正です");
        const QByteArray good = testsupport::EncodeBmp(Picture({"krg", "b.y"}), 24);
        QByteArray huge = good;
        // Offsets 18 and 22 hold the width and the height, four bytes each, lowest first. At 24
        // bits such a picture would need 300000 bytes a row, while the file has 24 bytes of
        // pixels.
        for (int at : {18, 22}) {
            huge[at] = static_cast<char>(0xA0);  // 100000 = 0x000186A0
            huge[at + 1] = static_cast<char>(0x86);
            huge[at + 2] = 0x01;
            huge[at + 3] = 0;
        }
        QByteArray noWidth = good;
        // The width is 3, which fits in the lowest byte, so clearing that byte alone makes it 0.
        noWidth[18] = 0;
        QByteArray png;
        {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            Picture({"kr", "gb"}).save(&buffer, "PNG");
        }
        // The name is reported as the program passed it, not made absolute.
        QTest::newRow("no such file") << QByteArray() << "missing/mouse1.bmp"
                                      << QStringLiteral("ファイル missing/mouse1.bmp は開けません");
        // A null QByteArray means that no file is written. The empty file below passes
        // QByteArray(""), which is empty but not null, and so does get written.
        QTest::newRow("a folder") << QByteArray() << "."
                                  << QStringLiteral("ファイル . は開けません");
        QTest::newRow("empty file") << QByteArray("") << "empty.bmp" << invalid;
        QTest::newRow("text") << QByteArray("not a picture at all\n") << "text.bmp" << invalid;
        QTest::newRow("PNG named .bmp") << png << "png.bmp" << invalid;
        // A row is 9 bytes of colour and 3 of padding, so dropping 5 bytes takes the last stored
        // row's padding and 2 bytes of its pixels.
        QTest::newRow("pixels cut short") << good.left(good.size() - 5) << "short.bmp" << invalid;
        QTest::newRow("100000 x 100000") << huge << "huge.bmp" << invalid;
        QTest::newRow("width 0") << noWidth << "nowidth.bmp" << invalid;
        // 1 KB that asks for 4096 x 4096 pixels and ends its run-length data at once.
        QTest::newRow("run-length 4096 x 4096 in 1 KB") << Rle8(4096, 4096, QByteArray("\x00\x01", 2))
                                                        << "rle.bmp" << invalid;
    }

    // Here the run data covers the whole picture: 04 01 is four pixels of colour 1, 00 00 ends the
    // row, 04 02 is four of colour 2, and 00 01 ends the bitmap.
    void loadsRunLengthSprite() {
        // Two rows of four: a run of colour 1 under a run of colour 2 (rows are stored bottom-up).
        const QByteArray runs("\x04\x01\x00\x00\x04\x02\x00\x00\x00\x01", 10);
        const QString previous = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        QVERIFY(testsupport::WriteFile(QStringLiteral("rle-small.bmp"), Rle8(4, 2, runs)));
        fw::TBitmap bitmap;
        const QString error = ErrorOf(bitmap, QStringLiteral("rle-small.bmp"));
        // Goes back before the checks, since a failed QCOMPARE returns at once and would leave the
        // process in the temporary folder.
        QDir::setCurrent(previous);
        QCOMPARE(error, QString());
        QCOMPARE(bitmap.Width(), 4);
        QCOMPARE(bitmap.Height(), 2);
        QCOMPARE(bitmap.Canvas().Pixel(0, 0), fw::clLime);
        // TColor keeps red in the lowest byte, so the palette's 0xFF0000 comes back as 0x0000FF.
        QCOMPARE(bitmap.Canvas().Pixel(3, 1), fw::TColor{0x0000FF});
    }
    void refusesWhatIsNoBitmap() {
        QFETCH(QByteArray, content);
        QFETCH(QString, name);
        QFETCH(QString, message);
        const QString previous = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        if (!content.isNull()) QVERIFY(testsupport::WriteFile(name, content));
        fw::TBitmap bitmap;
        const QString error = ErrorOf(bitmap, name);
        QDir::setCurrent(previous);
        QCOMPARE(error, message);
        QVERIFY(bitmap.Empty());
    }

    void drawTransparent_data() {
        QTest::addColumn<Rows>("sprite");
        QTest::addColumn<char>("key");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<Rows>("expected");
        // With the sprite at (1, 1), its middle row rkr falls on target row 2: .g.g.g takes red at
        // columns 1 and 3 and becomes .r.r.g.
        QTest::newRow("key inside the sprite shows through")
            << Rows{"krk", "rkr", "krk"} << 'k' << QPoint(1, 1)
            << Rows{".g.g.g", "g.r.g.", ".r.r.g", "g.r.g."};
        QTest::newRow("sprite all of the key colour") << Rows{"kk", "kk"} << 'k' << QPoint(2, 1) << kTarget;
        QTest::newRow("black that is not the key is drawn")
            << Rows{"kbb", "bbk"} << 'k' << QPoint(0, 0) << Rows{".bbg.g", "bbg.g.", ".g.g.g", "g.g.g."};
        QTest::newRow("black as the key") << Rows{"bw", "wb"} << 'b' << QPoint(4, 2)
                                          << Rows{".g.g.g", "g.g.g.", ".g.g.w", "g.g.w."};
        // Only the sprite's lower right 2 x 2 pixels, kr over rr, fall inside, so its centre key
        // pixel lands on (0, 0) and leaves it as it was.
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
        const QImage spriteBefore = bitmap.Image().copy();
        fw::TBitmap target;
        testsupport::PaintInto(target, kTarget);
        fw::TCanvas& canvas = target.Canvas();
        // Under cmSrcPaint, a drawing that used the canvas's own copy mode would OR the sprite
        // into the checks instead of replacing them.
        canvas.CopyMode = fw::cmSrcPaint;
        canvas.FontColor = 0x123456;
        canvas.BrushColor = 0x654321;
        canvas.PenColor = 0x0A0B0C;
        const fw::TColor keyColor = testsupport::ColourOf(key);

        scene::DrawTransparent(canvas, bitmap, keyColor, at.x(), at.y());
        const QImage once = target.Image().copy();
        QCOMPARE(once, Picture(expected));
        QCOMPARE(canvas.CopyMode, fw::cmSrcPaint);
        QCOMPARE(canvas.FontColor, 0x123456);
        QCOMPARE(canvas.BrushColor, 0x654321);
        QCOMPARE(canvas.PenColor, 0x0A0B0C);
        QCOMPARE(bitmap.Image(), spriteBefore);

        // The second drawing puts the same colours on the same pixels and skips the same key
        // pixels, so the picture must not change.
        scene::DrawTransparent(canvas, bitmap, keyColor, at.x(), at.y());
        QCOMPARE(target.Image(), once);

        fw::TBitmap reference;
        testsupport::PaintInto(reference, kTarget);
        reference.Canvas().CopyMode = fw::cmSrcPaint;
        MaskAndPaint(reference.Canvas(), bitmap, keyColor, at.x(), at.y());
        QCOMPARE(reference.Image(), once);
        QCOMPARE(bitmap.Image(), spriteBefore);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so moc's output has to be included after it.
QTEST_MAIN(GraphicsTest)
#include "graphics_test.moc"
