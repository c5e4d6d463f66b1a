#pragma once
// Writes small Windows BMP files of any depth, so that the tests can build the
// pictures they load instead of relying on the art in Tools/.
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <QVector>

#include <cstdint>

namespace testsupport {

inline void PutLe(QByteArray& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The BMP bytes of |picture| at |bitCount| bits per pixel (1, 4, 8, 16, 24 or
// 32). Pictures of 8 bits and fewer take their colours from |palette|, which
// must hold every colour of the picture. Rows are stored from the bottom up,
// or from the top down when |topDown| is set.
inline QByteArray EncodeBmp(const QImage& picture, int bitCount, const QVector<QRgb>& palette = {},
                            bool topDown = false) {
    const int width = picture.width();
    const int height = picture.height();
    const int rowBytes = (width * bitCount + 31) / 32 * 4;
    const int paletteBytes = bitCount <= 8 ? 4 * (1 << bitCount) : 0;
    const int dataOffset = 14 + 40 + paletteBytes;

    QByteArray bytes("BM");
    PutLe(bytes, static_cast<std::uint32_t>(dataOffset + rowBytes * height), 4);
    PutLe(bytes, 0, 4);
    PutLe(bytes, static_cast<std::uint32_t>(dataOffset), 4);
    PutLe(bytes, 40, 4);
    PutLe(bytes, static_cast<std::uint32_t>(width), 4);
    PutLe(bytes, static_cast<std::uint32_t>(topDown ? -height : height), 4);
    PutLe(bytes, 1, 2);
    PutLe(bytes, static_cast<std::uint32_t>(bitCount), 2);
    PutLe(bytes, 0, 4);  // no compression
    PutLe(bytes, static_cast<std::uint32_t>(rowBytes * height), 4);
    PutLe(bytes, 3780, 4);
    PutLe(bytes, 3780, 4);
    PutLe(bytes, 0, 4);
    PutLe(bytes, 0, 4);
    for (int i = 0; i < paletteBytes / 4; ++i) {
        const QRgb colour = i < palette.size() ? palette[i] : 0;
        PutLe(bytes, static_cast<std::uint32_t>(qBlue(colour) | qGreen(colour) << 8 | qRed(colour) << 16), 4);
    }
    for (int line = 0; line < height; ++line) {
        const int y = topDown ? line : height - 1 - line;
        QByteArray row(rowBytes, '\0');
        for (int x = 0; x < width; ++x) {
            const QRgb colour = picture.pixel(x, y);
            auto* at = reinterpret_cast<unsigned char*>(row.data());
            switch (bitCount) {
                case 1: case 4: case 8: {
                    const auto index = static_cast<unsigned>(palette.indexOf(colour | 0xFF000000));
                    const int bit = x * bitCount;
                    at[bit / 8] |= static_cast<unsigned char>(index << (8 - bitCount - bit % 8));
                    break;
                }
                case 16: {
                    const unsigned value = (qRed(colour) >> 3) << 10 | (qGreen(colour) >> 3) << 5 | qBlue(colour) >> 3;
                    at[2 * x] = static_cast<unsigned char>(value & 0xFF);
                    at[2 * x + 1] = static_cast<unsigned char>(value >> 8);
                    break;
                }
                default: {
                    const int step = bitCount / 8;
                    at[step * x] = static_cast<unsigned char>(qBlue(colour));
                    at[step * x + 1] = static_cast<unsigned char>(qGreen(colour));
                    at[step * x + 2] = static_cast<unsigned char>(qRed(colour));
                    // The fourth byte of a 32-bit pixel stays 0, as many writers leave it.
                }
            }
        }
        bytes.append(row);
    }
    return bytes;
}

inline bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

}  // namespace testsupport
