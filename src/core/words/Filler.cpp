#include "core/words/Filler.h"

#include "core/editor/Runs.h"
#include "core/grid/GridDocument.h"
#include "core/storage/WordScores.h"
#include "core/words/WordSource.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <numeric>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>

namespace vorane::fill {

using runs::Direction;
using runs::Span;

// ---- the lexicon

void Lexicon::add(const std::string &word)
{
    append(word, 0);
}

void Lexicon::add(const QString &word)
{
    append(folded(word), 0);
}

std::string Lexicon::folded(const QString &word)
{
    if (word.size() < schema::MinWordLength || word.size() > schema::MaxWordLength)
        return {};
    std::string bytes;
    bytes.reserve(std::size_t(word.size()));
    for (QChar c : word) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = c.toUpper();
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            return {};
        bytes.push_back(char(c.unicode()));
    }
    return bytes;
}

void Lexicon::append(const std::string &word, std::uint8_t score)
{
    const int length = int(word.size());
    if (m_sealed || length < schema::MinWordLength || length > schema::MaxWordLength)
        return;
    for (char c : word)
        if (c < 'A' || c > 'Z')
            return;
    Column &column = m_columns[length];
    for (char c : word)
        column.letters.push_back(std::uint8_t(c - 'A'));
    column.scores.push_back(score);
    ++column.count;
}

void Lexicon::seal()
{
    if (m_sealed)
        return;
    for (int length = schema::MinWordLength; length <= schema::MaxWordLength; ++length) {
        Column &column = m_columns[length];
        const auto len = std::size_t(length);
        std::vector<std::pair<std::string, std::uint8_t>> words;
        words.reserve(std::size_t(column.count));
        for (int i = 0; i < column.count; ++i)
            words.emplace_back(std::string(reinterpret_cast<const char *>(column.letters.data() + len * std::size_t(i)), len),
                               column.scores[std::size_t(i)]);
        std::sort(words.begin(), words.end());
        words.erase(std::unique(words.begin(), words.end(), [](const auto &a, const auto &b) { return a.first == b.first; }),
                    words.end());
        column.letters.clear();
        column.scores.clear();
        for (const auto &[w, score] : words) {
            column.letters.insert(column.letters.end(), w.begin(), w.end());
            column.scores.push_back(score);
        }
        column.count = int(words.size());
    }
    m_sealed = true;
}

int Lexicon::count(int length) const
{
    return length >= schema::MinWordLength && length <= schema::MaxWordLength ? m_columns[length].count : 0;
}

const std::uint8_t *Lexicon::letters(int length, int number) const
{
    return m_columns[length].letters.data() + std::size_t(length) * std::size_t(number);
}

int Lexicon::find(int length, const std::uint8_t *letters) const
{
    if (length < schema::MinWordLength || length > schema::MaxWordLength)
        return -1;
    const Column &column = m_columns[length];
    int low = 0, high = column.count;
    while (low < high) {
        const int mid = (low + high) / 2;
        const int order = std::memcmp(this->letters(length, mid), letters, std::size_t(length));
        if (order == 0)
            return mid;
        if (order < 0)
            low = mid + 1;
        else
            high = mid;
    }
    return -1;
}

std::string Lexicon::word(int length, int number) const
{
    std::string text(std::size_t(length), ' ');
    const std::uint8_t *l = letters(length, number);
    for (int i = 0; i < length; ++i)
        text[std::size_t(i)] = char('A' + l[i]);
    return text;
}

void Lexicon::setScores(const std::function<int(const std::string &word)> &scoreOf)
{
    if (!m_sealed)
        return;
    for (int length = schema::MinWordLength; length <= schema::MaxWordLength; ++length) {
        Column &column = m_columns[length];
        column.scores.resize(std::size_t(column.count));
        for (int i = 0; i < column.count; ++i)
            column.scores[std::size_t(i)] = std::uint8_t(std::clamp(scoreOf(word(length, i)), 0, 255));
    }
    m_scored = true;
}

int Lexicon::score(int length, int number) const
{
    return m_scored ? m_columns[length].scores[std::size_t(number)] : 0;
}

