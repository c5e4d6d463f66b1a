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

// Finds the family the fonts are made in, once, before the first font.
void ChooseFontFamily();

// A font given as in the definitions, in the family chosen: negative heights
// are the character height in pixels, so the text scales with the screen like
// every other pixel.
QFont DefinitionFont(int height, bool bold = false);

// The program's 32 × 32 picture from the resources the program carries; null
// if the build carries no icon.
QPixmap ProgramIcon();

}  // namespace fw
