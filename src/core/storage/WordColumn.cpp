// A length column: its words in one block, and the index a search reads.
#include "core/storage/WordColumn.h"

#include "core/storage/Schema.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace vorane {

namespace {

// A letter bit set is kept where at least one word in BitsetShare holds the letter: below
// that, walking the letter's list is cheaper than going through a bitset of every word.
constexpr std::uint32_t BitsetShare = 128;

int foldedLetter(QChar c)
{
    const char16_t folded = c.toCaseFolded().unicode();
    return folded >= u'a' && folded <= u'z' ? folded - u'a' : -1;
}

} // namespace

WordColumn::WordColumn(int length, const QStringList &words)
    : length(length)
{
    for (const QString &word : words)
        append(word);
    buildIndex();
}

int WordColumn::searchable() const
{
    return std::min(m_count, schema::MaxScannedRecords);
}

unsigned char *WordColumn::newWord()
{
    const size_t at = static_cast<size_t>(m_count) * static_cast<size_t>(length);
    if (at + static_cast<size_t>(length) > m_text.capacity())
        m_text.grow(std::max<size_t>(2 * m_text.capacity(), 64 * 1024));
    return m_text.data() + at;
}

void WordColumn::append(const QString &word)
{
    unsigned char *bytes = newWord();
    bool plain = word.size() == length;
    for (int k = 0; plain && k < length; ++k) {
        const char16_t c = word[k].unicode();
        if (c > 0xff)
            plain = false;
        else
            bytes[k] = static_cast<unsigned char>(c);
    }
    if (!plain) {
        for (int k = 0; k < length; ++k) {
            const int letter = k < word.size() ? foldedLetter(word[k]) : -1;
            bytes[k] = letter < 0 ? 0 : static_cast<unsigned char>('a' + letter);
        }
        m_others.emplace_back(static_cast<std::uint32_t>(m_count), word);
    }
    ++m_count;
}

void WordColumn::appendUtf8(const char *utf8, int bytes)
{
    if (bytes == length) {
        unsigned char high = 0;
        for (int k = 0; k < bytes; ++k)
            high |= static_cast<unsigned char>(utf8[k]);
        if (!(high & 0x80)) {
            std::memcpy(newWord(), utf8, static_cast<size_t>(length));
            ++m_count;
            return;
        }
    }
    append(QString::fromUtf8(utf8, bytes));
}

QString WordColumn::word(int number) const
{
    if (number < 0 || number >= m_count)
        return {};
    if (!m_others.empty()) {
        const auto it = std::lower_bound(m_others.begin(), m_others.end(), static_cast<std::uint32_t>(number),
                                         [](const auto &entry, std::uint32_t n) { return entry.first < n; });
        if (it != m_others.end() && it->first == static_cast<std::uint32_t>(number))
            return it->second;
    }
    return QString::fromLatin1(reinterpret_cast<const char *>(keys(number)), length);
}

std::string WordColumn::utf8(int number) const
{
    if (number < 0 || number >= m_count)
        return {};
    const unsigned char *bytes = keys(number);
    const bool ascii = std::all_of(bytes, bytes + length, [](unsigned char b) { return b < 0x80; });
    if (!ascii || !m_others.empty())
        return word(number).toStdString();
    return std::string(reinterpret_cast<const char *>(bytes), static_cast<size_t>(length));
}

QStringList WordColumn::words() const
{
    QStringList all;
    all.reserve(m_count);
    for (int w = 0; w < m_count; ++w)
        all << word(w);
    return all;
}

