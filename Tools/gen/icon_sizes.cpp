// Writes the program icon in the sizes of the hicolor theme, by the rule of
// icon_scale.h that the Windows icon's images follow too.
//
//   pomuriko_icon_sizes <icon.png> <output folder> <size>...
// writes <output folder>/<size>x<size>/apps/pomuriko.png for each size.
#include "icon_scale.h"

#include <QDir>
#include <QImage>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <icon.png> <output folder> <size>...\n", argv[0]);
        return 2;
    }
    const QImage icon(QString::fromLocal8Bit(argv[1]));
    if (icon.isNull() || icon.width() != icon.height()) {
        std::fprintf(stderr, "%s: not a square picture\n", argv[1]);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size <= 0) {
            std::fprintf(stderr, "%s: %s is no size\n", argv[0], argv[i]);
            return 1;
        }
        const QString folder = QString::fromLocal8Bit(argv[2]) + QStringLiteral("/%1x%1/apps").arg(size);
        QDir().mkpath(folder);
        const QImage scaled = pomuriko::art::IconAt(icon, size);
        if (!scaled.save(folder + QStringLiteral("/pomuriko.png"), "PNG")) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
