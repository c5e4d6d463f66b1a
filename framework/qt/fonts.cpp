#include "framework/qt/fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>

#include <algorithm>
#include <QStringList>

namespace fw {

void InstallFontSubstitutes() {
    static const QStringList candidates = {
        QStringLiteral("IPAPGothic"),      QStringLiteral("IPAexGothic"),
        QStringLiteral("VL PGothic"),      QStringLiteral("TakaoPGothic"),
        QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAGothic"),
    };
    if (QFontDatabase::hasFamily(kDefaultFamily)) return;
    QStringList installed;
    for (const auto& family : candidates) {
        if (QFontDatabase::hasFamily(family)) installed << family;
    }
    QFont::insertSubstitutions(kDefaultFamily, installed.isEmpty() ? candidates : installed);
}

QFont DefinitionFont(int height, bool bold) {
    QFont font(kDefaultFamily);
    font.setPixelSize(height < 0 ? -height : height);
    font.setBold(bold);
    return font;
}

QFont FitFontToWidth(const QFont& font, const QString& caption, int designedWidth) {
    const int advance = QFontMetrics(font).horizontalAdvance(caption);
    if (advance <= designedWidth || advance == 0) return font;
    // A font narrowed before is narrowed further from where it stands.
    const int stretch = font.stretch() > 0 ? font.stretch() : 100;
    QFont narrowed = font;
    int fitted = std::max(50, designedWidth * stretch / advance);
    narrowed.setStretch(fitted);
    // Hinting rounds each glyph's advance, so the proportional guess may still
    // be a pixel too wide.
    while (fitted > 50 && QFontMetrics(narrowed).horizontalAdvance(caption) > designedWidth) {
        narrowed.setStretch(--fitted);
    }
    return narrowed;
}

QPixmap ProgramIcon() { return QPixmap(QStringLiteral(":/pomuriko/icon/pomuriko.png")); }

}  // namespace fw
