// The grid window's publication commands: the PDF of blank grid, definitions and solution,
// the grid alone as SVG, the web page readers solve and the ipuz file, added to the grid
// window's commands (keys and background menu).
#pragma once

#include "core/grid/GridDocument.h"
#include "core/storage/Status.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QAction;
class QWidget;

namespace vorane {

struct GridProperties;

namespace ui {
class WindowCommands;
}

class GridPublishing : public QObject {
    Q_OBJECT
public:
    // The grid as the window holds it, or nothing while it is not loaded and sized.
    using CurrentGrid = std::function<std::optional<GridDocument>()>;

    // Adds the export commands to the grid window's `commands`; `grid` gives that window's grid.
    GridPublishing(QWidget *window, CurrentGrid grid, ui::WindowCommands &commands);

    QAction *exportPdfAction = nullptr;      // Ctrl+Shift+P
    QAction *exportBlankSvgAction = nullptr; // Ctrl+Shift+G
    QAction *exportSolutionSvgAction = nullptr; // Ctrl+Shift+S
    QAction *publishWebPageAction = nullptr;    // background menu only (WebPagePublishing.cpp)
    QAction *exportIpuzAction = nullptr;        // Ctrl+Shift+E (WebPagePublishing.cpp)

    void exportPdf();
    void exportSvg(bool withLetters);
    // The grid as one web page that readers solve in their browser.
    void publishWebPage();
    // The grid, its definitions, title and author as an ipuz file for other crossword tools.
    void exportIpuz();

    // Why an export may not be written at `path` (a file the program is using, or a folder
    // where it keeps its own files), or empty.
    static QString refusal(const QString &path);

private:
    // What an export is made of: the grid, the cell size and the file the author picked.
    struct Target {
        GridDocument grid;
        double cell = 0;
        QString path;
    };

    std::optional<GridDocument> readyGrid();
    std::optional<double> askCellSize(GridSize size);
    std::optional<QString> askFile(const QString &filter, const QString &suffix);
    // The grid, the cell size and the file for an export; empty when not possible or cancelled.
    std::optional<Target> askExport(const QString &filter, const QString &suffix);
    // The definitions as the definitions window shows them, or else as the file holds them.
    Status readDefinitions(GridDocument &grid) const;
    void reportFailure(const Status &status);
    // Writes an exported file by `writing`, unless `refusal` turns the path down, and
    // tells a failure with the file's name and the reason.
    void write(const QString &path, const std::function<Status()> &writing);
    // An export of the grid with its definitions, title and author (the web page, ipuz):
    // the grid ready, the file asked for, the definitions read, then `writing`.
    using CreditedWriting = std::function<Status(const GridDocument &, const GridProperties &, const QString &)>;
    void exportWithCredits(const QString &filter, const QString &suffix, const CreditedWriting &writing);

    QWidget *m_window;
    CurrentGrid m_currentGrid;
    std::optional<double> m_cell; // the size chosen last in this run
};

} // namespace vorane
