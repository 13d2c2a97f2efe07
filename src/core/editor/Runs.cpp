// The run finder: walks from a cell to both ends of its line, stopping at black squares and the used grid's border.
#include "core/editor/Runs.h"

#include <algorithm>

namespace vorane::runs {

// The black flags and folded texts of all 700 cells are taken; only rows and columns, kept within
// 0..28 and 0..25, limit which of them inUse accepts.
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
    // An empty cell reads as '_' in a pattern; otherwise its first character is used, upper-cased.
    return t.isEmpty() ? QLatin1Char('_') : t.front().toUpper();
}

QString Span::name() const
{
    // A down run is named by its column's letter: column 1 gives "colonne A", column 3 "colonne
    // C".
    if (direction == Direction::Across)
        return QStringLiteral("ligne %1").arg(row);
    return QStringLiteral("colonne %1").arg(QChar(u'A' + column - 1));
}

QString Run::name() const
{
    if (cells.empty())
        return {};
    // The run's name comes from its first cell's row and column, with its length as the span's
    // length.
    return Span{direction, cellindex::rowOf(cells.front()), cellindex::columnOf(cells.front()), length()}.name();
}

QString longerThanAnyWordReason(const QString &runName, int length)
{
    return QStringLiteral("%1, %2 cases : aucun mot n'a plus de %3 lettres").arg(runName).arg(length).arg(schema::MaxWordLength);
}

QString longerThanAnyWordImpasse(const QString &runName, int length)
{
    return QStringLiteral("Impasse : %1.").arg(longerThanAnyWordReason(runName, length));
}

Run runThrough(const Board &board, int index, Direction direction)
{
    Run run{direction, {}};
    // A start cell that is not open gives a run with no cells, of length 0.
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
    // The walk goes back to the line's first open cell. In a row of 7 columns with a black square
    // at column 3, starting at column 5 it stops at column 4 and the run holds columns 4..7.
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
            // Runs outside minLength..maxLength, both inclusive, are left out, the empty run
            // included whenever minLength is above 0.
            if (run.length() < minLength || run.length() > maxLength)
                continue;
            // Two given cells in the same run would find it twice; it is kept once, in order of
            // first finding.
            if (std::find(found.begin(), found.end(), run) == found.end())
                found.push_back(std::move(run));
        }
    return found;
}

std::vector<Span> spans(int rows, int columns, const std::function<bool(int row, int column)> &open)
{
    std::vector<Span> found;
    // Across along each row, then down along each column: a line ends at a closed cell or
    // at the border.
    for (Direction direction : {Direction::Across, Direction::Down}) {
        const bool across = direction == Direction::Across;
        const int lines = across ? rows : columns;
        const int along = across ? columns : rows;
        for (int line = 1; line <= lines; ++line) {
            int start = 1;
            // k runs one past the line's end, so a run reaching the border is closed there too.
            // With 5 cells, 3 closed, spans of length 2 start at 1 and at 4; one open cell alone
            // makes a span of length 1.
            for (int k = 1; k <= along + 1; ++k) {
                if (k <= along && (across ? open(line, k) : open(k, line)))
                    continue;
                // For a down span the line is the column and start is the row.
                if (k > start)
                    found.push_back(across ? Span{direction, line, start, k - start} : Span{direction, start, line, k - start});
                start = k + 1;
            }
        }
    }
    return found;
}

std::vector<Run> gridRuns(const Board &board)
{
    std::vector<Run> found;
    // A cell counts as open through the board, within the used grid's rows and columns.
    for (const Span &span : spans(board.rows, board.columns, [&](int row, int column) { return board.open(cellindex::of(row, column)); })) {
        Run run{span.direction, {}};
        run.cells.reserve(static_cast<size_t>(span.length));
        for (int k = 0; k < span.length; ++k)
            run.cells.push_back(span.direction == Direction::Across ? cellindex::of(span.row, span.column + k)
                                                                      : cellindex::of(span.row + k, span.column));
        found.push_back(std::move(run));
    }
    return found;
}

} // namespace vorane::runs
