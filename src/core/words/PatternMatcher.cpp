// Pattern search: the indexed search and the plain scans it must agree with.
#include "core/words/PatternMatcher.h"

#include "core/storage/DataControl.h"
#include "core/storage/Schema.h"

#include <algorithm>
#include <array>
#include <bit>
#include <numeric>
#include <optional>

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

namespace {

// A fixed position of a pattern: its 0-based place and its letter, 0 = a.
struct Fixed {
    int position;
    int letter;
};

// The pattern's fixed positions, in pattern order. Only the first `count` are set: in the
// short columns a whole search takes about 0.1 us, and zeroing this array and the walk's
// tests was a fifth of it.
struct FixedLetters {
    std::array<Fixed, schema::MaxWordLength> at;
    size_t count = 0;

    Fixed *begin() { return at.data(); }
    Fixed *end() { return at.data() + count; }
    const Fixed *begin() const { return at.data(); }
    const Fixed *end() const { return at.data() + count; }
    const Fixed &operator[](size_t i) const { return at[i]; }
};

// The pattern's fixed positions within the column, when every one is a letter a..z once
// case-folded and the column is of the pattern's length (3..20); none otherwise.
std::optional<FixedLetters> fixedLetters(const WordColumn &column, const QString &pattern, int length)
{
    if (length != column.length || length > schema::MaxWordLength)
        return std::nullopt;
    FixedLetters fixed;
    const int positions = std::min<int>(length, static_cast<int>(pattern.size()));
    const QChar *p = pattern.constData();
    for (int k = 0; k < positions; ++k) {
        if (p[k] == Open)
            continue;
        char16_t c = p[k].unicode();
        if (c >= u'A' && c <= u'Z')
            c += u'a' - u'A';
        else if (c < u'a' || c > u'z')
            c = p[k].toCaseFolded().unicode();
        if (c < u'a' || c > u'z')
            return std::nullopt;
        fixed.at[fixed.count++] = {k, c - u'a'};
    }
    return fixed;
}

// Every searchable word tested as text: the way for characters the index does not know.
template <class Numbers>
Numbers textScan(const WordColumn &column, const QString &pattern, int length, bool firstOnly)
{
    Numbers found;
    const auto n = static_cast<std::uint32_t>(column.searchable());
    for (std::uint32_t w = 0; w < n; ++w) {
        if (wordFits(column.word(static_cast<int>(w)), pattern, length)) {
            found.push_back(w);
            if (firstOnly)
                break;
        }
    }
    return found;
}

bool byteFits(const unsigned char *bytes, const FixedLetters &fixed)
{
    for (const Fixed &f : fixed)
        if ((bytes[f.position] | 0x20) != 'a' + f.letter)
            return false;
    return true;
}

// The found numbers are written here first, then copied out whole: no vector grows or
// zero-fills inside the loops.
std::uint32_t *scratch(size_t size)
{
    thread_local std::vector<std::uint32_t> buffer;
    if (buffer.size() < size)
        buffer.resize(size);
    return buffer.data();
}

// A letter the walk tests a word on: its bitset when it has one, else the word's byte.
struct Test {
    const std::uint64_t *bits;
    int position;
    unsigned char letter;
};

// Walks the rarest letter's list and keeps the words that pass every other test. Stops
// at the first word kept when `firstOnly`.
size_t walk(const WordColumn &column, const FixedLetters &fixed, std::uint32_t *out, bool firstOnly)
{
    const Fixed &rarest = fixed[0];
    const WordColumn::Posting &p = column.posting(rarest.position, rarest.letter);
    std::array<Test, 20> tests;
    size_t testCount = 0;
    for (size_t i = 1; i < fixed.count; ++i) {
        const WordColumn::Posting &other = column.posting(fixed[i].position, fixed[i].letter);
        tests[testCount++] = {other.bits < 0 ? nullptr
                                             : column.bitWords() + static_cast<size_t>(other.bits) * static_cast<size_t>(column.bitsetWords()),
                              fixed[i].position, static_cast<unsigned char>('a' + fixed[i].letter)};
    }
    const std::uint16_t *entries = column.entries() + p.first;
    const std::uint32_t *ends = column.runEnds(rarest.position, rarest.letter);
    size_t found = 0;
    std::uint32_t begin = 0;
    for (int r = 0; r < column.runs(); ++r) {
        const std::uint32_t base = static_cast<std::uint32_t>(r) << WordColumn::RunBits;
        for (std::uint32_t i = begin; i < ends[r]; ++i) {
            const std::uint32_t w = base + entries[i];
            bool fits = true;
            for (size_t t = 0; t < testCount && fits; ++t) {
                const Test &test = tests[t];
                fits = test.bits ? (test.bits[w >> 6] >> (w & 63)) & 1
                                 : (column.keys(static_cast<int>(w))[test.position] | 0x20) == test.letter;
            }
            out[found] = w;
            found += fits;
            if (fits && firstOnly)
                return found;
        }
        begin = ends[r];
    }
    return found;
}

// The AND of the letters' bitsets, every one of which exists.
size_t andBitsets(const WordColumn &column, const FixedLetters &fixed, std::uint32_t *out, bool firstOnly)
{
    const size_t words = static_cast<size_t>(column.bitsetWords());
    std::array<const std::uint64_t *, 20> sets{};
    for (size_t i = 0; i < fixed.count; ++i)
        sets[i] = column.bitWords() + static_cast<size_t>(column.posting(fixed[i].position, fixed[i].letter).bits) * words;
    size_t found = 0;
    const auto extract = [&](size_t i, std::uint64_t x) {
        while (x) {
            out[found++] = static_cast<std::uint32_t>(i * 64 + static_cast<size_t>(std::countr_zero(x)));
            x &= x - 1;
        }
    };
    const std::uint64_t *a = sets[0], *b = sets[1], *c = sets[2];
    if (fixed.count == 2) {
        for (size_t i = 0; i < words; ++i)
            if (const std::uint64_t x = a[i] & b[i]) {
                extract(i, x);
                if (firstOnly)
                    return found;
            }
    } else if (fixed.count == 3) {
        for (size_t i = 0; i < words; ++i)
            if (const std::uint64_t x = a[i] & b[i] & c[i]) {
                extract(i, x);
                if (firstOnly)
                    return found;
            }
    } else {
        for (size_t i = 0; i < words; ++i) {
            std::uint64_t x = a[i];
            for (size_t s = 1; s < fixed.count && x; ++s)
                x &= sets[s][i];
            if (x) {
                extract(i, x);
                if (firstOnly)
                    return found;
            }
        }
    }
    return found;
}

// A walk costs about this many 64-bit ANDs per word of the rarest list and letter tested.
constexpr std::uint64_t WalkCost = 3;

WordNumbers search(const WordColumn &column, const QString &pattern, int length, bool firstOnly)
{
    auto letters = fixedLetters(column, pattern, length);
    if (!letters)
        return textScan<WordNumbers>(column, pattern, length, firstOnly);
    FixedLetters &fixed = *letters;
    const auto n = static_cast<std::uint32_t>(column.searchable());
    if (fixed.count == 0) {
        WordNumbers all(firstOnly ? std::min<std::uint32_t>(n, 1) : n);
        std::iota(all.begin(), all.end(), 0u);
        return all;
    }
    const auto count = [&](const Fixed &f) { return column.posting(f.position, f.letter).count; };
    std::sort(fixed.begin(), fixed.end(), [&](const Fixed &a, const Fixed &b) { return count(a) < count(b); });
    const std::uint32_t rarest = count(fixed[0]);
    if (rarest == 0)
        return {};
    if (fixed.count == 1 && !firstOnly)
        return column.numbers(fixed[0].position, fixed[0].letter);
    std::uint32_t *out = scratch(rarest);
    const bool bitsets = column.posting(fixed[0].position, fixed[0].letter).bits >= 0;
    const std::uint64_t walkCost = std::uint64_t(rarest) * (fixed.count - 1) * WalkCost;
    const std::uint64_t andCost = std::uint64_t(column.bitsetWords()) * fixed.count;
    const size_t found = bitsets && fixed.count > 1 && andCost < walkCost ? andBitsets(column, fixed, out, firstOnly)
                                                                          : walk(column, fixed, out, firstOnly);
    WordNumbers result(found);
    std::copy_n(out, found, result.data());
    return result;
}

} // namespace

WordNumbers PatternMatch(const WordColumn &column, const QString &pattern, int length)
{
    return search(column, pattern, length, false);
}

bool anyFits(const WordColumn &column, const QString &pattern, int length)
{
    return !search(column, pattern, length, true).empty();
}

std::vector<std::uint32_t> plainScan(const WordColumn &column, const QString &pattern, int length)
{
    const auto letters = fixedLetters(column, pattern, length);
    if (!letters)
        return textScan<std::vector<std::uint32_t>>(column, pattern, length, false);
    std::vector<std::uint32_t> found;
    const auto n = static_cast<std::uint32_t>(column.searchable());
    for (std::uint32_t w = 0; w < n; ++w)
        if (byteFits(column.keys(static_cast<int>(w)), *letters))
            found.push_back(w);
    return found;
}

QStringList wordsAt(const WordColumn &column, std::span<const std::uint32_t> numbers)
{
    QStringList words;
    words.reserve(static_cast<qsizetype>(numbers.size()));
    for (std::uint32_t w : numbers)
        words << column.word(static_cast<int>(w));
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