void WordColumn::buildIndex()
{
    m_text.shrink(static_cast<size_t>(m_count) * static_cast<size_t>(length));
    m_others.shrink_to_fit();
    const int n = searchable();
    m_runs = std::max(1, (n + (1 << RunBits) - 1) >> RunBits);
    const size_t postings = static_cast<size_t>(length) * LetterCount;
    m_postings.assign(postings, {});
    m_runEnds.assign(postings * static_cast<size_t>(m_runs), 0);

    // Count each posting's words per run, then place the entries.
    for (int k = 0; k < length; ++k) {
        std::uint32_t *counts = m_runEnds.data() + static_cast<size_t>(k) * LetterCount * static_cast<size_t>(m_runs);
        const unsigned char *byte = m_text.data() + k;
        for (int w = 0; w < n; ++w, byte += length) {
            const unsigned letter = static_cast<unsigned>((*byte | 0x20) - 'a');
            if (letter < LetterCount)
                ++counts[letter * static_cast<unsigned>(m_runs) + static_cast<unsigned>(w >> RunBits)];
        }
    }
    std::uint32_t total = 0, bitsets = 0;
    for (size_t p = 0; p < postings; ++p) {
        Posting &posting = m_postings[p];
        posting.first = total;
        std::uint32_t *ends = m_runEnds.data() + p * static_cast<size_t>(m_runs);
        for (int r = 0; r < m_runs; ++r) {
            posting.count += ends[r];
            ends[r] = posting.count;
        }
        total += posting.count;
        if (posting.count > 0 && posting.count * BitsetShare >= static_cast<std::uint32_t>(n))
            posting.bits = static_cast<std::int32_t>(bitsets++);
    }
    const size_t setWords = static_cast<size_t>(bitsetWords());
    // One block for both: a large one comes in few pages.
    m_bitsAt = (static_cast<size_t>(total) * sizeof(std::uint16_t) + 7) / 8 * 8;
    const size_t indexBytes = m_bitsAt + static_cast<size_t>(bitsets) * setWords * sizeof(std::uint64_t);
    m_index.grow(std::max<size_t>(indexBytes, 1));
    auto *entries = reinterpret_cast<std::uint16_t *>(m_index.data());
    auto *bitWords = reinterpret_cast<std::uint64_t *>(m_index.data() + m_bitsAt);
    // The lists and bitsets, one position at a time: the words' letters at that place go
    // to the 26 lists of the position, each written in order, and to their bitsets 64
    // words at a time.
    const unsigned char *text = m_text.data();
    for (int k = 0; k < length; ++k) {
        std::array<std::uint16_t *, LetterCount> next;
        std::array<std::uint64_t *, LetterCount> bits;
        for (int letter = 0; letter < LetterCount; ++letter) {
            const Posting &at = posting(k, letter);
            next[static_cast<size_t>(letter)] = entries + at.first;
            bits[static_cast<size_t>(letter)] = at.bits < 0 ? nullptr : bitWords + static_cast<size_t>(at.bits) * setWords;
        }
        const unsigned char *byte = text + k;
        for (int first = 0; first < n; first += 64) {
            std::array<std::uint64_t, LetterCount> masks{};
            const int last = std::min(n, first + 64);
            for (int w = first; w < last; ++w, byte += length) {
                const unsigned letter = static_cast<unsigned>((*byte | 0x20) - 'a');
                if (letter < LetterCount) {
                    *next[letter]++ = static_cast<std::uint16_t>(w & 0xffff);
                    masks[letter] |= std::uint64_t(1) << (w & 63);
                }
            }
            for (size_t letter = 0; letter < LetterCount; ++letter)
                if (bits[letter])
                    bits[letter][first >> 6] = masks[letter];
        }
    }
    m_index.shrink(std::max<size_t>(indexBytes, 1));
}

namespace {

// Word numbers from 16-bit entries within a run: sixteen at a time where the processor
// has AVX2, eight with SSE2.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) void widenAvx2(const std::uint16_t *from, size_t count, std::uint32_t base, std::uint32_t *to)
{
    const __m256i add = _mm256_set1_epi32(static_cast<int>(base));
    size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m256i a = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(from + i)));
        const __m256i b = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(from + i + 8)));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(to + i), _mm256_add_epi32(a, add));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(to + i + 8), _mm256_add_epi32(b, add));
    }
    for (; i < count; ++i)
        to[i] = base + from[i];
}
#endif

void widen(const std::uint16_t *from, size_t count, std::uint32_t base, std::uint32_t *to)
{
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) {
        widenAvx2(from, count, base, to);
        return;
    }
#endif
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i add = _mm_set1_epi32(static_cast<int>(base));
    for (; i + 8 <= count; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + i));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to + i), _mm_add_epi32(_mm_unpacklo_epi16(v, zero), add));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to + i + 4), _mm_add_epi32(_mm_unpackhi_epi16(v, zero), add));
    }
#endif
    for (; i < count; ++i)
        to[i] = base + from[i];
}

} // namespace

WordNumbers WordColumn::numbers(int position, int letter) const
{
    if (position < 0 || position >= length || letter < 0 || letter >= LetterCount || m_postings.empty())
        return {};
    const Posting &p = posting(position, letter);
    WordNumbers out(p.count); // unset: the runs below write every number once
    const std::uint16_t *entry = entries() + p.first;
    const std::uint32_t *ends = runEnds(position, letter);
    std::uint32_t begin = 0;
    for (int r = 0; r < m_runs; ++r) {
        widen(entry + begin, ends[r] - begin, static_cast<std::uint32_t>(r) << RunBits, out.data() + begin);
        begin = ends[r];
    }
    return out;
}

size_t WordColumn::memoryBytes() const
{
    size_t bytes = m_text.capacity() + m_others.capacity() * sizeof(m_others[0])
                   + m_postings.capacity() * sizeof(Posting) + m_index.capacity()
                   + m_runEnds.capacity() * sizeof(std::uint32_t);
    for (const auto &other : m_others)
        bytes += static_cast<size_t>(other.second.capacity()) * sizeof(QChar);
    return bytes;
}

} // namespace vorane
