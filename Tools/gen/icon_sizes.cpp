// Writes the program icon in the sizes of the hicolor theme, scaled by whole
// pixels so that the pixel art stays sharp: every pixel of the 32 x 32 icon
// becomes a square of 2, 4 or 8 pixels, and the 16 x 16 one keeps one pixel
// of each 2 x 2 square.
//
//   pomuriko_icon_sizes <icon.png> <output folder> <size>...
// writes <output folder>/<size>x<size>/apps/pomuriko.png for each size.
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
        const bool whole = size >= icon.width() ? size % icon.width() == 0 : icon.width() % size == 0;
        if (size <= 0 || !whole) {
            std::fprintf(stderr, "%s: %d is no whole multiple or part of %d\n", argv[0], size, icon.width());
            return 1;
        }
        const QString folder = QString::fromLocal8Bit(argv[2]) + QStringLiteral("/%1x%1/apps").arg(size);
        QDir().mkpath(folder);
        const QImage scaled = icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        if (!scaled.save(folder + QStringLiteral("/pomuriko.png"), "PNG")) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
