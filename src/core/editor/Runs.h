// Runs of the used grid: the maximal lines of non-black cells, across or down.
//
// A run lies inside the used grid (rows 1..RowCount, columns 1..ColumnCount) and is
// bounded by black squares or by the used grid's border; the cells beyond the border
// belong to no run. The finder works on a Board, a copy of what the cells hold, so a
// check started from it is not disturbed by later edits.
#pragma once

#include "core/editor/GridModel.h"
#include "core/storage/Schema.h"

#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace vorane::runs {

enum class Direction { Across, Down };

// What the runs are made of: the used grid's size, its black squares and its letters.
struct Board {
    int rows = 0;
    int columns = 0;
    std::array<bool, cellindex::Count> black{};
    std::array<QString, cellindex::Count> text;

    // The cells as they stand; a black square swept by the selection trace is still black.
    static Board of(const GridModel &grid, int rows, int columns);

    bool inUse(int index) const;
    // A cell that can hold a letter of a run: in the used grid and not black.
    bool open(int index) const { return inUse(index) && !black[index - 1]; }
    // The cell's letter for a pattern: its first character, or "_" when it is empty.
    QChar patternChar(int index) const;
};

// One line of open cells of a grid, by its first cell (row and column from 1) and its length.
struct Span {
    Direction direction = Direction::Across;
    int row = 1;
    int column = 1;
    int length = 0;

    // As the grid's labels name it: "ligne 3" for an across run, "colonne C" for a down run.
    QString name() const;
};

struct Run {
    Direction direction = Direction::Across;
    std::vector<int> cells; // CellIndex values, ascending

    int length() const { return static_cast<int>(cells.size()); }
    // As its span names it; empty without cells.
    QString name() const;
    bool operator==(const Run &other) const = default;
};

// The maximal run through a cell in one direction; no cells when the cell is black or
// outside the used grid. A single cell between two black squares is a run of 1.
Run runThrough(const Board &board, int index, Direction direction);

// A run longer than the longest word: no word can ever fill it.
inline bool longerThanAnyWord(int length) { return length > schema::MaxWordLength; }
// Why such a run is an impasse: « ligne 1, 25 cases : aucun mot n'a plus de 20 lettres ».
QString longerThanAnyWordReason(const QString &runName, int length);
// The same as a sentence: « Impasse : ligne 1, 25 cases : aucun mot n'a plus de 20 lettres. »
QString longerThanAnyWordImpasse(const QString &runName, int length);

// The runs of a grid of rows x columns whose cell (row, column) can hold a letter when
// `open` says so: every maximal line of open cells, a single cell included, across row by
// row from the top, then down column by column from the left. Whoever counts words takes
// the lengths it needs (words of schema::MinWordLength to MaxWordLength letters, 1 and 2
// for the cells no word crosses, longer runs that no word fills).
std::vector<Span> spans(int rows, int columns, const std::function<bool(int row, int column)> &open);

// The runs of the used grid, as spans() orders them, with their cells.
std::vector<Run> gridRuns(const Board &board);

// The distinct runs of minLength..maxLength cells through any of the given cells, in the
// order of the cells, the across run of a cell before its down run.
std::vector<Run> runsThrough(const Board &board, const std::vector<int> &cells, int minLength, int maxLength);

} // namespace vorane::runs
