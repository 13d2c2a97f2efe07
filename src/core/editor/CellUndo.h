// What one undo step holds: the cells a user's change touched, as they were and as they became.
//
// A step is taken by comparing the cells before and after the change, so whatever the
// change set off (the text rule cutting a cell back to one letter, a whole word
// written into a run) is one step, and a change that left the cells as they were is
// none. Steps are taken around the user's own changes only (a typed letter, an eraser
// or black-square press, a placed word), so selection marks never enter one.
#pragma once

#include "core/editor/GridModel.h"

#include <vector>

namespace vorane::cellundo {

// The 700 cells as they stand (their texts are shared, so a copy is cheap).
using Snapshot = std::vector<Cell>;
Snapshot snapshot(const GridModel &grid);

struct Change {
    int index = 0;
    QString textBefore, textAfter;
    bool colourChanged = false;
    Colour colourBefore = colours::WindowBackground, colourAfter = colours::WindowBackground;
};

struct Step {
    std::vector<Change> changes;
    bool empty() const { return changes.empty(); }
};

// The cells whose text or kind differ between the snapshot and the grid now.
Step difference(const Snapshot &before, const GridModel &after);

// One step for two changes made one after the other: each cell as it was before the first
// and as it became after the second. Cells that came back to what they were drop out.
Step combined(const Step &first, const Step &second);

// Puts the cells of a step back as they were (undo) or as they became (redo).
void restoreBefore(GridModel &grid, const Step &step);
void restoreAfter(GridModel &grid, const Step &step);

} // namespace vorane::cellundo
