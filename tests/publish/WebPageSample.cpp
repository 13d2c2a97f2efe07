// webpage-sample OUT [ROWSxCOLUMNS]: writes the web page of a sample grid at OUT and prints
// its size in bytes. Without a size, the small grid the browser test solves; with one, a
// grid of that size full of letters and definitions.
#include "WebPageSamples.h"

#include "core/grid/WebPage.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>

int main(int argc, char **argv)
{
    using namespace vorane;
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: webpage-sample OUT [ROWSxCOLUMNS]\n");
        return 2;
    }
    GridDocument grid = test::smallWebGrid();
    if (argc == 3) {
        const auto size = QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(QString::fromLocal8Bit(argv[2]));
        const GridSize wanted{size.captured(1).toInt(), size.captured(2).toInt()};
        if (!size.hasMatch() || !GridDocument::validSize(wanted)) {
            std::fprintf(stderr, "webpage-sample: a size is ROWSxCOLUMNS, 7..28 rows and 7..25 columns\n");
            return 2;
        }
        grid = test::fullWebGrid(wanted.rows, wanted.columns);
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    if (const Status written = webpage::writeWebPage(path, grid, QStringLiteral("Grille d'essai"), QStringLiteral("Vorane"));
        !written) {
        std::fprintf(stderr, "webpage-sample: %s\n", qPrintable(written.message));
        return 1;
    }
    std::printf("%s %lld\n", qPrintable(path), static_cast<long long>(QFileInfo(path).size()));
    return 0;
}
