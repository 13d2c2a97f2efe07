// The grid window's « Publier sur une page web… »: the grid, its definitions and its solution
// as one page that readers solve in their browser.
#include "windows/publish/GridPublishing.h"

#include "core/grid/WebPage.h"
#include "core/startup/Globals.h"

#include <QFileInfo>

namespace vorane {

namespace {

// The title and the author's line a published page carries.
struct PageCredits {
    QString title;
    QString author;
};

// The grid's file name without its extension for a title, and no author line.
PageCredits pageCredits(const QString &gridPath)
{
    return {QFileInfo(gridPath).completeBaseName(), QString()};
}

} // namespace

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
    const PageCredits credits = pageCredits(globals().GridFilePath);
    write(*path, [&] { return webpage::writeWebPage(*path, *grid, credits.title, credits.author); });
}

} // namespace vorane
