// One grid being edited: its cells and size, the tool in hand, the selection trace, the changed flag and the history.
//
// The grid window is a view over a session: it turns presses, keys and list picks into
// calls here and shows what comes back. Every change the user makes to the cells goes
// through apply() (or a call built on it), which takes the cells' difference around
// the change as one step of the history; a change that leaves the cells as they were
// is no step. Words placed one after another into the same run, with no other step in
// between, make one step. Undo and redo put the cells back and count as changes of
// the grid. Nothing here shows anything: the owner is told through the callbacks.
#pragma once

#include "core/editor/CellUndo.h"
#include "core/editor/GridModel.h"
#include "core/editor/Runs.h"
#include "core/storage/GridFile.h"
#include "core/words/GridSearch.h"

#include <QPointF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace vorane {

// The four drawing tools of the grid window's toolbar, as it numbers them.
enum class Tool { Pencil = 1, Eraser = 2, Selection = 3, Black = 4 };

// What the tool in hand makes of a press on a cell.
struct ToolState {
    int EraseMode = 0;      // 1: a press erases the cell
    int BlackMode = 0;      // 1: a press paints the cell black
    int SelectionState = 0; // 0 idle, 1 armed, 2 tracing
    qint16 SelectionHelpCount = 0; // times the selection help was shown (at most 2)
};

// A word to write into cells: its k-th letter into the k-th cell, an empty text where
// the word is shorter than the cells. A single letter is a word of one cell.
struct Placement {
    std::vector<int> cells;
    QString word;
};

class EditSession {
public:
    EditSession();

    GridModel &grid() { return m_grid; }
    const GridModel &grid() const { return m_grid; }

    // Fills the cells from the stored records; the history starts afresh.
    void load(const QStringList &records);

    // The used grid's size, as the grid file or the size dialog gives it; none while the
    // size given is not a grid's. The cells beyond it belong to no run.
    std::optional<GridSize> size() const { return m_size; }
    void setSize(std::optional<GridSize> size) { m_size = size; }
    // The used grid's rows and columns, 0 while it has no size.
    int rows() const { return m_size ? m_size->rows : 0; }
    int columns() const { return m_size ? m_size->columns : 0; }
    // The cells as they stand within the used grid: what its runs are read from.
    runs::Board board() const { return runs::Board::of(m_grid, rows(), columns()); }

    // The tool in hand, as the window shows it; only the calls below change it.
    const ToolState &tools() const { return m_tools; }
    // Takes a tool: its flags replace the others', the marks go. Taking the selection
    // forgets the last pattern; true when its help is to be shown (the first two times).
    bool pickTool(Tool tool);
    // Puts every tool down, as opening another window or printing does.
    void dropTools();

    // The selection trace and the run it reads.
    gridsearch::RunState &run() { return m_run; }
    const gridsearch::RunState &run() const { return m_run; }
    // A press with the selection armed starts the trace where the pressed cell stands.
    void startTrace(QPointF at);
    bool tracing() const { return m_tools.SelectionState == 2; }
    // Where the trace last stood, if it stands anywhere.
    std::optional<QPointF> traceFrom() const { return m_traceFrom; }
    // Marks the cells the trace passed over on its way to `at`.
    void traceTo(const std::vector<int> &cells, QPointF at);
    // Ends the trace and reads the marked cells into the run.
    gridsearch::Outcome completeRun();
    // Marks a run searched from the keys: it stays grey until a press.
    void showKeyRun(const std::vector<int> &cells);
    bool keyRunShown() const { return m_keyRunShown; }
    void clearMarks();

    // Changes of the cells, each one step of the history. True when a step was taken.
    bool apply(const std::function<void(GridModel &)> &change, std::vector<int> wordRun = {});
    // A letter typed into a cell: counts as a change of the grid even when it changes nothing.
    bool typeText(int index, const QString &text);
    // An eraser press: no text, the window's background colour.
    bool erase(int index);
    bool paintBlack(int index);
    // Writes the word into the cells of the run; it joins the step of a word placed into
    // the same run just before.
    bool placeWord(const QString &word);
    // Writes several words at once, as one step of its own.
    bool placeWords(const std::vector<Placement> &placements);

    // The history.
    bool canUndo() const { return m_done > 0; }
    bool canRedo() const { return m_done < m_steps.size(); }
    void undo();
    void redo();
    // The steps kept, undone ones included.
    int stepCount() const { return static_cast<int>(m_steps.size()); }
    void clearHistory();

    // Whether the grid differs from what was last saved or read: 1 or 0, as the window
    // keeps it. The changes above set it; the owner sets it for what only it sees (a press
    // or a click on a cell sets it, whatever the tool, even when no cell changes) and
    // clears it when the grid is saved or closed. Every change of it is reported.
    int modified() const { return m_modified; }
    void setModified(bool modified);

    // What the owner is told: a cell to show again, the changed flag set or cleared, the
    // history's undo or redo becoming possible or not.
    std::function<void(int index)> onCellChanged;
    // Once a change of the grid is done (a step taken, undone or redone, the cells loaded):
    // the cells whose text or kind it changed, so that what is read from them can follow.
    std::function<void(const std::vector<int> &cells)> onCellsChanged;
    std::function<void()> onModifiedChanged;
    std::function<void()> onHistoryChanged;

private:
    struct Entry {
        cellundo::Step step;
        std::vector<int> wordRun; // the cells a placed word went into; empty for other changes
    };
    void push(cellundo::Step step, std::vector<int> wordRun);
    void historyChanged();
    void cellsChanged(const cellundo::Step &step);

    GridModel m_grid;
    std::optional<GridSize> m_size;
    ToolState m_tools;
    gridsearch::RunState m_run;
    std::optional<QPointF> m_traceFrom;
    bool m_keyRunShown = false;
    QList<Entry> m_steps;
    qsizetype m_done = 0; // steps done; those after them are undone and can be redone
    int m_modified = 0;
};

} // namespace vorane
