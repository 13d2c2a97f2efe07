// The filler's search: one search of a grid's fill, restarted with a growing budget (see Filler.h).
#pragma once

#include "core/words/FillerGrid.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

namespace vorane::fill {

// One run still to fill.
struct Slot {
    Span run;
    int length = 0;
    std::vector<int> cells;        // grid cell of each position
    std::vector<int> crossing;     // the crossing slot at each position, or -1
    std::vector<int> crossingAt;   // the position in that slot
    std::vector<std::uint32_t> dense; // words, the possible ones first
    std::vector<std::uint32_t> where; // position of each word in dense
    int size = 0;
    int better = 0; // of the possible words, those scoring the improving threshold or more
    bool assigned = false;
    std::uint64_t wipeouts = 0;
};

class Search {
public:
    Search(const Grid &grid, const Lexicon &lexicon, const Options &options, Progress *progress)
        : m_grid(grid), m_lexicon(lexicon), m_options(options), m_progress(progress), m_random(options.seed),
          m_scored(lexicon.scored() && !options.everyWord)
    {
        m_deadline = std::chrono::steady_clock::now() + options.timeLimit;
    }

    // Only the words scoring `floor` or more, and at most `nodes` words tried (0: no bound);
    // the search ends at `deadline`.
    // Scores above `ceiling` count as `ceiling` in the order of the tries: 0, the seeded
    // order alone.
    void narrow(int floor, std::uint64_t nodes, int ceiling, std::chrono::steady_clock::time_point deadline)
    {
        m_floor = floor;
        m_cap = nodes;
        m_ceiling = ceiling;
        m_scored = m_scored && ceiling > 0;
        m_deadline = deadline;
    }
    // Once a fill with words scoring below `threshold` is found, the search goes on from it
    // for `nodes` more words tried for each slot, among the fills with fewer such words
    // only (branch and bound), and the best fill found is the answer.
    void improve(int threshold, std::uint64_t nodes)
    {
        m_improveThreshold = threshold;
        m_improveNodes = nodes;
    }
    // One search of a portfolio (Filler.cpp): it ends, as stopped, once its words tried,
    // counted from `nodesBefore` on, pass `*bound`, the fewest tries another search of the
    // portfolio has needed for a fill so far.
    void race(const std::atomic<std::uint64_t> *bound, std::uint64_t nodesBefore)
    {
        m_bound = bound;
        m_nodesBefore = nodesBefore;
    }
    Outcome run();
    // True when a narrowed search ran out of its words to try without an answer.
    bool gaveUp() const { return m_gaveUp; }
    // The grid with each empty cell whose letter the grid as given already decides.
    Grid forced();

private:
    enum class Step { Solved, Failed, OutOfBudget, Ended };

    bool setUp(Outcome &outcome);
    bool removeWord(int s, std::uint32_t word);
    bool narrowCell(int cell, std::uint32_t mask, std::vector<int> &queue);
    bool filterSlot(int s, int position, std::uint32_t mask);
    // The open slots with no word scoring the improving threshold or more.
    int slotsBelow() const;
    // At a fill, while looking for better ones: keeps it and bounds the search to fills
    // with fewer words below the threshold (Failed), or ends it when it has none (Solved).
    Step betterFill();
    bool propagate(std::vector<int> queue);
    bool assign(int s, std::uint32_t word);
    Step search(int depth);
    void undoTo(std::size_t mark);
    bool ended();
    // The next slot to fill, by the fewest words or by the fewest words for the failures.
    int fewestWords() const;
    int mostConstrained() const;
    // Names in the outcome the run that ran out of words most often.
    void nameHardest(Outcome &outcome) const;
    // Puts the better-scored words first, the order among equals kept.
    void bestFirst(int length, std::vector<std::uint32_t> &words);

    const Grid &m_grid;
    const Lexicon &m_lexicon;
    const Options &m_options;
    Progress *m_progress;
    std::mt19937_64 m_random;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_scored;
    int m_ceiling = 255;
    std::vector<std::uint32_t> m_sorted; // bestFirst's room
    int m_floor = 0;
    std::uint64_t m_cap = 0;
    bool m_gaveUp = false;
    const std::atomic<std::uint64_t> *m_bound = nullptr;
    int m_improveThreshold = 0;
    std::uint64_t m_improveNodes = 0; // 0: the first fill found is the answer
    // While the search runs: the threshold of the words counted (0: none counted), the
    // words below it placed, and once a fill is found, the threshold again (0: no fill
    // yet), the most a better fill may have, the words tried when the search ends, and
    // the best fill's word for each slot.
    int m_counted = 0;
    int m_belowPlaced = 0;
    int m_belowThreshold = 0;
    int m_belowCap = 0;
    std::uint64_t m_improveUntil = 0;
    std::vector<std::uint32_t> m_bestWords;
    bool isBetter(int length, std::uint32_t word) const { return m_lexicon.score(length, int(word)) >= m_counted; }
    std::uint64_t m_nodesBefore = 0;

    std::vector<Slot> m_slots;
    std::vector<std::uint32_t> m_masks;   // letters still possible in each cell
    std::vector<int> m_slotOfCell[2];     // across and down slot of each cell, or -1
    std::vector<int> m_positionInSlot[2];
    std::vector<std::uint32_t> m_used[schema::MaxWordLength + 1]; // words placed, one bit each

    // The trail: what to put back when a try fails.
    struct Entry {
        enum Kind : std::uint8_t { SlotSize, CellMask, Assigned, Used } kind;
        int which;
        std::uint32_t value;
        std::uint32_t better = 0; // SlotSize: the slot's better words then
    };
    std::vector<Entry> m_trail;

    int m_open = 0; // slots not yet assigned
    int m_mostFilled = 0;
    std::uint64_t m_nodes = 0;
    std::uint64_t m_budget = 0;
    bool m_ended = false;
    Result m_endedAs = Result::Stopped;
};

} // namespace vorane::fill
