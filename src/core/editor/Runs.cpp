// The run finder: walks from a cell to both ends of its line, stopping at black squares and the used grid's border.
#include "core/editor/Runs.h"

#include <algorithm>

namespace vorane::runs {

Board Board::of(const GridModel &grid, int rows, int columns)
{
    Board board;
    board.rows = std::clamp(rows, 0, cellindex::Rows);
    board.columns = std::clamp(columns, 0, cellindex::Columns);
    for (int i = 1; i <= cellindex::Count; ++i) {
        const Cell &cell = grid.cell(i);
        board.black[i - 1] = cell.isBlack();
        // A letter saved with its accent reads as the dictionary writes it.
        board.text[i - 1] = letters::folded(cell.text);
    }
    return board;
}

bool Board::inUse(int index) const
{
    return cellindex::valid(index) && cellindex::rowOf(index) <= rows && cellindex::columnOf(index) <= columns;
}

QChar Board::patternChar(int index) const
{
    const QString &t = text[index - 1];
    return t.isEmpty() ? QLatin1Char('_') : t.front().toUpper();
}

QString Run::name() const
{
    if (cells.empty())
        return {};
    if (direction == Direction::Across)
        return QStringLiteral("ligne %1").arg(cellindex::rowOf(cells.front()));
    return QStringLiteral("colonne %1").arg(QChar(u'A' + cellindex::columnOf(cells.front()) - 1));
}

Run runThrough(const Board &board, int index, Direction direction)
{
    Run run{direction, {}};
    if (!board.open(index))
        return run;
    const int row = cellindex::rowOf(index);
    const int column = cellindex::columnOf(index);
    // Across moves along the row; down moves along the column. Both stop at the border.
    auto at = [&](int k) {
        return direction == Direction::Across ? cellindex::of(row, k) : cellindex::of(k, column);
    };
    const int last = direction == Direction::Across ? board.columns : board.rows;
    int first = direction == Direction::Across ? column : row;
    while (first > 1 && board.open(at(first - 1)))
        --first;
    for (int k = first; k <= last && board.open(at(k)); ++k)
        run.cells.push_back(at(k));
    return run;
}

std::vector<Run> runsThrough(const Board &board, const std::vector<int> &cells, int minLength, int maxLength)
{
    std::vector<Run> found;
    for (int index : cells)
        for (Direction direction : {Direction::Across, Direction::Down}) {
            Run run = runThrough(board, index, direction);
            if (run.length() < minLength || run.length() > maxLength)
                continue;
            if (std::find(found.begin(), found.end(), run) == found.end())
                found.push_back(std::move(run));
        }
    return found;
}

} // namespace vorane::runs
