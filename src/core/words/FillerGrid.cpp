// The filler's grid: made from the editor's used grid, its cells, its runs and their letters.
#include "core/words/FillerGrid.h"


#include <algorithm>

namespace vorane::fill {

Grid Grid::of(const runs::Board &board)
{
    Grid grid;
    grid.rows = board.rows;
    grid.columns = board.columns;
    grid.cells.reserve(std::size_t(board.rows * board.columns));
    for (int row = 1; row <= board.rows; ++row)
        for (int column = 1; column <= board.columns; ++column) {
            const int at = cellindex::of(row, column) - 1;
            const QString &text = board.text[std::size_t(at)];
            if (board.black[std::size_t(at)])
                grid.cells.push_back('#');
            else if (text.isEmpty())
                grid.cells.push_back('.');
            else if (text.size() == 1 && text[0] >= QLatin1Char('A') && text[0] <= QLatin1Char('Z'))
                grid.cells.push_back(char(text[0].unicode()));
            else
                grid.cells.push_back('?');
        }
    return grid;
}

int Grid::cellAt(int index, int rows, int columns)
{
    if (!cellindex::valid(index))
        return -1;
    const int row = cellindex::rowOf(index), column = cellindex::columnOf(index);
    return row <= rows && column <= columns ? (row - 1) * columns + (column - 1) : -1;
}

int Grid::indexAt(int cell, int columns)
{
    return cellindex::of(cell / columns + 1, cell % columns + 1);
}

std::vector<Span> runsOf(const Grid &grid, int minLength, int maxLength)
{
    const auto open = [&](int row, int column) { return !isBlack(grid.at(row - 1, column - 1)); };
    std::vector<Span> found;
    for (const Span &span : runs::spans(grid.rows, grid.columns, open))
        if (span.length >= minLength && span.length <= maxLength)
            found.push_back(span);
    return found;
}

std::vector<Span> wordRuns(const Grid &grid)
{
    return runsOf(grid, schema::MinWordLength, schema::MaxWordLength);
}

int cellOf(const Grid &grid, const Span &run, int k)
{
    return run.direction == Direction::Across ? (run.row - 1) * grid.columns + run.column - 1 + k
                                              : (run.row - 1 + k) * grid.columns + run.column - 1;
}

std::string patternOf(const Grid &grid, const Span &run)
{
    std::string pattern;
    for (int k = 0; k < run.length; ++k) {
        const char c = grid.cells[std::size_t(cellOf(grid, run, k))];
        pattern.push_back(isEmpty(c) ? '_' : c);
    }
    return pattern;
}

bool complete(const std::string &pattern)
{
    return pattern.find('_') == std::string::npos;
}

int runsToFill(const Grid &grid)
{
    const std::vector<Span> found = wordRuns(grid);
    return int(std::count_if(found.begin(), found.end(), [&](const Span &run) { return !complete(patternOf(grid, run)); }));
}

} // namespace vorane::fill
