#pragma once
#include <QPixmap>

// The program's 32 × 32 picture; null if the build carries no icon.
QPixmap ProgramIconPixmap();
