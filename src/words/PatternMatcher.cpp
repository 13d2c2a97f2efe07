// Pattern search: the indexed search and the plain scans it must agree with.
#include "words/PatternMatcher.h"

#include "storage/DataControl.h"
#include "storage/Schema.h"

#include <algorithm>

namespace vorane {

QString countCaption(qsizetype n)
{
    return QString::number(n) + (n < 2 ? QStringLiteral(" mot") : QStringLiteral(" mots"));
}

namespace {

bool sameLetter(QChar a, QChar b)
{
    return a == b || a.toCaseFolded() == b.toCaseFolded();
}

const QChar Open = QLatin1Char('_');

} // namespace

bool wordFits(const QString &word, const QString &pattern, int length)
{
    for (int k = length; k >= 1; --k) {
        if (k > pattern.size())
            continue;
        const QChar p = pattern[k - 1];
        if (p == Open)
            continue;
        if (k > word.size() || !sameLetter(word[k - 1], p))
            return false;
    }
    return true;
}

std::vector<std::uint32_t> plainScan(const WordColumn &column, const QString &pattern, int length)
{
    std::vector<std::uint32_t> found;
    const auto n = static_cast<std::uint32_t>(column.words.size());
    for (std::uint32_t w = 0; w < n; ++w)
        if (wordFits(column.words[w], pattern, length))
            found.push_back(w);
    return found;
}

namespace {

// The first entry of [first, last) not below value. Steps of doubling length from the
// start, then a binary search in the last step: about log(distance) comparisons, so a
// short list walked against a long one skips the long list's gaps cheaply.
const std::uint32_t *gallopTo(const std::uint32_t *first, const std::uint32_t *last, std::uint32_t value)
{
    std::ptrdiff_t step = 1;
    while (last - first > step && first[step] < value) {
        first += step;
        step *= 2;
    }
    return std::lower_bound(first, last - first > step ? first + step + 1 : last, value);
}

// Writes the entries of [a, aEnd) that are also in `other` (both ascending) to `out`, and
// returns the end of what it wrote. `out` may be `a` itself: it never runs ahead of `a`.
// Lists of close sizes are merged step by step; a much longer one is galloped through.
std::uint32_t *intersect(const std::uint32_t *a, const std::uint32_t *aEnd, const std::vector<std::uint32_t> &other,
                         std::uint32_t *out)
{
    const std::uint32_t *b = other.data();
    const std::uint32_t *bEnd = b + other.size();
    const bool gallop = other.size() > 8 * static_cast<size_t>(aEnd - a);
    for (; a != aEnd && b != bEnd; ++a) {
        if (gallop) {
            b = gallopTo(b, bEnd, *a);
        } else {
            while (b != bEnd && *b < *a)
                ++b;
        }
        if (b != bEnd && *b == *a)
            *out++ = *a;
    }
    return out;
}

} // namespace

std::vector<std::uint32_t> PatternMatch(const WordColumn &column, const QString &pattern, int length)
{
    std::vector<const std::vector<std::uint32_t> *> lists;
    const int positions = std::min<int>(length, pattern.size());
    for (int k = 0; k < positions; ++k) {
        const QChar p = pattern[k];
        if (p == Open)
            continue;
        const char16_t folded = p.toCaseFolded().unicode();
        // The index knows only the letters a..z (once case-folded), up to the column's length.
        if (folded < u'a' || folded > u'z' || k >= static_cast<int>(column.positions.size()))
            return plainScan(column, pattern, length);
        lists.push_back(&column.positions[k][folded - u'a']);
    }
    if (lists.empty()) {
        std::vector<std::uint32_t> all(column.words.size());
        for (std::uint32_t w = 0; w < all.size(); ++w)
            all[w] = w;
        return all;
    }
    std::sort(lists.begin(), lists.end(), [](auto *a, auto *b) { return a->size() < b->size(); });
    if (lists.size() == 1)
        return *lists.front();
    // The two shortest lists make the first result; each further list can only shorten it.
    const std::vector<std::uint32_t> &shortest = *lists.front();
    std::vector<std::uint32_t> found(shortest.size());
    std::uint32_t *end = intersect(shortest.data(), shortest.data() + shortest.size(), *lists[1], found.data());
    for (size_t i = 2; i < lists.size() && end != found.data(); ++i)
        end = intersect(found.data(), end, *lists[i], found.data());
    found.resize(static_cast<size_t>(end - found.data()));
    return found;
}

QStringList wordsAt(const WordColumn &column, const std::vector<std::uint32_t> &numbers)
{
    QStringList words;
    words.reserve(static_cast<qsizetype>(numbers.size()));
    for (std::uint32_t w : numbers)
        words << column.words[w];
    return words;
}

QStringList DictionaryScan(DataControl &abcd, const QString &pattern, int length)
{
    QStringList found;
    const QString field = schema::lengthColumn(length);
    for (int record = 1; record <= schema::MaxScannedRecords; ++record) {
        const QString word = abcd.value(field);
        if (word.isEmpty() || abcd.eof())
            break;
        if (wordFits(word, pattern, length))
            found << word;
        if (!abcd.moveNext())
            break;
    }
    abcd.moveFirst();
    return found;
}

} // namespace vorane
