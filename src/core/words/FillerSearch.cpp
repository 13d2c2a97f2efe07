// The filler's search: arc consistency on the crossings, the fewest words first, restarts by
// the Luby sequence, and the trail that undoes a failed try.
#include "core/words/FillerSearch.h"

#include <algorithm>
#include <array>
#include <bit>
#include <numeric>

namespace vorane::fill {

namespace {

constexpr std::uint32_t AllLetters = (1u << 26) - 1;

// The Luby sequence: 1 1 2 1 1 2 4 1 1 2 1 1 2 4 8 ...
std::uint64_t luby(std::uint64_t i)
{
    for (std::uint64_t k = 1;; ++k) {
        const std::uint64_t top = (std::uint64_t(1) << k) - 1;
        if (i == top)
            return std::uint64_t(1) << (k - 1);
        if (i < top)
            return luby(i - (top >> 1));
    }
}

} // namespace

bool Search::ended()
{
    if (m_ended)
        return true;
    if ((m_nodes & 255) != 1)
        return false;
    if ((m_options.stop && m_options.stop->load(std::memory_order_relaxed))
        || (m_bound && m_nodesBefore + m_nodes > m_bound->load(std::memory_order_relaxed))) {
        m_ended = true;
        m_endedAs = Result::Stopped;
    } else if (std::chrono::steady_clock::now() >= m_deadline) {
        m_ended = true;
        m_endedAs = Result::TimedOut;
    }
    return m_ended;
}

bool Search::setUp(Outcome &outcome)
{
    // A run longer than any word, with an empty cell, can never be filled.
    for (const Span &run : runsOf(m_grid, schema::MaxWordLength + 1))
        if (const std::string pattern = patternOf(m_grid, run); !complete(pattern)) {
            outcome.failedRun = run;
            outcome.failedPattern = pattern;
            return false;
        }
    const int cellCount = m_grid.rows * m_grid.columns;
    m_masks.assign(std::size_t(cellCount), AllLetters);
    for (int c = 0; c < cellCount; ++c) {
        const char ch = m_grid.cells[std::size_t(c)];
        if (isLetter(ch))
            m_masks[std::size_t(c)] = 1u << (ch - 'A');
        else if (!isEmpty(ch))
            m_masks[std::size_t(c)] = 0; // black, or a sign no word holds
    }
    for (int d = 0; d < 2; ++d) {
        m_slotOfCell[d].assign(std::size_t(cellCount), -1);
        m_positionInSlot[d].assign(std::size_t(cellCount), -1);
    }
    for (int length = schema::MinWordLength; length <= schema::MaxWordLength; ++length)
        m_used[length].assign(std::size_t((m_lexicon.count(length) + 31) / 32), 0);

    // Complete runs are kept; their words are used. Each other run is a slot.
    for (const Span &run : wordRuns(m_grid)) {
        const std::string pattern = patternOf(m_grid, run);
        if (complete(pattern)) {
            std::vector<std::uint8_t> letters;
            bool word = true;
            for (char c : pattern) {
                word = word && isLetter(c);
                letters.push_back(std::uint8_t(c - 'A'));
            }
            const int number = word ? m_lexicon.find(run.length, letters.data()) : -1;
            if (number >= 0)
                m_used[run.length][std::size_t(number) / 32] |= 1u << (number % 32);
            continue;
        }
        Slot slot;
        slot.run = run;
        slot.length = run.length;
        const int d = run.direction == Direction::Across ? 0 : 1;
        for (int k = 0; k < run.length; ++k) {
            const int cell = cellOf(m_grid, run, k);
            slot.cells.push_back(cell);
            m_slotOfCell[d][std::size_t(cell)] = int(m_slots.size());
            m_positionInSlot[d][std::size_t(cell)] = k;
        }
        m_slots.push_back(std::move(slot));
    }
    for (Slot &slot : m_slots) {
        const int d = slot.run.direction == Direction::Across ? 1 : 0; // the other direction
        for (int k = 0; k < slot.length; ++k) {
            const auto cell = std::size_t(slot.cells[std::size_t(k)]);
            slot.crossing.push_back(m_slotOfCell[d][cell]);
            slot.crossingAt.push_back(m_positionInSlot[d][cell]);
        }
    }

    // Each slot's words: those that fit its letters and are not used yet, in an order drawn
    // from the seed.
    std::vector<int> queue;
    for (int s = 0; s < int(m_slots.size()); ++s) {
        Slot &slot = m_slots[std::size_t(s)];
        const int count = m_lexicon.count(slot.length);
        slot.where.assign(std::size_t(count), 0);
        slot.dense.resize(std::size_t(count));
        std::vector<std::uint32_t> order(static_cast<std::size_t>(count));
        std::iota(order.begin(), order.end(), 0u);
        std::shuffle(order.begin(), order.end(), m_random);
        std::uint32_t kept = 0, dropped = std::uint32_t(count);
        for (std::uint32_t w : order) {
            const std::uint8_t *letters = m_lexicon.letters(slot.length, int(w));
            bool fits = !(m_used[slot.length][w / 32] & (1u << (w % 32))) && m_lexicon.score(slot.length, int(w)) >= m_floor;
            for (int k = 0; fits && k < slot.length; ++k)
                fits = (m_masks[std::size_t(slot.cells[std::size_t(k)])] >> letters[k]) & 1u;
            const std::uint32_t at = fits ? kept++ : --dropped;
            slot.dense[at] = w;
            slot.where[w] = at;
        }
        slot.size = int(kept);
        if (m_counted)
            for (std::uint32_t k = 0; k < kept; ++k)
                slot.better += isBetter(slot.length, slot.dense[k]);
        queue.push_back(s);
    }
    m_open = int(m_slots.size());
    if (m_progress)
        m_progress->runs = m_open;

    // A run no word fits as the grid stands is named first.
    for (const Slot &slot : m_slots)
        if (slot.size == 0) {
            outcome.failedRun = slot.run;
            outcome.failedPattern = patternOf(m_grid, slot.run);
            return false;
        }
    if (!propagate(queue)) {
        // The crossings rule a run out: name the one that ran out of words.
        nameHardest(outcome);
        return false;
    }
    m_trail.clear(); // the set-up is never undone
    return true;
}

// Takes a word out of a slot's possible words; false when none is left.
bool Search::removeWord(int s, std::uint32_t word)
{
    Slot &slot = m_slots[std::size_t(s)];
    const std::uint32_t at = slot.where[word];
    if (int(at) >= slot.size)
        return true;
    const std::uint32_t last = std::uint32_t(slot.size - 1);
    const std::uint32_t other = slot.dense[last];
    slot.dense[last] = word;
    slot.where[word] = last;
    slot.dense[at] = other;
    slot.where[other] = at;
    m_trail.push_back({Entry::SlotSize, s, std::uint32_t(slot.size), std::uint32_t(slot.better)});
    --slot.size;
    if (m_counted && isBetter(slot.length, word))
        --slot.better;
    if (slot.size == 0) {
        ++slot.wipeouts;
        return false;
    }
    return true;
}

// Keeps only the words with a letter of `mask` at `position`.
bool Search::filterSlot(int s, int position, std::uint32_t mask)
{
    Slot &slot = m_slots[std::size_t(s)];
    const int size = slot.size;
    int kept = 0, better = 0;
    // Words that stay are swapped to the front; the set's order past `size` is free.
    for (int i = 0; i < size; ++i) {
        const std::uint32_t w = slot.dense[std::size_t(i)];
        if ((mask >> m_lexicon.letters(slot.length, int(w))[position]) & 1u) {
            if (m_counted)
                better += isBetter(slot.length, w);
            const std::uint32_t other = slot.dense[std::size_t(kept)];
            slot.dense[std::size_t(kept)] = w;
            slot.where[w] = std::uint32_t(kept);
            slot.dense[std::size_t(i)] = other;
            slot.where[other] = std::uint32_t(i);
            ++kept;
        }
    }
    if (kept == size)
        return true;
    m_trail.push_back({Entry::SlotSize, s, std::uint32_t(size), std::uint32_t(slot.better)});
    slot.size = kept;
    slot.better = better;
    if (kept == 0) {
        ++slot.wipeouts;
        return false;
    }
    return true;
}

// The open slots left with none of the better words: each takes a word below them.
int Search::slotsBelow() const
{
    int count = 0;
    for (const Slot &slot : m_slots)
        count += !slot.assigned && slot.better == 0;
    return count;
}

Search::Step Search::betterFill()
{
    int below = 0;
    m_bestWords.clear();
    for (const Slot &slot : m_slots) {
        m_bestWords.push_back(slot.dense[0]);
        below += m_lexicon.score(slot.length, int(slot.dense[0])) < m_counted;
    }
    if (below == 0)
        return Step::Solved; // none better
    if (!m_belowThreshold) {
        // The first fill: look on from here, for a while, for fills with fewer such words.
        m_belowThreshold = m_counted;
        m_improveUntil = m_nodes + m_improveNodes * m_slots.size();
        m_budget = m_improveUntil;
    }
    m_belowCap = below - 1;
    return Step::Failed;
}

bool Search::narrowCell(int cell, std::uint32_t mask, std::vector<int> &queue)
{
    const std::uint32_t now = m_masks[std::size_t(cell)];
    const std::uint32_t narrowed = now & mask;
    if (narrowed == now)
        return true;
    m_trail.push_back({Entry::CellMask, cell, now});
    m_masks[std::size_t(cell)] = narrowed;
    if (narrowed == 0)
        return false;
    for (int d = 0; d < 2; ++d) {
        const int s = m_slotOfCell[d][std::size_t(cell)];
        if (s < 0 || m_slots[std::size_t(s)].assigned)
            continue;
        const int before = m_slots[std::size_t(s)].size;
        if (!filterSlot(s, m_positionInSlot[d][std::size_t(cell)], narrowed))
            return false;
        if (m_slots[std::size_t(s)].size != before)
            queue.push_back(s);
    }
    return true;
}

// Narrows the cells of the queued slots to the letters their words still allow, and the
// crossing slots to those letters, until nothing changes.
bool Search::propagate(std::vector<int> queue)
{
    std::uint32_t support[schema::MaxWordLength];
    while (!queue.empty()) {
        const int s = queue.back();
        queue.pop_back();
        const Slot &slot = m_slots[std::size_t(s)];
        std::fill(support, support + slot.length, 0u);
        for (int i = 0; i < slot.size; ++i) {
            const std::uint8_t *letters = m_lexicon.letters(slot.length, int(slot.dense[std::size_t(i)]));
            for (int k = 0; k < slot.length; ++k)
                support[k] |= 1u << letters[k];
        }
        for (int k = 0; k < slot.length; ++k)
            if (!narrowCell(slot.cells[std::size_t(k)], support[k], queue))
                return false;
    }
    return true;
}

bool Search::assign(int s, std::uint32_t word)
{
    Slot &slot = m_slots[std::size_t(s)];
    // The word alone is left in the slot.
    const std::uint32_t at = slot.where[word];
    const std::uint32_t other = slot.dense[0];
    slot.dense[0] = word;
    slot.where[word] = 0;
    slot.dense[at] = other;
    slot.where[other] = at;
    m_trail.push_back({Entry::SlotSize, s, std::uint32_t(slot.size), std::uint32_t(slot.better)});
    slot.size = 1;
    slot.better = m_counted && isBetter(slot.length, word);
    m_trail.push_back({Entry::Assigned, s, 0});
    slot.assigned = true;
    --m_open;
    m_used[slot.length][word / 32] |= 1u << (word % 32);
    m_trail.push_back({Entry::Used, slot.length, word});

    // No other run may take the word.
    for (int t = 0; t < int(m_slots.size()); ++t) {
        const Slot &o = m_slots[std::size_t(t)];
        if (t != s && !o.assigned && o.length == slot.length && !removeWord(t, word))
            return false;
    }
    std::vector<int> queue;
    const std::uint8_t *letters = m_lexicon.letters(slot.length, int(word));
    for (int k = 0; k < slot.length; ++k)
        if (!narrowCell(slot.cells[std::size_t(k)], 1u << letters[k], queue))
            return false;
    // Runs that drop to one word have their word used as well.
    return propagate(std::move(queue));
}

void Search::undoTo(std::size_t mark)
{
    while (m_trail.size() > mark) {
        const Entry e = m_trail.back();
        m_trail.pop_back();
        switch (e.kind) {
        case Entry::SlotSize:
            m_slots[std::size_t(e.which)].size = int(e.value);
            m_slots[std::size_t(e.which)].better = int(e.better);
            break;
        case Entry::CellMask:
            m_masks[std::size_t(e.which)] = e.value;
            break;
        case Entry::Assigned:
            m_slots[std::size_t(e.which)].assigned = false;
            ++m_open;
            break;
        case Entry::Used:
            m_used[e.which][e.value / 32] &= ~(1u << (e.value % 32));
            break;
        }
    }
}

Search::Step Search::search(int depth)
{
    if (m_open == 0)
        return m_improveNodes ? betterFill() : Step::Solved;
    if (m_progress && depth > m_mostFilled) {
        m_mostFilled = depth;
        // The searches of a portfolio share the progress: the most any of them has filled.
        int shown = m_progress->filled.load(std::memory_order_relaxed);
        while (shown < depth && !m_progress->filled.compare_exchange_weak(shown, depth, std::memory_order_relaxed)) {
        }
    }
    const int best = m_options.failureWeighted ? mostConstrained() : fewestWords();
    Slot &slot = m_slots[std::size_t(best)];
    std::vector<std::uint32_t> words(slot.dense.begin(), slot.dense.begin() + slot.size);
    bestFirst(slot.length, words);
    for (std::uint32_t word : words) {
        // Looking for a better fill, a word below the threshold counts (from the first word).
        const bool below = m_counted && m_lexicon.score(slot.length, int(word)) < m_counted;
        if (below && m_belowThreshold && m_belowPlaced >= m_belowCap)
            continue;
        ++m_nodes;
        if (ended())
            return Step::Ended;
        if (m_nodes > m_budget)
            return Step::OutOfBudget;
        if (m_used[slot.length][word / 32] & (1u << (word % 32)))
            continue;
        const std::size_t mark = m_trail.size();
        m_belowPlaced += below;
        if (assign(best, word) && (!m_belowThreshold || m_belowPlaced + slotsBelow() <= m_belowCap)) {
            const Step step = search(depth + 1);
            if (step != Step::Failed)
                return step;
        }
        m_belowPlaced -= below;
        undoTo(mark);
    }
    return Step::Failed;
}

// The slot with the fewest words left; ties go to the one crossing the most open slots.
int Search::fewestWords() const
{
    int best = -1;
    int bestSize = 0, bestCrossings = 0;
    for (int s = 0; s < int(m_slots.size()); ++s) {
        const Slot &slot = m_slots[std::size_t(s)];
        if (slot.assigned)
            continue;
        if (best >= 0 && slot.size > bestSize)
            continue;
        int crossings = 0;
        for (int t : slot.crossing)
            crossings += t >= 0 && !m_slots[std::size_t(t)].assigned;
        if (best < 0 || slot.size < bestSize || crossings > bestCrossings) {
            best = s;
            bestSize = slot.size;
            bestCrossings = crossings;
        }
    }
    return best;
}

// The slot with the fewest words left for the failures met around it: its words divided by
// one more than the times it and its open crossing slots ran out of words. A run the
// search keeps failing in, or beside, is taken early after a restart, so what the failed
// tries learnt is not lost (the weighted degree of constraint solvers).
int Search::mostConstrained() const
{
    int best = -1;
    double bestScore = 0;
    for (int s = 0; s < int(m_slots.size()); ++s) {
        const Slot &slot = m_slots[std::size_t(s)];
        if (slot.assigned)
            continue;
        std::uint64_t weight = 1 + slot.wipeouts;
        for (int t : slot.crossing)
            if (t >= 0 && !m_slots[std::size_t(t)].assigned)
                weight += m_slots[std::size_t(t)].wipeouts;
        const double score = double(slot.size) / double(weight);
        if (best < 0 || score < bestScore) {
            best = s;
            bestScore = score;
        }
    }
    return best;
}

void Search::bestFirst(int length, std::vector<std::uint32_t> &words)
{
    if (!m_scored)
        return;
    // A counting sort: a few distinct scores, many words.
    std::array<std::uint32_t, 257> start{};
    for (std::uint32_t w : words)
        ++start[std::size_t(255 - std::min(m_lexicon.score(length, int(w)), m_ceiling)) + 1];
    for (std::size_t k = 1; k < start.size(); ++k)
        start[k] += start[k - 1];
    m_sorted.resize(words.size());
    for (std::uint32_t w : words)
        m_sorted[start[std::size_t(255 - std::min(m_lexicon.score(length, int(w)), m_ceiling))]++] = w;
    words.swap(m_sorted);
}

Outcome Search::run()
{
    Outcome outcome;
    outcome.grid = m_grid;
    m_counted = m_improveNodes ? m_improveThreshold : 0;
    if (!setUp(outcome)) {
        outcome.result = Result::NoFill;
        return outcome;
    }
    constexpr std::uint64_t Unit = 2000;
    for (std::uint64_t i = 1;; ++i) {
        m_budget = m_nodes + Unit * luby(i);
        if (m_cap)
            m_budget = std::min(m_budget, m_cap);
        m_belowPlaced = 0;
        Step step = search(0);
        // A search that found a fill and looked on for one with fewer words below the
        // threshold ends with the best it found (Failed: none is better), unless stopped.
        const bool kept = !m_bestWords.empty();
        if (kept && !(step == Step::Ended && m_endedAs == Result::Stopped))
            step = Step::Solved;
        if (step == Step::Solved) {
            outcome.result = Result::Filled;
            for (std::size_t s = 0; s < m_slots.size(); ++s) {
                const Slot &slot = m_slots[s];
                const std::uint32_t word = kept ? m_bestWords[s] : slot.dense[0];
                const std::uint8_t *letters = m_lexicon.letters(slot.length, int(word));
                for (int k = 0; k < slot.length; ++k)
                    outcome.grid.cells[std::size_t(slot.cells[std::size_t(k)])] = char('A' + letters[k]);
            }
            // Cells that only runs of one or two cells cross take any letter.
            std::uniform_int_distribution<int> letter(0, 25);
            for (char &c : outcome.grid.cells)
                if (isEmpty(c))
                    c = char('A' + letter(m_random));
            break;
        }
        undoTo(0);
        if (step == Step::Failed) {
            // The whole tree was searched: no fill exists.
            outcome.result = Result::NoFill;
            nameHardest(outcome);
            break;
        }
        if (step == Step::Ended) {
            outcome.result = m_endedAs;
            nameHardest(outcome);
            break;
        }
        if (m_cap && m_nodes >= m_cap) {
            m_gaveUp = true;
            nameHardest(outcome);
            break;
        }
        ++outcome.restarts;
        // Each restart tries the words in another order.
        for (Slot &slot : m_slots) {
            std::shuffle(slot.dense.begin(), slot.dense.begin() + slot.size, m_random);
            for (int k = 0; k < slot.size; ++k)
                slot.where[slot.dense[std::size_t(k)]] = std::uint32_t(k);
        }
    }
    outcome.nodes = m_nodes;
    return outcome;
}

void Search::nameHardest(Outcome &outcome) const
{
    if (m_slots.empty())
        return;
    auto hardest = std::max_element(m_slots.begin(), m_slots.end(),
                                    [](const Slot &a, const Slot &b) { return a.wipeouts < b.wipeouts; });
    outcome.failedRun = hardest->run;
    outcome.failedPattern = patternOf(m_grid, hardest->run);
    outcome.failures = hardest->wipeouts;
}

Grid Search::forced()
{
    Grid grid = m_grid;
    Outcome unused;
    if (!setUp(unused))
        return grid;
    for (std::size_t c = 0; c < grid.cells.size(); ++c)
        if (isEmpty(grid.cells[c]) && std::has_single_bit(m_masks[c]))
            grid.cells[c] = char('A' + std::countr_zero(m_masks[c]));
    return grid;
}

} // namespace vorane::fill
