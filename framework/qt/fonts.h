#pragma once
// Fonts and the icon of the Qt windows.
#include <QFont>
#include <QPixmap>
#include <QString>

#include "framework/definition.h"

namespace fw {

// The family named in every window definition. It is a Windows font; where it
// is missing, an installed Japanese proportional Gothic stands in for it.
inline const QString kDefaultFamily = QString::fromUtf8(kDefaultFontFace);

void InstallFontSubstitutes();

// A font given as in the definitions: negative heights are the character
// height in pixels, so the text scales with the screen like every other pixel.
QFont DefinitionFont(int height, bool bold = false);

// The window definitions give each caption the width it takes in the Windows
// font. A stand-in font may run wider; it is then narrowed just enough that
// the designed caption keeps its designed width, so labels still clear the
// buttons beside them.
QFont FitFontToWidth(const QFont& font, const QString& caption, int designedWidth);

// The program's 32 × 32 picture from the resources the program carries; null
// if the build carries no icon.
QPixmap ProgramIcon();

}  // namespace fw
