// Bitmaps as the scene reads them, and the canvas operations the scene uses.
#include "framework/graphics.h"
#include "ini/error.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/pictures.h"

#include <QDir>
#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using testsupport::Picture;
using testsupport::Rows;

// Gives the message of the fw::Error that loading throws, or an empty string when it loads. An
// exception of another type is not caught here and fails the test.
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
    // Appends the lowest |bytes| bytes of a value, low byte first, as BMP headers store numbers:
    // 2835 = 0x0B13 in four bytes becomes 13 0B 00 00.
    const auto le = [](QByteArray& out, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    // The file header, the info header and 256 palette entries of four bytes: the run data starts
    // at 14 + 40 + 1024 = 1078.
    constexpr std::uint32_t kOffset = 14 + 40 + 256 * 4;
    QByteArray bmp("BM");
    // The size of the whole file, so two bytes of run data give 1080. It must agree with what is
    // appended at the end.
    le(bmp, kOffset + static_cast<std::uint32_t>(runs.size()), 4);
    le(bmp, 0, 4);
    le(bmp, kOffset, 4);
    le(bmp, 40, 4);
    // Written as given, so a positive height means that the rows are stored from the bottom up.
    le(bmp, static_cast<std::uint32_t>(width), 4);
    le(bmp, static_cast<std::uint32_t>(height), 4);
    le(bmp, 1, 2);                                     // planes
    le(bmp, 8, 2);                                     // bits per pixel
    le(bmp, 1, 4);                                     // run-length, 8 bits
    // Run-length data has no size that follows from width and height, so the header states its
    // length in bytes.
    le(bmp, static_cast<std::uint32_t>(runs.size()), 4);
    le(bmp, 2835, 4);
    le(bmp, 2835, 4);
    le(bmp, 256, 4);
    le(bmp, 0, 4);
    // A palette entry is stored blue, green, red, unused. Low byte first, 0xFF0000 becomes 00 00
    // FF 00, which is red; colours other than 1 and 2 are black.
    for (std::uint32_t i = 0; i < 256; ++i) le(bmp, i == 1 ? 0xFF0000u : i == 2 ? 0x00FF00u : 0u, 4);
    return bmp + runs;
}

}  // namespace

