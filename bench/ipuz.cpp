// vorane-bench-ipuz: export and import of 25 x 28 grids as ipuz, by the clock.
//
// Usage: vorane-bench-ipuz [template]   (default: the built data directory's fichmod.mod)
// Twenty full 25 x 28 grids with a definition on every row and column, from fixed seeds,
// each exported and imported five times. Export: the ipuz text made (memory), then the
// file written; against the baseline of reading the grid file whole (what any export of
// the window starts with). Import: the file read and checked (memory), then the new grid
// file made from the template; against the baseline of a template copy with the grid
// written into it (what « Nouvelle grille » and a save do). Medians and worst cases, in
// milliseconds on the thread that runs them (the window thread in the program).
#include "core/grid/GridDocument.h"
#include "core/grid/GridProperties.h"
#include "core/grid/Ipuz.h"
#include "core/startup/TemplateCopy.h"
#include "Machine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

using namespace vorane;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int Grids = 20;
constexpr int Repeats = 5;

GridDocument fullGrid(quint32 seed)
{
    QRandomGenerator random(seed);
    GridDocument grid;
    grid.setSize({28, 25});
    for (int row = 1; row <= 28; ++row)
        for (int column = 1; column <= 25; ++column) {
            Cell cell;
            if (random.bounded(100) < 12)
                cell.kind = CellKind::Black;
            else
                cell.text = QString(QChar(u'A' + random.bounded(26)));
            grid.setCell(cellindex::of(row, column), cell);
        }
    QList<definitions::LabelledDefinition> horizontal, vertical;
    for (int k = 1; k <= 28; ++k)
        horizontal.append({QString::number(k), QStringLiteral("Définition « %1 » de la ligne, assez longue pour être vraie. Deuxième mot.").arg(k)});
    for (int k = 1; k <= 25; ++k)
        vertical.append({QString(QChar(u'A' + k - 1)), QStringLiteral("Colonne %1 : un mot, puis « un autre », enfin le dernier.").arg(k)});
    grid.setDefinitions(definitions::Direction::Horizontal, horizontal);
    grid.setDefinitions(definitions::Direction::Vertical, vertical);
    return grid;
}

double time(const std::function<bool()> &work)
{
    const auto start = Clock::now();
    if (!work()) {
        std::fprintf(stderr, "a step failed\n");
        std::exit(1);
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void print(const char *what, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    std::printf("  %-58s median %7.2f ms   worst %7.2f ms   (%zu runs)\n", what, times[times.size() / 2], times.back(), times.size());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString templatePath = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                          : QDir(QStringLiteral(VORANE_BUILT_DATA_DIR)).filePath(QLatin1String(TemplateFileName));
    QTemporaryDir dir;
    if (!dir.isValid() || !QFile::exists(templatePath)) {
        std::fprintf(stderr, "no template at %s\n", qPrintable(templatePath));
        return 1;
    }
    bench::printMachine("before the run");
    std::map<const char *, std::vector<double>> times;
    const char *readGrid = "baseline: grid file read whole (GridDocument::read)";
    const char *makeText = "export: ipuz text made (memory)";
    const char *exportFile = "export: grid file read + ipuz file written";
    const char *copyAndWrite = "baseline: template copied + grid written into it";
    const char *readText = "import: ipuz text read and checked (memory)";
    const char *importFile = "import: ipuz file read + new grid file made";
    std::size_t bytes = 0;
    for (int n = 0; n < Grids; ++n) {
        const GridDocument grid = fullGrid(quint32(1000 + n));
        const GridProperties properties{QStringLiteral("Grille %1").arg(n), QStringLiteral("Banc d'essai")};
        const QString gridPath = dir.filePath(QStringLiteral("grille%1.mdb").arg(n));
        if (!copyTemplate(templatePath, gridPath) || !grid.write(gridPath))
            return 1;
        const QString ipuzPath = dir.filePath(QStringLiteral("grille%1.ipuz").arg(n));
        const QByteArray text = ipuz::toIpuz(grid, properties);
        bytes = std::max(bytes, std::size_t(text.size()));
        for (int r = 0; r < Repeats; ++r) {
            const QString made = dir.filePath(QStringLiteral("importée%1-%2.mdb").arg(n).arg(r));
            const QString copied = dir.filePath(QStringLiteral("copie%1-%2.mdb").arg(n).arg(r));
            // Side by side, in one loop: the baseline, then what it is compared with.
            times[readGrid].push_back(time([&] { GridDocument read; return bool(read.read(gridPath)); }));
            times[makeText].push_back(time([&] { return !ipuz::toIpuz(grid, properties).isEmpty(); }));
            times[exportFile].push_back(time([&] {
                GridDocument read;
                return read.read(gridPath) && ipuz::exportFile(read, properties, ipuzPath);
            }));
            times[copyAndWrite].push_back(time([&] { return copyTemplate(templatePath, copied) && grid.write(copied); }));
            times[readText].push_back(time([&] { QString error; return ipuz::fromIpuz(text, &error).has_value(); }));
            times[importFile].push_back(time([&] {
                QString error;
                const auto reading = ipuz::readFile(ipuzPath, &error);
                return reading && ipuz::makeGridFile(*reading, templatePath, made);
            }));
            QFile::remove(made);
            QFile::remove(copied);
        }
    }
    std::printf("ipuz export and import of %d full 25 x 28 grids with 53 definitions, %d times each (ipuz file %zu bytes at most):\n",
                Grids, Repeats, bytes);
    for (const char *what : {readGrid, makeText, exportFile, copyAndWrite, readText, importFile})
        print(what, times[what]);
    bench::printMachine("after the run");
    return 0;
}
