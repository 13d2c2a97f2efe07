// Where one more black square would let a grid be filled: candidates ordered by how much
// they shorten the grid's hardest runs, each tried with a fill of its own.
#include "core/words/FillerGrid.h"

#include <algorithm>
#include <numeric>

namespace vorane::fill {

namespace {

// How hard a run is to fill: its length squared, more when long runs lie beside it (stacked
// rows or columns cross each other's crossings), nothing for a run of fewer than 3 cells.
double weightOf(int length, double stacked)
{
    return length >= schema::MinWordLength ? double(length) * double(length) * (1.0 + stacked) : 0.0;
}

struct Candidate {
    int cell = 0;
    double gain = 0;
    bool besideBlack = false;
};

// The cells of the grid's open runs through `cell` in one direction: from its start, its
// length and the position of `cell` in it.
struct Through {
    int start = 0, length = 0, at = 0;
};

Through through(const Grid &grid, int cell, bool across)
{
    const int r = cell / grid.columns, c = cell % grid.columns;
    const int step = across ? 1 : grid.columns;
    const int along = across ? c : r, size = across ? grid.columns : grid.rows;
    int first = along, last = along;
    while (first > 0 && !isBlack(grid.cells[std::size_t(cell - (along - first + 1) * step)]))
        --first;
    while (last < size - 1 && !isBlack(grid.cells[std::size_t(cell + (last - along + 1) * step)]))
        ++last;
    return {cell - (along - first) * step, last - first + 1, along - first};
}

// The share of a run's cells whose neighbours on either side (the rows above and below an
// across run) are open cells of runs of 7 or more: 0 alone, up to 2 between two long runs.
double stackedBeside(const Grid &grid, const Through &run, bool across)
{
    if (run.length < schema::MinWordLength)
        return 0;
    int beside = 0;
    const int step = across ? 1 : grid.columns;
    for (int k = 0; k < run.length; ++k) {
        const int cell = run.start + k * step;
        const int r = cell / grid.columns, c = cell % grid.columns;
        for (int side : {-1, 1}) {
            const int rr = across ? r + side : r, cc = across ? c : c + side;
            if (rr < 0 || rr >= grid.rows || cc < 0 || cc >= grid.columns)
                continue;
            const int next = rr * grid.columns + cc;
            if (!isBlack(grid.cells[std::size_t(next)]) && through(grid, next, across).length >= 7)
                ++beside;
        }
    }
    return double(beside) / double(run.length);
}

bool inRun(const Grid &grid, const Span &run, int cell)
{
    for (int k = 0; k < run.length; ++k)
        if (cellOf(grid, run, k) == cell)
            return true;
    return false;
}

} // namespace

std::vector<std::vector<int>> blackCandidates(const Grid &grid, const Outcome &failed)
{
    std::vector<Candidate> singles;
    const bool named = failed.failedRun.length > 0 && failed.failures > 0;
    for (int cell = 0; cell < int(grid.cells.size()); ++cell) {
        if (!isEmpty(grid.cells[std::size_t(cell)]))
            continue; // black, or a letter the author placed
        Candidate candidate{cell, 0, false};
        for (const bool across : {true, false}) {
            const Through run = through(grid, cell, across);
            const double stacked = stackedBeside(grid, run, across);
            candidate.gain += weightOf(run.length, stacked) - weightOf(run.at, stacked)
                              - weightOf(run.length - run.at - 1, stacked);
        }
        // The run the search ran out of words in most often counts once more.
        if (named && inRun(grid, failed.failedRun, cell))
            candidate.gain += weightOf(failed.failedRun.length, 0);
        const int r = cell / grid.columns, c = cell % grid.columns;
        for (const auto &[dr, dc] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
            const int rr = r + dr, cc = c + dc;
            if (rr >= 0 && rr < grid.rows && cc >= 0 && cc < grid.columns && isBlack(grid.at(rr, cc)))
                candidate.besideBlack = true;
        }
        if (candidate.gain > 0)
            singles.push_back(candidate);
    }
    // Black squares side by side last; the larger gain first; the cell order among equals.
    std::stable_sort(singles.begin(), singles.end(), [](const Candidate &a, const Candidate &b) {
        if (a.besideBlack != b.besideBlack)
            return !a.besideBlack;
        return a.gain > b.gain;
    });
    // The best few cells alone first; then pairs among the best cells, each pair in two
    // different runs both ways and not side by side (a grid with several long runs stacked
    // mostly needs two); then the other cells alone, those beside a black square last.
    constexpr std::size_t FirstAlone = 2, PairedCells = 12;
    std::vector<std::vector<int>> candidates;
    const std::size_t alone = std::min(FirstAlone, singles.size());
    for (std::size_t i = 0; i < alone; ++i)
        if (!singles[i].besideBlack)
            candidates.push_back({singles[i].cell});
    auto runStart = [&](int cell, bool across) { return through(grid, cell, across).start; };
    std::vector<std::pair<double, std::vector<int>>> pairs;
    const std::size_t top = std::min(PairedCells, singles.size());
    for (std::size_t i = 0; i < top; ++i)
        for (std::size_t j = i + 1; j < top; ++j) {
            const int a = singles[i].cell, b = singles[j].cell;
            if (singles[i].besideBlack || singles[j].besideBlack)
                continue;
            const int dr = std::abs(a / grid.columns - b / grid.columns), dc = std::abs(a % grid.columns - b % grid.columns);
            if (dr + dc <= 1 || runStart(a, true) == runStart(b, true) || runStart(a, false) == runStart(b, false))
                continue;
            pairs.push_back({singles[i].gain + singles[j].gain, {std::min(a, b), std::max(a, b)}});
        }
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (auto &pair : pairs)
        candidates.push_back(std::move(pair.second));
    for (std::size_t i = 0; i < singles.size(); ++i)
        if (i >= alone || singles[i].besideBlack)
            candidates.push_back({singles[i].cell});
    return candidates;
}

Suggestion suggestBlack(const Grid &grid, const Lexicon &lexicon, const Options &options, const Outcome &failed, int from)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + options.timeLimit;
    // Each try gets an eighth of the time: a black square in the right place mostly makes
    // a dense grid easy, and one in the wrong place is better left soon.
    const auto share = std::max(std::chrono::milliseconds(500), options.timeLimit / 8);
    const std::vector<std::vector<int>> candidates = blackCandidates(grid, failed);
    Suggestion suggestion;
    suggestion.outcome.result = Result::NoFill;
    suggestion.outcome.grid = grid;
    for (int n = std::max(from, 0); n < int(candidates.size()); ++n) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || (options.stop && options.stop->load())) {
            suggestion.outcome.result = options.stop && options.stop->load() ? Result::Stopped : Result::TimedOut;
            suggestion.next = n;
            return suggestion;
        }
        Grid tried = grid;
        for (int cell : candidates[std::size_t(n)])
            tried.cells[std::size_t(cell)] = '#';
        Options once = options;
        once.timeLimit = std::min(left, share);
        Outcome outcome = fillGrid(tried, lexicon, once);
        ++suggestion.tried;
        if (outcome.result == Result::Filled) {
            suggestion.found = true;
            suggestion.cells = candidates[std::size_t(n)];
            suggestion.outcome = std::move(outcome);
            suggestion.next = n + 1;
            return suggestion;
        }
        if (outcome.result == Result::Stopped) {
            suggestion.outcome.result = Result::Stopped;
            suggestion.next = n;
            return suggestion;
        }
    }
    suggestion.next = int(candidates.size());
    return suggestion;
}

} // namespace vorane::fill
