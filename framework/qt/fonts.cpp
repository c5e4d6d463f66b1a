#include "framework/qt/fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace fw {

namespace {

// The family the fonts are made in: the definitions' own, or the Japanese
// Gothic that stands in for it.
QString& FamilyInUse() {
    static QString family = kDefaultFamily;
    return family;
}

}  // namespace

void ChooseFontFamily() {
    static const QStringList standIns = {
        QStringLiteral("IPAPGothic"),      QStringLiteral("IPAexGothic"),
        QStringLiteral("VL PGothic"),      QStringLiteral("TakaoPGothic"),
        QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAGothic"),
    };
    // One look at the installed families: asking for each family by name
    // would have fontconfig resolve every one of them as an alias.
    const QStringList families = QFontDatabase::families();
    const auto isInstalled = [&families](const QString& family) {
        return families.contains(family, Qt::CaseInsensitive);
    };
    if (isInstalled(kDefaultFamily)) return;
    // The stand-in is named in every font itself rather than through Qt's
    // substitutes: a font whose family has substitutes has fontconfig sort
    // every installed font once more for each writing system it meets.
    // Where no stand-in is installed, the definitions' family stays, and
    // fontconfig picks the nearest font for it.
    for (const QString& family : standIns) {
        if (isInstalled(family)) {
            FamilyInUse() = family;
            return;
        }
    }
}

QFont DefinitionFont(int height, bool bold) {
    QFont font(FamilyInUse());
    font.setPixelSize(height < 0 ? -height : height);
    font.setBold(bold);
    return font;
}

QPixmap ProgramIcon() { return QPixmap(QStringLiteral(":/pomuriko/icon/pomuriko.png")); }

}  // namespace fw
