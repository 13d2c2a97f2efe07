// The dictionary with the author's words added and removed, as one word source.
#include "core/words/CombinedSource.h"

#include "core/storage/Schema.h"
#include "core/storage/WordScores.h"
#include "core/words/OwnWords.h"
#include "core/words/PatternMatcher.h"

#include <algorithm>
#include <bit>

namespace vorane {

CombinedSource::CombinedSource(std::shared_ptr<const WordSource> base)
    : m_base(std::move(base))
{
}

bool CombinedSource::inRange(int length)
{
    return length >= schema::MinWordLength && length <= schema::MaxWordLength;
}

std::uint32_t CombinedSource::Layer::hiddenBefore(std::uint32_t d) const
{
    return static_cast<std::uint32_t>(std::lower_bound(hidden.begin(), hidden.end(), d) - hidden.begin());
}

std::uint32_t CombinedSource::Layer::addedBefore(std::uint32_t d) const
{
    const auto at = std::lower_bound(added.begin(), added.end(), d, [](const Added &a, std::uint32_t p) { return a.place < p; });
    return static_cast<std::uint32_t>(at - added.begin());
}

const CombinedSource::Layer *CombinedSource::layer(int length) const
{
    return inRange(length) ? m_layers[static_cast<size_t>(length)].get() : nullptr;
}

std::uint32_t CombinedSource::baseCount(int length) const
{
    return m_base ? static_cast<std::uint32_t>(std::max(0, m_base->count(length))) : 0;
}

std::uint32_t CombinedSource::placeOf(const QString &word) const
{
    // Halving over the base's order (the dictionary is sorted); capitals and small
    // letters alike, as a search compares them.
    const int length = static_cast<int>(word.size());
    std::uint32_t low = 0, high = baseCount(length);
    while (low < high) {
        const std::uint32_t mid = low + (high - low) / 2;
        if (QString::compare(m_base->word(length, mid), word, Qt::CaseInsensitive) < 0)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

bool CombinedSource::baseHolds(const QString &word) const
{
    const int length = static_cast<int>(word.size());
    return m_base && inRange(length) && !m_base->match(word, length).empty();
}

bool CombinedSource::holds(const QString &word) const
{
    const int length = static_cast<int>(word.size());
    return inRange(length) && !match(word, length).empty();
}

std::array<QStringList, 21> CombinedSource::byLength(const QStringList &words)
{
    std::array<QStringList, 21> lists;
    for (const QString &word : words)
        if (inRange(static_cast<int>(word.size())))
            lists[static_cast<size_t>(word.size())].append(word);
    for (QStringList &list : lists)
        if (!std::is_sorted(list.begin(), list.end()) || std::adjacent_find(list.begin(), list.end()) != list.end())
            ownwords::sortUnique(list);
    return lists;
}

void CombinedSource::locate(int length, const QStringList &sorted, const Located &located) const
{
    const std::uint32_t n = baseCount(length);
    auto compare = [this, length](std::uint32_t number, const QString &word) {
        return QString::compare(m_base->word(length, number), word, Qt::CaseInsensitive);
    };
    auto equalFrom = [&](std::uint32_t place, const QString &word) {
        std::uint32_t equal = 0;
        while (place + equal < n && compare(place + equal, word) == 0)
            ++equal;
        return equal;
    };
    // A few words: halving for each. Many: one walk down the column, the words being
    // sorted as the base is.
    if (static_cast<std::uint64_t>(sorted.size()) * std::bit_width(n) < n) {
        for (const QString &word : sorted) {
            const std::uint32_t place = placeOf(word);
            located(word, place, equalFrom(place, word));
        }
        return;
    }
    std::uint32_t place = 0;
    for (const QString &word : sorted) {
        while (place < n && compare(place, word) < 0)
            ++place;
        located(word, place, equalFrom(place, word));
    }
}

QStringList CombinedSource::baseHeld(const QStringList &words) const
{
    QStringList held;
    if (!m_base)
        return held;
    const std::array<QStringList, 21> lists = byLength(words);
    for (int length = schema::MinWordLength; length <= schema::MaxWordLength; ++length)
        locate(length, lists[static_cast<size_t>(length)], [&held](const QString &word, std::uint32_t, std::uint32_t equal) {
            if (equal > 0)
                held.append(word);
        });
    std::sort(held.begin(), held.end());
    return held;
}

std::shared_ptr<const CombinedSource> CombinedSource::make(std::shared_ptr<const WordSource> base, const QStringList &added,
                                                           const QStringList &removed)
{
    auto source = std::make_shared<CombinedSource>(std::move(base));
    std::array<std::shared_ptr<Layer>, 21> layers{};
    auto layerOf = [&layers](int length) -> Layer & {
        auto &slot = layers[static_cast<size_t>(length)];
        if (!slot)
            slot = std::make_shared<Layer>();
        return *slot;
    };
    const std::array<QStringList, 21> addedBy = byLength(added);
    const std::array<QStringList, 21> removedBy = byLength(removed);
    for (int length = schema::MinWordLength; length <= schema::MaxWordLength; ++length) {
        const auto at = static_cast<size_t>(length);
        // An added word the base holds already is not doubled.
        if (!addedBy[at].isEmpty())
            source->locate(length, addedBy[at], [&](const QString &word, std::uint32_t place, std::uint32_t equal) {
                if (equal == 0)
                    layerOf(length).added.push_back({place, word});
                for (std::uint32_t k = 0; k < equal; ++k)
                    layerOf(length).own.push_back(place + k);
            });
        if (!removedBy[at].isEmpty() && source->m_base)
            source->locate(length, removedBy[at], [&](const QString &, std::uint32_t place, std::uint32_t equal) {
                for (std::uint32_t k = 0; k < equal; ++k)
                    layerOf(length).hidden.push_back(place + k);
            });
    }
    for (size_t length = 0; length < layers.size(); ++length) {
        if (!layers[length])
            continue;
        Layer &table = *layers[length];
        std::sort(table.added.begin(), table.added.end());
        table.added.erase(std::unique(table.added.begin(), table.added.end(),
                                      [](const Added &a, const Added &b) { return a.word == b.word && a.place == b.place; }),
                          table.added.end());
        std::sort(table.hidden.begin(), table.hidden.end());
        table.hidden.erase(std::unique(table.hidden.begin(), table.hidden.end()), table.hidden.end());
        std::sort(table.own.begin(), table.own.end());
        table.own.erase(std::unique(table.own.begin(), table.own.end()), table.own.end());
        source->m_layers[length] = std::move(layers[length]);
    }
    return source;
}

std::shared_ptr<const CombinedSource> CombinedSource::withAdded(const QString &word, bool added) const
{
    auto copy = std::make_shared<CombinedSource>(*this);
    const int length = static_cast<int>(word.size());
    if (!inRange(length))
        return copy;
    auto table = layer(length) ? std::make_shared<Layer>(*layer(length)) : std::make_shared<Layer>();
    // A word the base holds is the author's all the same: it then counts as their own.
    const std::uint32_t place = placeOf(word);
    for (std::uint32_t k = place; k < baseCount(length) && QString::compare(m_base->word(length, k), word, Qt::CaseInsensitive) == 0; ++k) {
        const auto own = std::lower_bound(table->own.begin(), table->own.end(), k);
        if (added && (own == table->own.end() || *own != k))
            table->own.insert(own, k);
        else if (!added && own != table->own.end() && *own == k)
            table->own.erase(own);
    }
    if (added && baseHolds(word)) {
        copy->m_layers[static_cast<size_t>(length)] = std::move(table);
        return copy;
    }
    const Added entry{place, word};
    const auto at = std::lower_bound(table->added.begin(), table->added.end(), entry);
    const bool there = at != table->added.end() && at->word == word;
    if (added && !there)
        table->added.insert(at, entry);
    else if (!added && there)
        table->added.erase(at);
    copy->m_layers[static_cast<size_t>(length)] = std::move(table);
    return copy;
}

std::shared_ptr<const CombinedSource> CombinedSource::withRemoved(const QString &word, bool removed) const
{
    auto copy = std::make_shared<CombinedSource>(*this);
    const int length = static_cast<int>(word.size());
    if (!inRange(length) || !m_base)
        return copy;
    auto table = layer(length) ? std::make_shared<Layer>(*layer(length)) : std::make_shared<Layer>();
    for (std::uint32_t number : m_base->match(word, length)) {
        const auto at = std::lower_bound(table->hidden.begin(), table->hidden.end(), number);
        const bool there = at != table->hidden.end() && *at == number;
        if (removed && !there)
            table->hidden.insert(at, number);
        else if (!removed && there)
            table->hidden.erase(at);
    }
    copy->m_layers[static_cast<size_t>(length)] = std::move(table);
    return copy;
}

int CombinedSource::count(int length) const
{
    const Layer *table = layer(length);
    const std::uint32_t n = baseCount(length);
    if (!table)
        return static_cast<int>(n);
    return static_cast<int>(n - table->hidden.size() + table->added.size());
}

CombinedSource::Origin CombinedSource::originOf(const Layer &table, int length, std::uint32_t number) const
{
    // The last slot starting at or before the number holds it.
    auto slotStart = [&table](std::uint32_t d) { return d - table.hiddenBefore(d) + table.addedBefore(d); };
    std::uint32_t low = 0, high = baseCount(length);
    while (low < high) {
        const std::uint32_t mid = low + (high - low + 1) / 2;
        if (slotStart(mid) <= number)
            low = mid;
        else
            high = mid - 1;
    }
    const std::uint32_t first = table.addedBefore(low);
    const std::uint32_t within = number - slotStart(low);
    const std::uint32_t placedHere = table.addedBefore(low + 1) - first;
    if (within < placedHere)
        return {&table.added[first + within], 0};
    return {nullptr, low};
}

QString CombinedSource::word(int length, std::uint32_t number) const
{
    const Layer *table = layer(length);
    if (!table)
        return m_base ? m_base->word(length, number) : QString();
    if (number >= static_cast<std::uint32_t>(count(length)))
        return {};
    const Origin origin = originOf(*table, length, number);
    return origin.added ? origin.added->word : m_base->word(length, origin.base);
}

QStringList CombinedSource::words(int length, std::span<const std::uint32_t> numbers) const
{
    if (!layer(length))
        return m_base ? m_base->words(length, numbers) : QStringList();
    QStringList out;
    out.reserve(static_cast<qsizetype>(numbers.size()));
    for (std::uint32_t number : numbers)
        out.append(word(length, number));
    return out;
}

WordNumbers CombinedSource::match(const QString &pattern, int length) const
{
    const Layer *table = layer(length);
    WordNumbers found = m_base ? m_base->match(pattern, length) : WordNumbers();
    if (!table)
        return found;
    std::vector<std::uint32_t> fitting; // added words that fit, by their rank in the table
    for (size_t j = 0; j < table->added.size(); ++j)
        if (wordFits(table->added[j].word, pattern, length))
            fitting.push_back(static_cast<std::uint32_t>(j));

    WordNumbers out;
    out.reserve(found.size() + fitting.size());
    auto addedNumber = [table](std::uint32_t j) {
        const std::uint32_t place = table->added[j].place;
        return place - table->hiddenBefore(place) + j;
    };
    size_t nextFit = 0, hidden = 0, placed = 0;
    for (std::uint32_t d : found) {
        // Added words come before the base word they are placed before.
        while (nextFit < fitting.size() && table->added[fitting[nextFit]].place <= d)
            out.push_back(addedNumber(fitting[nextFit++]));
        while (hidden < table->hidden.size() && table->hidden[hidden] < d)
            ++hidden;
        if (hidden < table->hidden.size() && table->hidden[hidden] == d)
            continue;
        while (placed < table->added.size() && table->added[placed].place <= d)
            ++placed;
        out.push_back(d - static_cast<std::uint32_t>(hidden) + static_cast<std::uint32_t>(placed));
    }
    while (nextFit < fitting.size())
        out.push_back(addedNumber(fitting[nextFit++]));
    return out;
}

bool CombinedSource::anyFits(const QString &pattern, int length) const
{
    const Layer *table = layer(length);
    if (!table)
        return m_base && m_base->anyFits(pattern, length);
    for (const Added &added : table->added)
        if (wordFits(added.word, pattern, length))
            return true;
    if (!m_base || !m_base->anyFits(pattern, length))
        return false;
    // The base has a word: it counts unless every fitting word is hidden, which only the
    // hidden words themselves can tell cheaply.
    size_t hiddenFitting = 0;
    for (std::uint32_t number : table->hidden)
        if (wordFits(m_base->word(length, number), pattern, length))
            ++hiddenFitting;
    if (hiddenFitting == 0)
        return true;
    return m_base->match(pattern, length).size() > hiddenFitting;
}

bool CombinedSource::scored() const
{
    return m_base && m_base->scored();
}

std::vector<std::uint8_t> CombinedSource::scores(int length, std::span<const std::uint32_t> numbers) const
{
    const Layer *table = layer(length);
    if (!scored() || !table)
        return m_base ? m_base->scores(length, numbers) : std::vector<std::uint8_t>();
    // The author's own words are in no table of scores: they come first.
    std::vector<std::uint8_t> found(numbers.size(), std::uint8_t(wordscores::order::Own));
    std::vector<std::uint32_t> baseNumbers;
    std::vector<std::size_t> at;
    const auto total = static_cast<std::uint32_t>(count(length));
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (numbers[i] >= total)
            continue;
        if (const Origin origin = originOf(*table, length, numbers[i]); !origin.added) {
            baseNumbers.push_back(origin.base);
            at.push_back(i);
        }
    }
    const std::vector<std::uint8_t> baseScores = m_base->scores(length, baseNumbers);
    for (std::size_t k = 0; k < baseScores.size() && k < at.size(); ++k)
        if (!std::binary_search(table->own.begin(), table->own.end(), baseNumbers[k]))
            found[at[k]] = baseScores[k];
    return found;
}

bool CombinedSource::baseNeverProposes(const QString &word) const
{
    const int length = static_cast<int>(word.size());
    if (!m_base || !inRange(length) || !m_base->scored())
        return false;
    const WordNumbers numbers = m_base->match(word, length);
    const std::vector<std::uint8_t> scores = m_base->scores(length, numbers);
    return !scores.empty() && std::all_of(scores.begin(), scores.end(), [](std::uint8_t s) { return s == wordscores::order::NeverProposed; });
}

} // namespace vorane
