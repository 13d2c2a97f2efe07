// The export commands of the grid window.
#include "windows/publish/GridPublishing.h"

#include "core/definitions/Definitions.h"
#include "core/editor/GridModel.h"
#include "core/startup/FilesInUse.h"
#include "core/startup/Globals.h"
#include "core/storage/DataControl.h"
#include "core/storage/Schema.h"
#include "ui/Messages.h"
#include "ui/Seams.h"
#include "ui/WindowCommands.h"
#include "windows/HandOver.h"
#include "windows/publish/GridSheet.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <tuple>

namespace vorane {

GridPublishing::GridPublishing(QWidget *window, const GridModel &grid, ui::WindowCommands &commands)
    : QObject(window)
    , m_window(window)
    , m_grid(grid)
{
    setObjectName(QStringLiteral("GridPublishing"));
    exportPdfAction = commands.add(QStringLiteral("Exporter la grille, les définitions et la solution en PDF..."),
                                   QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), [this] { exportPdf(); });
    exportBlankSvgAction = commands.add(QStringLiteral("Exporter la grille vierge en SVG..."),
                                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G), [this] { exportSvg(false); });
    exportSolutionSvgAction = commands.add(QStringLiteral("Exporter la solution en SVG..."),
                                           QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this] { exportSvg(true); });
}

bool GridPublishing::gridReady()
{
    const int rows = int(globals().RowCount);
    const int columns = int(globals().ColumnCount);
    const bool sized = rows >= schema::MinRows && rows <= schema::MaxRows && columns >= schema::MinColumns
        && columns <= schema::MaxColumns;
    if (m_grid.CellsLoaded() && sized)
        return true;
    ui::dialogs().message(m_window, QStringLiteral("La grille n'est pas encore chargée : rien n'a été exporté."),
                          ui::Information, ui::Buttons::Ok);
    return false;
}

std::optional<double> GridPublishing::askCellSize()
{
    const double largest = publish::GridSheet::largestCell(int(globals().RowCount), int(globals().ColumnCount));
    const double suggested = std::clamp(m_cell.value_or(publish::GridSheet::SuggestedCell), publish::GridSheet::MinimumCell, largest);
    const auto size = ui::dialogs().cellSize(m_window, suggested, publish::GridSheet::MinimumCell, largest);
    if (!size)
        return std::nullopt;
    m_cell = std::clamp(*size, publish::GridSheet::MinimumCell, largest);
    return m_cell;
}

QString GridPublishing::refusal(const QString &path)
{
    // Writing over the open grid, the dictionary or the template would destroy them.
    const QString used = filesinuse::replacedBy(path);
    if (used.isEmpty())
        return QString();
    return QStringLiteral("« %1 » est un fichier que Vorane utilise : l'exportation ne peut pas le remplacer.\n"
                          "Choisissez un autre nom.")
        .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

std::optional<QString> GridPublishing::askFile(const QString &filter, const QString &suffix)
{
    // Next to the grid, where the author keeps it.
    return ui::dialogs().exportFileName(m_window, filter, suffix, QFileInfo(globals().GridFilePath).absolutePath(),
                                        &GridPublishing::refusal);
}

Status GridPublishing::readDefinitions(QString &horizontal, QString &vertical) const
{
    // A definition being typed belongs on the page.
    handover::writeBackPendingDefinitions();
    // The texts the definitions window shows, those the file has not taken yet included.
    if (const auto shown = handover::shownDefinitions(globals().GridFilePath, QStringLiteral("\n"))) {
        std::tie(horizontal, vertical) = *shown;
        return Status::success();
    }
    auto block = [](const QString &table, const QString &heading, const QString &field, QString &text) {
        DataControl cursor(table);
        cursor.setDatabaseName(globals().GridFilePath);
        if (Status opened = cursor.open(Connection::Mode::ReadOnly); !opened)
            return opened;
        text = definitions::printedBlock(cursor, heading, field, QStringLiteral("\n"));
        return cursor.unload();
    };
    if (Status read = block(schema::DefH, definitions::HorizontalHeading, schema::DefHField, horizontal); !read)
        return read;
    return block(schema::DefV, definitions::VerticalHeading, schema::DefVField, vertical);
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

std::optional<std::pair<double, QString>> GridPublishing::askExport(const QString &filter, const QString &suffix)
{
    if (!gridReady())
        return std::nullopt;
    const auto cell = askCellSize();
    if (!cell)
        return std::nullopt;
    const auto path = askFile(filter, suffix);
    if (!path)
        return std::nullopt;
    return std::make_pair(*cell, *path);
}

publish::GridSheet GridPublishing::currentSheet(double cell) const
{
    return publish::GridSheet(publish::SheetGrid::fromModel(m_grid, int(globals().RowCount), int(globals().ColumnCount)), cell);
}

void GridPublishing::exportPdf()
{
    const auto target = askExport(QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"));
    if (!target)
        return;
    QString horizontal, vertical;
    if (Status read = readDefinitions(horizontal, vertical); !read) {
        reportFailure(read);
        return;
    }
    publish::GridSheet sheet = currentSheet(target->first);
    sheet.setDefinitions(horizontal, vertical);
    write(target->second, [&] { return sheet.writePdf(target->second); });
}

void GridPublishing::exportSvg(bool withLetters)
{
    const auto target = askExport(QStringLiteral("SVG (*.svg)"), QStringLiteral("svg"));
    if (!target)
        return;
    write(target->second, [&] { return currentSheet(target->first).writeSvg(target->second, withLetters); });
}

} // namespace vorane
