// Reading a run of marked cells into a pattern, and placing a chosen word into the run.
#pragma once

#include "core/editor/GridModel.h"

#include <QString>

#include <vector>

namespace vorane {

namespace gridsearch {

inline const QString NeedsLetter = QStringLiteral("La sélection doit contenir au moins une lettre.");
inline const QString TooLong = QStringLiteral("La sélection doit être inférieure à 26 lettres.");
inline const QString TooShort = QStringLiteral("La sélection doit être supérieure à 2 lettres.");
inline const QString OverTwenty = QStringLiteral("Vingt est le nombre maximum de lettres pouvant être sélectionnées.");

enum class Outcome {
    NoLetter,   // no marked cell holds a character: refused
    TooLong,    // more than 25 cells: refused
    TooShort,   // fewer than 3 cells: refused
    OverTwenty, // 21 to 25 cells: accepted, but no search
    Search      // 3 to 20 cells: search with SelectionPattern
};

// The selection state a completed run reads and writes, as the grid window holds it.
struct RunState {
    QString SelectionPattern;
    std::vector<int> SelectedCells; // CellIndex values
    int CollectingCells = 0;
};

// Reads the marked cells in CellIndex order (not in the order they were swept) into
// SelectionPattern, one character per cell ("_" for an empty one), and SelectedCells.
// A refused run leaves SelectedCells empty and SelectionPattern "".
Outcome readMarkedRun(const GridModel &grid, RunState &state);

// The pattern of the given cells as they stand: each cell's letter as the dictionary
// writes it, "_" for an empty cell.
QString patternOf(const GridModel &grid, const std::vector<int> &cells);

// The cells a word is written into: the first 25 entries of SelectedCells, up to the
// first missing or zero one.
std::vector<int> placementCells(const RunState &state);

// Writes a word into the run: letter k into the k-th cell of placementCells.
// Clears CollectingCells.
void placeWord(GridModel &grid, RunState &state, const QString &word);

} // namespace gridsearch
} // namespace vorane
