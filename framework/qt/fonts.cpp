#include "framework/qt/fonts.h"

#include <QFontDatabase>

#include <QStringList>

namespace fw {

// Call it once the QApplication exists, because the font database needs it.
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
    // Installed families keep the candidates' order, which is the order of preference; if none is
    // found, the whole list goes in.
    QFont::insertSubstitutions(kDefaultFamily, installed.isEmpty() ? candidates : installed);
}

QFont DefinitionFont(int height, bool bold) {
    QFont font(kDefaultFamily);
    // Either sign gives the same size: -12 and 12 both become 12 pixels.
    font.setPixelSize(height < 0 ? -height : height);
    font.setBold(bold);
    return font;
}

QPixmap ProgramIcon() { return QPixmap(QStringLiteral(":/pomuriko/icon/pomuriko.png")); }

}  // namespace fw
