#pragma once
// The program icon at the sizes a desktop asks for, from its one 32 x 32
// picture: the hicolor theme's sizes on Linux (icon_sizes.cpp) and the
// images of the Windows icon (art.cpp) are made by the same rule.
#include <QImage>

#include <numeric>

namespace pomuriko::art {

// |icon| (square, with alpha) at |size| pixels a side. Pixel art stays sharp
// where the size allows: at a whole multiple of the icon's side every pixel
// becomes a square of that many, and at a whole part of it one pixel of each
// square is kept. Between those, each new pixel is the average of the part
// of the icon it covers, its colours weighed by their opacity, so that the
// transparent pixels around the chestnut lend its edge no colour.
inline QImage IconAt(const QImage& icon, int size)
{
    const int side = icon.width();
    if (size % side == 0 || side % size == 0)
        return icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // On the finest grid that both sizes divide, a pixel of the icon is a
    // square of |cells| cells and a new pixel one of |span|.
    const int fine = std::lcm(side, size);
    const int cells = fine / side;
    const int span = fine / size;
    const QImage source = icon.convertToFormat(QImage::Format_ARGB32);
    QImage scaled(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            long long alpha = 0, red = 0, green = 0, blue = 0;
            for (int cy = y * span; cy < (y + 1) * span; ++cy)
                for (int cx = x * span; cx < (x + 1) * span; ++cx) {
                    const QRgb pixel = source.pixel(cx / cells, cy / cells);
                    alpha += qAlpha(pixel);
                    red += static_cast<long long>(qRed(pixel)) * qAlpha(pixel);
                    green += static_cast<long long>(qGreen(pixel)) * qAlpha(pixel);
                    blue += static_cast<long long>(qBlue(pixel)) * qAlpha(pixel);
                }
            const long long area = static_cast<long long>(span) * span;
            const auto average = [alpha](long long weighed) {
                return static_cast<int>((2 * weighed + alpha) / (2 * alpha));
            };
            scaled.setPixel(x, y, alpha == 0 ? qRgba(0, 0, 0, 0)
                                             : qRgba(average(red), average(green), average(blue),
                                                     static_cast<int>((2 * alpha + area) / (2 * area))));
        }
    return scaled;
}

}  // namespace pomuriko::art
