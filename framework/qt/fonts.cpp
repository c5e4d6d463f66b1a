#include "framework/qt/fonts.h"

#include "framework/layout.h"

#include <QFontDatabase>
#include <QFontMetrics>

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
    // A font narrowed before is narrowed further from where it stands.
    const int stretch = font.stretch() > 0 ? font.stretch() : 100;
    QFont narrowed = font;
    const int fitted = FittedStretch(designedWidth, stretch, [&](int tried) {
        narrowed.setStretch(tried);
        return QFontMetrics(narrowed).horizontalAdvance(caption);
    });
    if (fitted == stretch) return font;
    narrowed.setStretch(fitted);
    return narrowed;
}

QPixmap ProgramIcon() { return QPixmap(QStringLiteral(":/pomuriko/icon/pomuriko.png")); }

}  // namespace fw
