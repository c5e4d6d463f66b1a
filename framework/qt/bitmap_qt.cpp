// BMP pixels through Qt's image reader.
#include "framework/graphics.h"

#include <QImage>
#include <QImageReader>

namespace fw::detail {

bool DecodeBmp(const std::string& fileName, TPicture& picture) {
    QImageReader reader(QString::fromStdString(fileName), "bmp");
    reader.setDecideFormatFromContent(false);
    QImage loaded = reader.read();
    if (loaded.isNull()) return false;
    // Drawing knows no alpha: a 32-bit bitmap shows its colour channels as
    // they are stored, whatever its fourth byte holds.
    if (loaded.hasAlphaChannel()) {
        loaded.convertTo(QImage::Format_ARGB32);
    } else {
        loaded.convertTo(QImage::Format_RGB32);
    }
    picture.Width = loaded.width();
    picture.Height = loaded.height();
    picture.Pixels.resize(static_cast<std::size_t>(picture.Width) * picture.Height);
    for (int y = 0; y < picture.Height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(loaded.constScanLine(y));
        std::uint32_t* out = picture.Line(y);
        for (int x = 0; x < picture.Width; ++x) out[x] = line[x] | 0xFF000000u;
    }
    return true;
}

}  // namespace fw::detail
