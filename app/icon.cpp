/*
 * Loads the program's picture from the Qt resources under ":/".
 */
#include "app/icon.h"

QPixmap ProgramIconPixmap() { return QPixmap(QStringLiteral(":/pomuriko/icon/pomuriko.png")); }
