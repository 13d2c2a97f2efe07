// Undo steps of the cells: taken by difference, put back cell by cell.
#include "core/editor/CellUndo.h"

#include <map>

namespace vorane::cellundo {

Snapshot snapshot(const GridModel &grid)
{
    Snapshot cells;
    cells.reserve(cellindex::Count);
    for (int i = 1; i <= cellindex::Count; ++i)
        cells.push_back(grid.cell(i));
    return cells;
}

Step difference(const Snapshot &before, const GridModel &after)
{
    Step step;
    for (int i = 1; i <= cellindex::Count && i <= static_cast<int>(before.size()); ++i) {
        const Cell &was = before[static_cast<size_t>(i - 1)];
        const Cell &now = after.cell(i);
        // The colour under any mark: the kind, and an ordinary cell's own colour.
        const bool colourChanged = was.unmarkedColour() != now.unmarkedColour();
        if (was.text != now.text || colourChanged)
            step.changes.push_back({i, was.text, now.text, colourChanged, was.unmarkedColour(), now.unmarkedColour()});
    }
    return step;
}

Step combined(const Step &first, const Step &second)
{
    std::map<int, Change> cells;
    for (const Change &change : first.changes)
        cells[change.index] = change;
    for (const Change &change : second.changes) {
        auto [at, added] = cells.try_emplace(change.index, change);
        if (added)
            continue;
        Change &both = at->second;
        both.textAfter = change.textAfter;
        if (change.colourChanged) {
            both.colourAfter = change.colourAfter;
            both.colourChanged = true;
        }
    }
    Step step;
    for (auto &[index, change] : cells) {
        if (change.colourChanged && change.colourBefore == change.colourAfter)
            change.colourChanged = false;
        if (change.textBefore != change.textAfter || change.colourChanged)
            step.changes.push_back(change);
    }
    return step;
}

namespace {

void restore(GridModel &grid, const Change &change, const QString &text, Colour colour)
{
    // Only a colour the change itself set is put back: a letter typed into a cell leaves
    // whatever colour the cell has since taken.
    if (change.colourChanged)
        grid.setBackColour(change.index, colour);
    grid.setText(change.index, text);
}

} // namespace

void restoreBefore(GridModel &grid, const Step &step)
{
    for (const Change &change : step.changes)
        restore(grid, change, change.textBefore, change.colourBefore);
}

void restoreAfter(GridModel &grid, const Step &step)
{
    for (const Change &change : step.changes)
        restore(grid, change, change.textAfter, change.colourAfter);
}

} // namespace vorane::cellundo
