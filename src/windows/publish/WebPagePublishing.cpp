// The grid window's « Publier sur une page web… »: the grid, its definitions and its solution
// as one page that readers solve in their browser.
#include "windows/publish/GridPublishing.h"

#include "core/grid/GridProperties.h"
#include "core/grid/WebPage.h"
#include "core/startup/Globals.h"

namespace vorane {

void GridPublishing::publishWebPage()
{
    auto grid = readyGrid();
    if (!grid)
        return;
    const auto path = askFile(QStringLiteral("Page web (*.html *.htm)"), QStringLiteral("html"));
    if (!path)
        return;
    if (Status read = readDefinitions(*grid); !read) {
        reportFailure(read);
        return;
    }
    // The title and author the author gave the grid, else its file's name and no author line;
    // unreadable ones do not stop the page.
    const QString gridPath = globals().GridFilePath;
    GridProperties credits;
    gridproperties::read(gridPath, credits);
    const QString title = gridproperties::shownTitle(credits, gridPath);
    write(*path, [&] { return webpage::writeWebPage(*path, *grid, title, credits.author); });
}

} // namespace vorane
