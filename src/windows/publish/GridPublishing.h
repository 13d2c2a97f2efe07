// The grid window's publication commands: the PDF of blank grid, definitions and solution,
// and the grid alone as SVG, added to the grid window's commands (keys and background menu).
#pragma once

#include "core/storage/Status.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class QAction;
class QWidget;

namespace vorane {

class GridModel;
namespace publish {
class GridSheet;
}
namespace ui {
class WindowCommands;
}

class GridPublishing : public QObject {
    Q_OBJECT
public:
    // Adds the export commands to the grid window's `commands`; `grid` is that window's cells.
    GridPublishing(QWidget *window, const GridModel &grid, ui::WindowCommands &commands);

    QAction *exportPdfAction = nullptr;      // Ctrl+Shift+P
    QAction *exportBlankSvgAction = nullptr; // Ctrl+Shift+G
    QAction *exportSolutionSvgAction = nullptr; // Ctrl+Shift+S

    void exportPdf();
    void exportSvg(bool withLetters);

    // Why an export may not be written at `path` (a file the program is using), or empty.
    static QString refusal(const QString &path);

private:
    bool gridReady();
    std::optional<double> askCellSize();
    std::optional<QString> askFile(const QString &filter, const QString &suffix);
    // The cell size and the file the author picks for an export; empty when not possible or cancelled.
    std::optional<std::pair<double, QString>> askExport(const QString &filter, const QString &suffix);
    // The grid as it stands in the window, at that cell size.
    publish::GridSheet currentSheet(double cell) const;
    Status readDefinitions(QString &horizontal, QString &vertical) const;
    void reportFailure(const Status &status);
    // Writes an exported file by `writing`, unless the path leads to a file in use, and
    // tells a failure with the file's name and the reason.
    void write(const QString &path, const std::function<Status()> &writing);

    QWidget *m_window;
    const GridModel &m_grid;
    std::optional<double> m_cell; // the size chosen last in this run
};

} // namespace vorane