std::shared_ptr<const Lexicon> Lexicon::of(const std::shared_ptr<const WordSource> &source)
{
    static std::mutex mutex;
    static std::weak_ptr<const WordSource> madeFrom;
    static std::shared_ptr<const Lexicon> made;
    if (!source)
        return std::make_shared<Lexicon>();
    const std::lock_guard<std::mutex> lock(mutex);
    if (made && madeFrom.lock() == source)
        return made;
    auto lexicon = std::make_shared<Lexicon>();
    const bool scored = source->scored();
    for (int length = schema::MinWordLength; length <= schema::MaxWordLength; ++length) {
        const WordNumbers all = source->match(QString(length, QLatin1Char('_')), length);
        const QStringList words = source->words(length, all);
        const std::vector<std::uint8_t> scores = scored ? source->scores(length, all) : std::vector<std::uint8_t>();
        for (qsizetype i = 0; i < words.size(); ++i)
            lexicon->append(folded(words[i]), std::size_t(i) < scores.size() ? scores[std::size_t(i)] : std::uint8_t(wordscores::Good));
    }
    lexicon->seal();
    lexicon->m_scored = scored;
    madeFrom = source;
    made = lexicon;
    return made;
}

// ---- the grid

Grid Grid::of(const UsedGrid &used)
{
    Grid grid;
    grid.rows = used.rows;
    grid.columns = used.columns;
    grid.cells.reserve(used.black.size());
    for (std::size_t at = 0; at < used.black.size(); ++at) {
        const QString text = letters::folded(used.letters[qsizetype(at)]);
        if (used.black[at])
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

// ---- runs of a grid

namespace {

constexpr std::uint32_t AllLetters = (1u << 26) - 1;

bool isBlack(char c) { return c == '#'; }
bool isEmpty(char c) { return c == '.'; }
bool isLetter(char c) { return c >= 'A' && c <= 'Z'; }

// Every run of minLength cells or more, across then down, as the grid's runs are counted
// everywhere; only those of maxLength cells or fewer when it is given.
std::vector<Span> runsOf(const Grid &grid, int minLength, int maxLength = std::numeric_limits<int>::max())
{
    const auto open = [&](int row, int column) { return !isBlack(grid.at(row - 1, column - 1)); };
    std::vector<Span> found;
    for (const Span &span : runs::spans(grid.rows, grid.columns, open))
        if (span.length >= minLength && span.length <= maxLength)
            found.push_back(span);
    return found;
}

// The runs a word may fill: 3 to 20 cells.
std::vector<Span> wordRuns(const Grid &grid)
{
    return runsOf(grid, schema::MinWordLength, schema::MaxWordLength);
}

// The grid cell at position k of a run.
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

// ---- the search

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
    bool propagate(std::vector<int> queue);
    bool assign(int s, std::uint32_t word);
    Step search(int depth);
    void undoTo(std::size_t mark);
    bool ended();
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
    };
    std::vector<Entry> m_trail;

    int m_open = 0; // slots not yet assigned
    int m_mostFilled = 0;
    std::uint64_t m_nodes = 0;
    std::uint64_t m_budget = 0;
    bool m_ended = false;
    Result m_endedAs = Result::Stopped;
};

bool Search::ended()
{
    if (m_ended)
        return true;
    if ((m_nodes & 255) != 1)
        return false;
    if (m_options.stop && m_options.stop->load(std::memory_order_relaxed)) {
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
        auto hardest = std::max_element(m_slots.begin(), m_slots.end(),
                                        [](const Slot &a, const Slot &b) { return a.wipeouts < b.wipeouts; });
        outcome.failedRun = hardest->run;
        outcome.failedPattern = patternOf(m_grid, hardest->run);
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
    m_trail.push_back({Entry::SlotSize, s, std::uint32_t(slot.size)});
    --slot.size;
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
    int kept = 0;
    // Words that stay are swapped to the front; the set's order past `size` is free.
    for (int i = 0; i < size; ++i) {
        const std::uint32_t w = slot.dense[std::size_t(i)];
        if ((mask >> m_lexicon.letters(slot.length, int(w))[position]) & 1u) {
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
    m_trail.push_back({Entry::SlotSize, s, std::uint32_t(size)});
    slot.size = kept;
    if (kept == 0) {
        ++slot.wipeouts;
        return false;
    }
    return true;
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
    m_trail.push_back({Entry::SlotSize, s, std::uint32_t(slot.size)});
    slot.size = 1;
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
        return Step::Solved;
    if (m_progress && depth > m_mostFilled) {
        m_mostFilled = depth;
        m_progress->filled = depth;
    }
    // The slot with the fewest words left; ties go to the one crossing the most open slots.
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
    Slot &slot = m_slots[std::size_t(best)];
    std::vector<std::uint32_t> words(slot.dense.begin(), slot.dense.begin() + slot.size);
    bestFirst(slot.length, words);
    for (std::uint32_t word : words) {
        ++m_nodes;
        if (ended())
            return Step::Ended;
        if (m_nodes > m_budget)
            return Step::OutOfBudget;
        if (m_used[slot.length][word / 32] & (1u << (word % 32)))
            continue;
        const std::size_t mark = m_trail.size();
        if (assign(best, word)) {
            const Step step = search(depth + 1);
            if (step != Step::Failed)
                return step;
        }
        undoTo(mark);
    }
    return Step::Failed;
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

// Words a search among the better words alone may try before the next words join it: a
// grid that has a fill among them mostly shows it within a few hundred tries.
constexpr std::uint64_t NarrowedNodes = 1000;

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

Outcome Search::run()
{
    Outcome outcome;
    outcome.grid = m_grid;
    if (!setUp(outcome)) {
        outcome.result = Result::NoFill;
        return outcome;
    }
    constexpr std::uint64_t Unit = 2000;
    for (std::uint64_t i = 1;; ++i) {
        m_budget = m_nodes + Unit * luby(i);
        if (m_cap)
            m_budget = std::min(m_budget, m_cap);
        const Step step = search(0);
        if (step == Step::Solved) {
            outcome.result = Result::Filled;
            for (const Slot &slot : m_slots) {
                const std::uint8_t *letters = m_lexicon.letters(slot.length, int(slot.dense[0]));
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
            auto hardest = std::max_element(m_slots.begin(), m_slots.end(),
                                            [](const Slot &a, const Slot &b) { return a.wipeouts < b.wipeouts; });
            outcome.failedRun = hardest->run;
            outcome.failedPattern = patternOf(m_grid, hardest->run);
            break;
        }
        if (step == Step::Ended) {
            outcome.result = m_endedAs;
            break;
        }
        if (m_cap && m_nodes >= m_cap) {
            m_gaveUp = true;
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

} // namespace

int runsToFill(const Grid &grid)
{
    const std::vector<Span> found = wordRuns(grid);
    return int(std::count_if(found.begin(), found.end(), [&](const Span &run) { return !complete(patternOf(grid, run)); }));
}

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
    // The good words alone are searched first for a while, then with the rare words, the
    // better words tried first in both; then every word, literary forms included, for as
    // long as the fill may take, in the seeded order as without scores but for the literary
    // forms, tried last: a grid that needs the whole dictionary is searched almost as
    // without scores, and what that search finds or proves stands, so no fill is lost.
    const auto deadline = std::chrono::steady_clock::now() + options.timeLimit;
    std::uint64_t nodes = 0;
    int restarts = 0;
    for (const int floor : {int(wordscores::Rare), int(wordscores::RareVerbForm), int(wordscores::LiteraryOnly)}) {
        Search search(grid, lexicon, options, progress);
        const bool last = floor == wordscores::LiteraryOnly;
        search.narrow(floor, last ? 0 : NarrowedNodes, last ? int(wordscores::RareVerbForm) : 255, deadline);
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

std::vector<std::string> fillFaults(const Grid &before, const Grid &after, const Lexicon &lexicon)
{
    std::vector<std::string> faults;
    for (std::size_t c = 0; c < before.cells.size(); ++c)
        if (!isEmpty(before.cells[c]) && before.cells[c] != after.cells[c])
            faults.push_back("cell " + std::to_string(c) + " changed");
    std::set<std::string> seen;
    for (const Span &run : wordRuns(after)) {
        const std::string word = patternOf(after, run);
        const bool kept = patternOf(before, run) == word; // complete before: kept as it was
        std::vector<std::uint8_t> letters;
        bool allLetters = true;
        for (char c : word) {
            allLetters = allLetters && isLetter(c);
            letters.push_back(std::uint8_t(c - 'A'));
        }
        const bool known = allLetters && lexicon.find(run.length, letters.data()) >= 0;
        if (!known && !kept)
            faults.push_back(word + " is not a word");
        if (known && !seen.insert(word).second)
            faults.push_back(word + " twice");
    }
    return faults;
}

QString noFillMessage(const Outcome &outcome)
{
    if (runs::longerThanAnyWord(outcome.failedRun.length))
        return runs::longerThanAnyWordImpasse(outcome.failedRun.name(), outcome.failedRun.length);
    return QStringLiteral("Aucun remplissage possible : %1, %2.")
        .arg(outcome.failedRun.name(), QString::fromStdString(outcome.failedPattern));
}

QString timedOutMessage(std::chrono::milliseconds limit)
{
    return QStringLiteral("Remplissage arrêté après %1 s, sans solution.").arg(limit.count() / 1000);
}

} // namespace vorane::fill
