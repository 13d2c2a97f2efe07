// Marked run to pattern, and word to cells.
#include "core/words/GridSearch.h"

#include "core/storage/Schema.h"

namespace vorane::gridsearch {

namespace {

// A letter saved with its accent reads as the dictionary writes it.
QString patternText(const GridModel &grid, int index)
{
    const QString text = letters::folded(grid.text(index));
    return text.isEmpty() ? QStringLiteral("_") : text;
}

} // namespace

QString patternOf(const GridModel &grid, const std::vector<int> &cells)
{
    QString pattern;
    for (int index : cells)
        pattern += patternText(grid, index);
    return pattern;
}

Outcome readMarkedRun(const GridModel &grid, RunState &state)
{
    QString held;
    for (int i = 1; i <= cellindex::Count; ++i)
        if (grid.cell(i).isMarked())
            held += grid.text(i);
    if (held.isEmpty())
        return Outcome::NoLetter;

    for (int i = 1; i <= cellindex::Count; ++i) {
        if (!grid.cell(i).isMarked())
            continue;
        if (!state.SelectedCells.empty() && state.CollectingCells == 0)
            state.SelectedCells.clear();
        state.SelectedCells.push_back(i);
        state.CollectingCells = 1;
        state.SelectionPattern += patternText(grid, i);
    }
    const qsizetype n = state.SelectionPattern.size();
    if (n > 25 || n < 3) {
        state.SelectedCells.clear();
        state.SelectionPattern.clear();
        return n > 25 ? Outcome::TooLong : Outcome::TooShort;
    }
    return n > schema::MaxWordLength ? Outcome::OverTwenty : Outcome::Search;
}

std::vector<int> placementCells(const RunState &state)
{
    std::vector<int> cells;
    for (const int index : state.SelectedCells) {
        if (index == 0 || cells.size() == 25)
            break;
        cells.push_back(index);
    }
    return cells;
}

void placeWord(GridModel &grid, RunState &state, const QString &word)
{
    const std::vector<int> cells = placementCells(state);
    for (qsizetype k = 0; k < static_cast<qsizetype>(cells.size()); ++k)
        grid.setText(cells[static_cast<size_t>(k)], k < word.size() ? QString(word[k]) : QString());
    state.CollectingCells = 0;
}

} // namespace vorane::gridsearch
