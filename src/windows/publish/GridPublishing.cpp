// The export commands of the grid window.
#include "windows/publish/GridPublishing.h"

#include "core/grid/GridProperties.h"
#include "core/startup/FilesInUse.h"
#include "core/startup/Globals.h"
#include "ui/Messages.h"
#include "ui/Seams.h"
#include "ui/WindowCommands.h"
#include "windows/HandOver.h"
#include "windows/publish/GridSheet.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace vorane {

GridPublishing::GridPublishing(QWidget *window, CurrentGrid grid, ui::WindowCommands &commands)
    : QObject(window)
    , m_window(window)
    , m_currentGrid(std::move(grid))
{
    setObjectName(QStringLiteral("GridPublishing"));
    exportPdfAction = commands.add(QStringLiteral("Exporter la grille, les définitions et la solution en PDF..."),
                                   QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), [this] { exportPdf(); });
    exportBlankSvgAction = commands.add(QStringLiteral("Exporter la grille vierge en SVG..."),
                                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G), [this] { exportSvg(false); });
    exportSolutionSvgAction = commands.add(QStringLiteral("Exporter la solution en SVG..."),
                                           QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this] { exportSvg(true); });
    publishWebPageAction = commands.add(QStringLiteral("Publier sur une page web…"), QKeySequence(), [this] { publishWebPage(); });
    exportIpuzAction = commands.add(QStringLiteral("Exporter en ipuz…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E), [this] { exportIpuz(); });
}

std::optional<GridDocument> GridPublishing::readyGrid()
{
    if (auto grid = m_currentGrid())
        return grid;
    ui::dialogs().message(m_window, QStringLiteral("La grille n'est pas encore chargée : rien n'a été exporté."),
                          ui::Information, ui::Buttons::Ok);
    return std::nullopt;
}

std::optional<double> GridPublishing::askCellSize(GridSize size)
{
    const double largest = publish::GridSheet::largestCell(size.rows, size.columns);
    const double suggested = std::clamp(m_cell.value_or(publish::GridSheet::SuggestedCell), publish::GridSheet::MinimumCell, largest);
    const auto chosen = ui::dialogs().cellSize(m_window, suggested, publish::GridSheet::MinimumCell, largest);
    if (!chosen)
        return std::nullopt;
    m_cell = std::clamp(*chosen, publish::GridSheet::MinimumCell, largest);
    return m_cell;
}

QString GridPublishing::refusal(const QString &path)
{
    const QString file = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    // Writing over the open grid, the dictionary or the template would destroy them.
    if (!filesinuse::replacedBy(path).isEmpty())
        return QStringLiteral("« %1 » est un fichier que Vorane utilise : l'exportation ne peut pas le remplacer.\n"
                              "Choisissez un autre nom.")
            .arg(file);
    // The author's own words and the grids' locks live there; a page in their place would
    // lose the words or unlock a grid.
    if (const QString kept = filesinuse::keptFolderHolding(path); !kept.isEmpty())
        return QStringLiteral("« %1 » est dans le dossier où Vorane garde ses propres fichiers (« %2 ») : "
                              "l'exportation n'y écrit rien.\nChoisissez un autre dossier.")
            .arg(file, QDir::toNativeSeparators(kept));
    return QString();
}

std::optional<QString> GridPublishing::askFile(const QString &filter, const QString &suffix)
{
    // Next to the grid, where the author keeps it.
    return ui::dialogs().exportFileName(m_window, filter, suffix, QFileInfo(globals().GridFilePath).absolutePath(),
                                        &GridPublishing::refusal);
}

Status GridPublishing::readDefinitions(GridDocument &grid) const
{
    using definitions::Direction;
    // A definition being typed belongs on the page.
    handover::writeBackPendingDefinitions();
    // The texts the definitions window shows, those the file has not taken yet included.
    if (auto shown = handover::shownDefinitionRows(globals().GridFilePath)) {
        grid.setDefinitions(Direction::Horizontal, std::move(shown->first));
        grid.setDefinitions(Direction::Vertical, std::move(shown->second));
        return Status::success();
    }
    GridDocument stored;
    if (Status read = stored.read(globals().GridFilePath); !read)
        return read;
    for (const Direction direction : {Direction::Horizontal, Direction::Vertical})
        grid.setDefinitions(direction, stored.definitions(direction));
    return Status::success();
}

void GridPublishing::reportFailure(const Status &status)
{
    ui::dialogs().message(m_window, QStringLiteral("L'exportation n'a pas abouti.\n%1").arg(status.message), ui::Erreur,
                          ui::Buttons::Ok);
}

void GridPublishing::write(const QString &path, const std::function<Status()> &writing)
{
    // Checked again at the last moment: the dialog's answer may be some time old.
    if (const QString refused = refusal(path); !refused.isEmpty()) {
        ui::dialogs().message(m_window, refused, ui::Erreur, ui::Buttons::Ok);
        return;
    }
    if (const Status written = writing(); !written)
        ui::dialogs().message(m_window,
                              ui::fileFailureText(QStringLiteral("L'exportation n'a pas pu écrire"), QFileInfo(path).absoluteFilePath(), written),
                              ui::Erreur, ui::Buttons::Ok);
}

std::optional<GridPublishing::Target> GridPublishing::askExport(const QString &filter, const QString &suffix)
{
    auto grid = readyGrid();
    if (!grid)
        return std::nullopt;
    const auto cell = askCellSize(grid->size());
    if (!cell)
        return std::nullopt;
    const auto path = askFile(filter, suffix);
    if (!path)
        return std::nullopt;
    return Target{std::move(*grid), *cell, *path};
}

void GridPublishing::exportPdf()
{
    auto target = askExport(QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"));
    if (!target)
        return;
    if (Status read = readDefinitions(target->grid); !read) {
        reportFailure(read);
        return;
    }
    publish::GridSheet sheet(target->grid, target->cell);
    // The title and author the author gave (« Propriétés de la grille »), under the grid.
    if (GridProperties properties; gridproperties::read(globals().GridFilePath, properties))
        sheet.setCaption(properties.title, properties.author);
    write(target->path, [&] { return sheet.writePdf(target->path); });
}

void GridPublishing::exportSvg(bool withLetters)
{
    const auto target = askExport(QStringLiteral("SVG (*.svg)"), QStringLiteral("svg"));
    if (!target)
        return;
    const publish::GridSheet sheet(target->grid.usedPart(), target->cell);
    write(target->path, [&] { return sheet.writeSvg(target->path, withLetters); });
}

} // namespace vorane
