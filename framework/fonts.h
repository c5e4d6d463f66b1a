#pragma once
#include <QFont>
#include <QString>

namespace fw {

// The family named in every window definition. It is a Windows font; where it
// is missing, an installed Japanese proportional Gothic stands in for it.
inline const QString kDefaultFamily = QStringLiteral("ＭＳ Ｐゴシック");

void InstallFontSubstitutes();

// A font given as in the definitions: negative heights are the character
// height in pixels, so the text scales with the screen like every other pixel.
QFont DefinitionFont(int height, bool bold = false);

// The window definitions give each caption the width it takes in the Windows
// font. A stand-in font may run wider; it is then narrowed just enough that
// the designed caption keeps its designed width, so labels still clear the
// buttons beside them.
QFont FitFontToWidth(const QFont& font, const QString& caption, int designedWidth);

}  // namespace fw
