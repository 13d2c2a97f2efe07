// Filling a grid: the search run in score tiers, and the fill of some cells and what they force.
#include "core/words/Filler.h"

#include "core/storage/WordScores.h"
#include "core/words/FillerSearch.h"

#include <stdexcept>

namespace vorane::fill {

namespace {

// Words a search among the better words alone may try before the next words join it: a
// grid that has a fill among them mostly shows it within a few hundred tries.
constexpr std::uint64_t NarrowedNodes = 1000;

} // namespace

Outcome fillCells(const Grid &grid, const std::vector<int> &cells, const Lexicon &lexicon, const Options &options,
                  Progress *progress)
{
    Outcome outcome = fillGrid(grid, lexicon, options, progress);
    if (outcome.result != Result::Filled)
        return outcome;
    Grid chosen = grid;
    for (int c : cells)
        if (c >= 0 && c < int(chosen.cells.size()) && isEmpty(chosen.cells[std::size_t(c)]))
            chosen.cells[std::size_t(c)] = outcome.grid.cells[std::size_t(c)];
    Search follow(chosen, lexicon, options, nullptr);
    outcome.grid = follow.forced();
    return outcome;
}

Outcome fillGrid(const Grid &grid, const Lexicon &lexicon, const Options &options, Progress *progress)
{
    if (grid.rows <= 0 || grid.columns <= 0 || int(grid.cells.size()) != grid.rows * grid.columns)
        throw std::invalid_argument("fillGrid: the cells do not match the size");
    if (!lexicon.scored() || options.everyWord) {
        Search search(grid, lexicon, options, progress);
        return search.run();
    }
    // The common words alone are searched first for a while, then with the rare words, then
    // with the rare verb forms, the better words tried first each time (fillOrder); then
    // every word but those never proposed, literary forms included, for as long as the fill
    // may take, in the same order: a grid that needs the whole dictionary is searched as
    // without scores but for the order of the tries, and what that search finds or proves
    // stands, so no fill is lost but those that need a word never proposed.
    const auto deadline = std::chrono::steady_clock::now() + options.timeLimit;
    std::uint64_t nodes = 0;
    int restarts = 0;
    for (const int floor : {wordscores::order::Common, wordscores::order::Rare, wordscores::order::RareVerbForm,
                            wordscores::order::LiteraryOnly}) {
        Search search(grid, lexicon, options, progress);
        const bool last = floor == wordscores::order::LiteraryOnly;
        search.narrow(floor, last ? 0 : NarrowedNodes, 255, deadline);
        Outcome outcome = search.run();
        nodes += outcome.nodes;
        restarts += outcome.restarts;
        outcome.nodes = nodes;
        outcome.restarts = restarts;
        if (last || outcome.result == Result::Filled || outcome.result == Result::Stopped || outcome.result == Result::TimedOut)
            return outcome;
    }
    return {};
}

} // namespace vorane::fill
