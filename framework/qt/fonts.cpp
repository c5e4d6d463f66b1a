#include "framework/qt/fonts.h"

#include <QFontDatabase>

#include <QStringList>

namespace fw {

void InstallFontSubstitutes() {
    static const QStringList candidates = {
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
    QStringList installed;
    for (const auto& family : candidates) {
        if (isInstalled(family)) installed << family;
    }
    QFont::insertSubstitutions(kDefaultFamily, installed.isEmpty() ? candidates : installed);
}

QFont DefinitionFont(int height, bool bold) {
    QFont font(kDefaultFamily);
    font.setPixelSize(height < 0 ? -height : height);
    font.setBold(bold);
    return font;
}

QPixmap ProgramIcon() { return QPixmap(QStringLiteral(":/pomuriko/icon/pomuriko.png")); }

}  // namespace fw
