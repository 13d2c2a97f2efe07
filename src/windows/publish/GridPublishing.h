// The grid window's publication commands: the PDF of blank grid, definitions and solution,
// and the grid alone as SVG, from keys and from a menu on the window's background.
#pragma once

#include "core/storage/Status.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class QAction;
class QMenu;
class QWidget;

namespace vorane {

class GridModel;
namespace publish {
class GridSheet;
}

class GridPublishing : public QObject {
    Q_OBJECT
public:
    // Adds the commands to the grid window, which owns them; `grid` is that window's cells.
    GridPublishing(QWidget *window, const GridModel &grid);

    QAction *exportPdfAction = nullptr;      // Ctrl+Shift+P
    QAction *exportBlankSvgAction = nullptr; // Ctrl+Shift+G
    QAction *exportSolutionSvgAction = nullptr; // Ctrl+Shift+S
    QMenu *menu() const { return m_menu; }

    void exportPdf();
    void exportSvg(bool withLetters);

    // Why an export may not be written at `path` (a file the program is using), or empty.
    static QString refusal(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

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
    QMenu *m_menu = nullptr;
    std::optional<double> m_cell; // the size chosen last in this run
};

} // namespace vorane
