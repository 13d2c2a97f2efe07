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

// Keeps the entries of `into` that are also in `other` (both ascending).
void intersect(std::vector<std::uint32_t> &into, const std::vector<std::uint32_t> &other)
{
    auto out = into.begin();
    auto b = other.begin();
    for (auto a = into.begin(); a != into.end(); ++a) {
        b = std::lower_bound(b, other.end(), *a);
        if (b == other.end())
            break;
        if (*b == *a)
            *out++ = *a;
    }
    into.erase(out, into.end());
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
    std::vector<std::uint32_t> found(*lists.front());
    for (size_t i = 1; i < lists.size() && !found.empty(); ++i)
        intersect(found, *lists[i]);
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
