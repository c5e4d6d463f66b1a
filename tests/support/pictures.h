#pragma once
// Small pictures written as text, one character per pixel, for the scene tests.
#include "framework/graphics.h"

#include <QImage>
#include <QStringList>
#include <QVector>

#include <stdexcept>

namespace testsupport {

using Rows = QStringList;

// k magenta (the usual key), b black, w white, r red, g green, . silver,
// y yellow, u blue.
inline fw::TColor ColourOf(char c) {
    switch (c) {
        case 'k': return 0xFF00FF;
        case 'b': return fw::clBlack;
        case 'w': return fw::clWhite;
        case 'r': return 0x0000FF;
        case 'g': return 0x008000;
        case '.': return 0xC0C0C0;
        case 'y': return 0x00FFFF;
        case 'u': return 0xFF0000;
        default: throw std::invalid_argument("no colour for this character");
    }
}

inline QImage Picture(const Rows& rows) {
    QImage picture(rows.value(0).size(), rows.size(), QImage::Format_RGB32);
    for (int y = 0; y < rows.size(); ++y) {
        for (int x = 0; x < rows[y].size(); ++x) {
            picture.setPixel(x, y, fw::PixelOf(ColourOf(rows[y][x].toLatin1())));
        }
    }
    return picture;
}

// The colours of a picture in the order they first appear.
inline QVector<QRgb> PaletteOf(const QImage& picture) {
    QVector<QRgb> palette;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb colour = picture.pixel(x, y) | 0xFF000000;
            if (!palette.contains(colour)) palette.append(colour);
        }
    }
    return palette;
}

// A picture of the form layer as a QImage, to compare and to look at.
inline QImage ImageOf(const fw::TPicture& picture) {
    QImage image(picture.Width, picture.Height, QImage::Format_RGB32);
    for (int y = 0; y < picture.Height; ++y) {
        for (int x = 0; x < picture.Width; ++x) image.setPixel(x, y, picture.Line(y)[x] | 0xFF000000u);
    }
    return image;
}

inline void PaintInto(fw::TBitmap& bitmap, const Rows& rows) {
    bitmap.SetSize(rows.value(0).size(), rows.size());
    for (int y = 0; y < rows.size(); ++y) {
        for (int x = 0; x < rows[y].size(); ++x) bitmap.Canvas().SetPixel(x, y, ColourOf(rows[y][x].toLatin1()));
    }
}

}  // namespace testsupport