class BitmapTest : public QObject {
    Q_OBJECT

private:
    // One folder serves all tests of the class and is removed with it, so the rows use file names
    // of their own.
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
        QTest::newRow("4 bits") << Rows{"krgb.", "yuwkr"} << 4 << false << "four.bmp";
        QTest::newRow("8 bits") << Rows{"krg", "b.y", "uwk"} << 8 << false << "eight.bmp";
        QTest::newRow("16 bits") << Rows{"kru", "bwy"} << 16 << false << "sixteen.bmp";
        // Five pixels of three bytes make 15, padded to 16 because a BMP row ends on a multiple of
        // four bytes.
        QTest::newRow("24 bits") << Rows{"krgb.", "yuwkr"} << 24 << false << "twentyfour.bmp";
        QTest::newRow("24 bits, rows top down") << Rows{"krg", "b.y"} << 24 << true << "topdown.bmp";
        // A reader that took the fourth byte for opacity would see these pixels as fully
        // transparent.
        QTest::newRow("32 bits, fourth byte 0") << Rows{"krg", "b.y"} << 32 << false << "thirtytwo.bmp";
        // The content has to decide the format here: the extension is wrong in this row and absent
        // in the next.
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
        // The size comes first: a failing QCOMPARE leaves the test, so the loops below run only on
        // a picture of the right size.
        QCOMPARE(bitmap.Width(), picture.width());
        QCOMPARE(bitmap.Height(), picture.height());
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                // Five bits a channel come back as the top bits of each byte.
                const fw::TColor channels = bitCount == 16 ? 0xF8F8F8 : 0xFFFFFF;
                // Only the expected colour is masked. Full red, 0xFF, is kept in five bits as 31
                // and must come back as 31 * 8 = 0xF8.
                QCOMPARE(bitmap.Canvas().Pixel(x, y), fw::ColorOf(picture.pixel(x, y)) & channels);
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
        // Bytes 18 and 22 of a BMP start its width and its height. Nothing else changes, so the
        // header claims ten thousand million pixels over the data of a 3 x 2 picture.
        for (int at : {18, 22}) {
            huge[at] = static_cast<char>(0xA0);  // 100000 = 0x000186A0
            huge[at + 1] = static_cast<char>(0x86);
            huge[at + 2] = 0x01;
            huge[at + 3] = 0;
        }
        QByteArray noWidth = good;
        // The width is 3, so clearing its low byte alone makes it 0.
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
        // The null content keeps the test from writing a file; "." is then the temporary folder
        // itself.
        QTest::newRow("a folder") << QByteArray() << "."
                                  << QStringLiteral("ファイル . は開けません");
        // QByteArray("") is empty but not null, unlike QByteArray() above, so a file of zero bytes
        // is written.
        QTest::newRow("empty file") << QByteArray("") << "empty.bmp" << invalid;
        QTest::newRow("text") << QByteArray("not a picture at all\n") << "text.bmp" << invalid;
        QTest::newRow("PNG named .bmp") << png << "png.bmp" << invalid;
        // A row is 9 bytes of pixels and 3 of padding. Cutting 5 takes the padding and 2 bytes of
        // real pixels, so the loss is not just padding.
        QTest::newRow("pixels cut short") << good.left(good.size() - 5) << "short.bmp" << invalid;
        QTest::newRow("100000 x 100000") << huge << "huge.bmp" << invalid;
        QTest::newRow("width 0") << noWidth << "nowidth.bmp" << invalid;
        // 1 KB that asks for 4096 x 4096 pixels and ends its run-length data at once.
        QTest::newRow("run-length 4096 x 4096 in 1 KB") << Rle8(4096, 4096, QByteArray("\x00\x01", 2))
                                                        << "rle.bmp" << invalid;
    }

    // The run data is built with its length, 10, because it holds zero bytes at which a plain
    // literal would end.
    void loadsRunLengthSprite() {
        // Two rows of four: a run of colour 1 under a run of colour 2 (rows are stored bottom-up).
        const QByteArray runs("\x04\x01\x00\x00\x04\x02\x00\x00\x00\x01", 10);
        const QString previous = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        QVERIFY(testsupport::WriteFile(QStringLiteral("rle-small.bmp"), Rle8(4, 2, runs)));
        fw::TBitmap bitmap;
        const QString error = ErrorOf(bitmap, QStringLiteral("rle-small.bmp"));
        // Restored before the comparisons, since a failing one returns at once and would leave the
        // later tests in this folder.
        QDir::setCurrent(previous);
        QCOMPARE(error, QString());
        QCOMPARE(bitmap.Width(), 4);
        QCOMPARE(bitmap.Height(), 2);
        // The run stored first, in red, is the bottom row, so the top left pixel is green. TColor
        // keeps red in its low byte, hence 0x0000FF for the bottom right one.
        QCOMPARE(bitmap.Canvas().Pixel(0, 0), fw::clLime);
        QCOMPARE(bitmap.Canvas().Pixel(3, 1), fw::TColor{0x0000FF});
    }
    void refusesWhatIsNoBitmap() {
        QFETCH(QByteArray, content);
        QFETCH(QString, name);
        QFETCH(QString, message);
        const QString previous = QDir::currentPath();
        // The rows use relative names, and the message must repeat them unchanged, so the load
        // runs from inside the folder.
        QDir::setCurrent(dir_.path());
        // Null content means that no file is made, for the rows where the path is missing or is a
        // folder.
        if (!content.isNull()) QVERIFY(testsupport::WriteFile(name, content));
        fw::TBitmap bitmap;
        const QString error = ErrorOf(bitmap, name);
        QDir::setCurrent(previous);
        QCOMPARE(error, message);
        QVERIFY(bitmap.Empty());
    }

    // The canvas operations are cut to the picture, and a copy between pictures
    // of different sizes takes the nearest pixel, never a blend.
    void fillRect_data() {
        QTest::addColumn<fw::TRect>("rect");
        QTest::addColumn<Rows>("expected");
        // Right and Bottom are exclusive: {1, 1, 3, 2} fills columns 1 and 2 of row 1, turning
        // "g.g." into "grr.".
        QTest::newRow("inside") << fw::TRect{1, 1, 3, 2} << Rows{".g.g", "grr.", ".g.g"};
        QTest::newRow("over the edges") << fw::TRect{-2, 2, 9, 9} << Rows{".g.g", "g.g.", "rrrr"};
        QTest::newRow("empty") << fw::TRect{2, 1, 2, 3} << Rows{".g.g", "g.g.", ".g.g"};
        // Left is 4 on a picture 4 wide, the first column outside it.
        QTest::newRow("wholly outside") << fw::TRect{4, 0, 6, 3} << Rows{".g.g", "g.g.", ".g.g"};
    }
    void fillRect() {
        QFETCH(fw::TRect, rect);
        QFETCH(Rows, expected);
        fw::TBitmap bitmap;
        testsupport::PaintInto(bitmap, {".g.g", "g.g.", ".g.g"});
        int changes = 0;
        // Set after the picture is painted, so only the fill is counted.
        bitmap.Canvas().OnChange = [&] { ++changes; };
        bitmap.Canvas().BrushColor = 0x0000FF;
        bitmap.Canvas().FillRect(rect);
        QCOMPARE(testsupport::ImageOf(bitmap.Picture()), Picture(expected));
        // Columns -1 and 4 lie just outside on either side; reading there gives clNone.
        QCOMPARE(bitmap.Canvas().Pixel(-1, 0), fw::clNone);
        QCOMPARE(bitmap.Canvas().Pixel(4, 0), fw::clNone);
        // A fill that touches pixels reports one change, and one that touches none reports
        // nothing. Left < 4 is enough for these rows; a row missing the picture on another side
        // would need its own condition.
        QCOMPARE(changes, rect.Width() > 0 && rect.Height() > 0 && rect.Left < 4 ? 1 : 0);
    }

    void copyRect_data() {
        QTest::addColumn<Rows>("source");
        QTest::addColumn<fw::TRect>("from");
        QTest::addColumn<fw::TRect>("to");
        QTest::addColumn<Rows>("expected");
        QTest::newRow("same size") << Rows{"rg", "by"} << fw::TRect{0, 0, 2, 2} << fw::TRect{1, 1, 3, 3}
                                   << Rows{"....", ".rg.", ".by.", "...."};
        QTest::newRow("doubled, whole pixels") << Rows{"rg", "by"} << fw::TRect{0, 0, 2, 2} << fw::TRect{0, 0, 4, 4}
                                               << Rows{"rrgg", "rrgg", "bbyy", "bbyy"};
        // Each target pixel stands for a 2 x 2 block and takes its lower right pixel: (0, 0) reads
        // source (1, 1), b, and (1, 0) reads (3, 1), r.
        QTest::newRow("halved, nearest") << Rows{"rgbw", "gbwr", "bwrg", "wrgb"} << fw::TRect{0, 0, 4, 4}
                                         << fw::TRect{0, 0, 2, 2} << Rows{"br..", "rb..", "....", "...."};
        // Only (3, 3) of the 2 x 2 target lies inside, and it still gets source (0, 0), r: cutting
        // must not shift or rescale the copy.
        QTest::newRow("cut at the target's edge") << Rows{"rg", "by"} << fw::TRect{0, 0, 2, 2}
                                                  << fw::TRect{3, 3, 5, 5} << Rows{"....", "....", "....", "...r"};
    }
    void copyRect() {
        QFETCH(Rows, source);
        QFETCH(fw::TRect, from);
        QFETCH(fw::TRect, to);
        QFETCH(Rows, expected);
        fw::TBitmap picture;
        testsupport::PaintInto(picture, source);
        fw::TBitmap target;
        // The target is larger than most copies, so a pixel written outside |to| shows up in the
        // comparison.
        testsupport::PaintInto(target, {"....", "....", "....", "...."});
        target.Canvas().CopyRect(to, picture.Canvas(), from);
        QCOMPARE(testsupport::ImageOf(target.Picture()), Picture(expected));
    }
};

QTEST_MAIN(BitmapTest)
#include "bitmap_test.moc"
