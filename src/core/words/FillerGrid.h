// The filler's own reading of its grid: what a cell holds, the runs and their letters.
#pragma once

#include "core/editor/Runs.h"
#include "core/words/Filler.h"

#include <limits>
#include <string>
#include <vector>

namespace vorane::fill {

using runs::Direction;
using runs::Span;

inline bool isBlack(char c) { return c == '#'; }
inline bool isEmpty(char c) { return c == '.'; }
inline bool isLetter(char c) { return c >= 'A' && c <= 'Z'; }

// Every run of minLength cells or more, across then down, as the grid's runs are counted
// everywhere; only those of maxLength cells or fewer when it is given.
std::vector<Span> runsOf(const Grid &grid, int minLength, int maxLength = std::numeric_limits<int>::max());
// The runs a word may fill: 3 to 20 cells.
std::vector<Span> wordRuns(const Grid &grid);
// The grid cell at position k of a run.
int cellOf(const Grid &grid, const Span &run, int k);
// The run's letters, '_' for an empty cell.
std::string patternOf(const Grid &grid, const Span &run);
// True when a pattern has no empty cell.
bool complete(const std::string &pattern);

} // namespace vorane::fill
