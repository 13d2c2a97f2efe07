// Filling a grid: the search run in score tiers, and the fill of some cells and what they force.
#include "core/words/Filler.h"

#include "core/storage/WordScores.h"
#include "core/words/FillerSearch.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <limits>
#include <stdexcept>
#include <thread>

namespace vorane::fill {

namespace {

// Words a search among the better words alone may try before the next words join it: a
// grid that has a fill among them mostly shows it within a few hundred tries.
constexpr std::uint64_t NarrowedNodes = 1000;
// Words a search that found a fill with words below the common ones may try, for each run
// to fill, looking on for a fill with fewer of them.
constexpr std::uint64_t ImprovingNodes = 14;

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

namespace {

// One search of the fill, run in score tiers; `bound`, when given, is the portfolio's.
Outcome fillOne(const Grid &grid, const Lexicon &lexicon, const Options &options, Progress *progress,
                const std::atomic<std::uint64_t> *bound)
{
    if (!lexicon.scored() || options.everyWord) {
        Search search(grid, lexicon, options, progress);
        search.race(bound, 0);
        return search.run();
    }
    // The common words alone are searched first for a while, then with the rare words, then
    // with the rare verb forms, the better words tried first each time (fillOrder); then
    // every word but those never proposed, literary forms included, for as long as the fill
    // may take, in the same order: a grid that needs the whole dictionary is searched as
    // without scores but for the order of the tries, and what that search finds or proves
    // stands, so no fill is lost but those that need a word never proposed. A search that
    // finds a fill with words below the common ones looks on from it for a while for a fill
    // with fewer of them, and gives the best it found.
    const auto deadline = std::chrono::steady_clock::now() + options.timeLimit;
    std::uint64_t nodes = 0;
    int restarts = 0;
    for (const int floor : {wordscores::order::Common, wordscores::order::Rare, wordscores::order::RareVerbForm,
                            wordscores::order::LiteraryOnly}) {
        Search search(grid, lexicon, options, progress);
        const bool last = floor == wordscores::order::LiteraryOnly;
        search.narrow(floor, last ? 0 : NarrowedNodes, 255, deadline);
        search.improve(wordscores::order::Common, ImprovingNodes);
        search.race(bound, nodes);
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

// The seed of search `k` of a portfolio: search 0 keeps the seed given (splitmix64).
std::uint64_t seedOf(std::uint64_t seed, int k)
{
    if (k == 0)
        return seed;
    std::uint64_t z = seed + std::uint64_t(k) * 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

} // namespace

int threadsOf(const Options &options)
{
    return std::clamp(options.threads > 0 ? options.threads : QThread::idealThreadCount(), 1, 64);
}

Outcome fillGrid(const Grid &grid, const Lexicon &lexicon, const Options &options, Progress *progress)
{
    if (grid.rows <= 0 || grid.columns <= 0 || int(grid.cells.size()) != grid.rows * grid.columns)
        throw std::invalid_argument("fillGrid: the cells do not match the size");
    const int threads = threadsOf(options);
    if (threads == 1)
        return fillOne(grid, lexicon, options, progress, nullptr);

    // The fewest words tried for a fill so far; 0 once a search has proved there is none.
    std::atomic<std::uint64_t> bound{std::numeric_limits<std::uint64_t>::max()};
    std::vector<Outcome> outcomes(static_cast<std::size_t>(threads));
    std::vector<Options> seeded(std::size_t(threads), options);
    std::vector<std::thread> workers;
    for (int k = 0; k < threads; ++k) {
        seeded[std::size_t(k)].seed = seedOf(options.seed, k);
        workers.emplace_back([&, k] {
            Outcome &outcome = outcomes[std::size_t(k)];
            outcome = fillOne(grid, lexicon, seeded[std::size_t(k)], progress, &bound);
            if (outcome.result == Result::Filled) {
                std::uint64_t best = bound.load();
                while (outcome.nodes < best && !bound.compare_exchange_weak(best, outcome.nodes)) {
                }
            } else if (outcome.result == Result::NoFill) {
                bound = 0; // the whole tree was searched: no other search can fill
            }
        });
    }
    for (std::thread &worker : workers)
        worker.join();

    std::uint64_t nodes = 0;
    int restarts = 0;
    for (const Outcome &outcome : outcomes) {
        nodes += outcome.nodes;
        restarts += outcome.restarts;
    }
    const Outcome *chosen = nullptr;
    for (const Outcome &outcome : outcomes)
        if (outcome.result == Result::Filled && (!chosen || outcome.nodes < chosen->nodes))
            chosen = &outcome;
    if (!chosen)
        for (const Outcome &outcome : outcomes)
            if (outcome.result == Result::NoFill) {
                chosen = &outcome;
                break;
            }
    Outcome result;
    if (chosen) {
        result = *chosen;
    } else {
        // Out of time or stopped: the run that ran out of words most often in any search.
        result = *std::max_element(outcomes.begin(), outcomes.end(),
                                   [](const Outcome &a, const Outcome &b) { return a.failures < b.failures; });
        const bool stopped = options.stop && options.stop->load();
        result.result = stopped ? Result::Stopped : Result::TimedOut;
        result.grid = grid;
    }
    result.nodes = nodes;
    result.restarts = restarts;
    return result;
}

} // namespace vorane::fill
