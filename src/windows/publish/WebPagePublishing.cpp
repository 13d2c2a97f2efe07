// The grid window's commands that send the grid out of the program with its title and author:
// « Publier sur une page web… » (one page that readers solve in their browser) and
// « Exporter en ipuz… » (the file other crossword tools read).
#include "windows/publish/GridPublishing.h"

#include "core/grid/GridProperties.h"
#include "core/grid/Ipuz.h"
#include "core/grid/WebPage.h"
#include "core/startup/Globals.h"

namespace vorane {

namespace {

// The title and author the author gave the grid, else its file's name and no author line;
// unreadable ones do not stop the export.
GridProperties shownCredits()
{
    const QString gridPath = globals().GridFilePath;
    GridProperties credits;
    gridproperties::read(gridPath, credits);
    credits.title = gridproperties::shownTitle(credits, gridPath);
    return credits;
}

} // namespace

void GridPublishing::exportWithCredits(const QString &filter, const QString &suffix, const CreditedWriting &writing)
{
    auto grid = readyGrid();
    if (!grid)
        return;
    const auto path = askFile(filter, suffix);
    if (!path)
        return;
    if (Status read = readDefinitions(*grid); !read) {
        reportFailure(read);
        return;
    }
    const GridProperties credits = shownCredits();
    write(*path, [&] { return writing(*grid, credits, *path); });
}

void GridPublishing::publishWebPage()
{
    exportWithCredits(QStringLiteral("Page web (*.html *.htm)"), QStringLiteral("html"),
                      [](const GridDocument &grid, const GridProperties &credits, const QString &path) {
                          return webpage::writeWebPage(path, grid, credits.title, credits.author);
                      });
}

void GridPublishing::exportIpuz()
{
    exportWithCredits(QStringLiteral("ipuz (*.ipuz)"), ipuz::Suffix,
                      [](const GridDocument &grid, const GridProperties &credits, const QString &path) {
                          return ipuz::exportFile(grid, credits, path);
                      });
}

} // namespace vorane
