// Writes the seed corpus of the bitmap fuzzer: the game's own sprites, a small
// picture at every depth and row order the tests load, the old OS/2 header
// and run-length encoded pictures, whose rows the reader must unpack itself.
//
//   fuzz_seeds <folder>
#include "tests/support/bmp_writer.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

QImage Checkers() {
    QImage picture(7, 5, QImage::Format_RGB32);
    const QRgb colours[] = {0xFFFF00FF, 0xFF000000, 0xFFC08040, 0xFFFFFFFF};
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, colours[(x + 2 * y) % 4]);
    }
    return picture;
}

// A picture of |width| × |height| in run-length encoding (8 or 4 bits a
// pixel): one run per row and the end-of-picture mark.
QByteArray RunLength(int bitCount, int width, int height) {
    QByteArray rows;
    for (int y = 0; y < height; ++y) {
        rows.append(static_cast<char>(width));
        rows.append(static_cast<char>(bitCount == 8 ? y % 4 : 0x12));
        rows.append('\0').append('\0');  // end of row
    }
    rows.append('\0').append('\1');  // end of picture
    const int paletteBytes = 4 * (1 << bitCount);
    const int dataOffset = 14 + 40 + paletteBytes;
    QByteArray bytes("BM");
    testsupport::PutLe(bytes, dataOffset + rows.size(), 4);
    testsupport::PutLe(bytes, 0, 4);
    testsupport::PutLe(bytes, dataOffset, 4);
    testsupport::PutLe(bytes, 40, 4);
    testsupport::PutLe(bytes, width, 4);
    testsupport::PutLe(bytes, height, 4);
    testsupport::PutLe(bytes, 1, 2);
    testsupport::PutLe(bytes, bitCount, 2);
    testsupport::PutLe(bytes, bitCount == 8 ? 1 : 2, 4);  // BI_RLE8, BI_RLE4
    testsupport::PutLe(bytes, rows.size(), 4);
    for (int i = 0; i < 4; ++i) testsupport::PutLe(bytes, 0, 4);
    for (int i = 0; i < paletteBytes / 4; ++i) testsupport::PutLe(bytes, 0x010101u * (i * 16 % 256), 4);
    return bytes.append(rows);
}

// The 12-byte header of OS/2 bitmaps, with a three-byte palette.
QByteArray CoreHeader() {
    QByteArray bytes("BM");
    const int dataOffset = 14 + 12 + 2 * 3;
    testsupport::PutLe(bytes, dataOffset + 4 * 2, 4);
    testsupport::PutLe(bytes, 0, 4);
    testsupport::PutLe(bytes, dataOffset, 4);
    testsupport::PutLe(bytes, 12, 4);
    testsupport::PutLe(bytes, 3, 2);
    testsupport::PutLe(bytes, 2, 2);
    testsupport::PutLe(bytes, 1, 2);
    testsupport::PutLe(bytes, 1, 2);
    bytes.append("\xff\x00\xff\x00\x00\x00", 6);
    bytes.append("\xa0\0\0\0\x40\0\0\0", 8);
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path())) return 1;
    bool ok = true;
    const QImage picture = Checkers();
    const QVector<QRgb> palette = {0xFFFF00FF, 0xFF000000, 0xFFC08040, 0xFFFFFFFF};
    for (const int bits : {1, 4, 8, 16, 24, 32}) {
        // One bit holds only two colours: the picture gets a two-colour copy.
        const QImage shown = bits == 1 ? picture.convertToFormat(QImage::Format_Mono).convertToFormat(QImage::Format_RGB32)
                                       : picture;
        const QVector<QRgb> colours = bits == 1 ? QVector<QRgb>{0xFF000000, 0xFFFFFFFF} : palette;
        for (const bool topDown : {false, true}) {
            const QString name = QStringLiteral("depth%1%2.bmp").arg(bits).arg(topDown ? "-topdown" : "");
            ok &= testsupport::WriteFile(out.filePath(name), testsupport::EncodeBmp(shown, bits, colours, topDown));
        }
    }
    ok &= testsupport::WriteFile(out.filePath("rle8.bmp"), RunLength(8, 9, 4));
    ok &= testsupport::WriteFile(out.filePath("rle4.bmp"), RunLength(4, 9, 4));
    ok &= testsupport::WriteFile(out.filePath("os2.bmp"), CoreHeader());
    const QDir tools(QStringLiteral(POMURIKO_ROOT "/Tools"));
    for (const QFileInfo& sprite : tools.entryInfoList({QStringLiteral("*.bmp")}, QDir::Files)) {
        QFile::remove(out.filePath(sprite.fileName()));
        ok &= QFile::copy(sprite.filePath(), out.filePath(sprite.fileName()));
    }
    return ok ? 0 : 1;
}
