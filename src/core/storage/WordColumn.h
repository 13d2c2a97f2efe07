// One length column of the dictionary: its words and their search index.
//
// How it works: a column's list runs from the first record down to its first empty
// value or the end of the table. The whole list is kept (the Dico window shows it all);
// a search reaches only its first 200000 words, and only those are indexed.
//
// A column of length L keeps its words as bytes in one block, L bytes a word: a word of
// exactly L characters of Latin-1 is stored as its characters; any other word (another
// length, a character beyond Latin-1) is kept whole beside the block, and its L bytes in
// the block hold what a search compares: at each position the letter a..z the character
// folds to, or 0. So a byte b matches the letter x (a..z) exactly when (b | 0x20) == x.
//
// The index, for each position and letter: the numbers of the words holding that letter
// there, as 16-bit offsets within runs of 65536 words; and for the letters common enough
// at a position, a bitset of the words as well (see words/PatternMatcher.h).
#pragma once

#include "core/storage/PageMemory.h"
#include "core/words/WordNumbers.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vorane {

class WordColumn {
public:
    int length = 0;

    WordColumn() = default;
    // A column of the given words, stored and indexed.
    WordColumn(int length, const QStringList &words);

    // Every word of the column, in stored order.
    int size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    // The words a search reaches: the first 200000.
    int searchable() const;
    QString word(int number) const;
    // The same word as UTF-8 bytes (word(number).toStdString()), without a QString for a
    // plain word of the block.
    std::string utf8(int number) const;
    QStringList words() const;

    // The `length` bytes a search compares for a word (see above).
    const unsigned char *keys(int number) const { return m_text.data() + static_cast<size_t>(number) * length; }

    // One position and letter of the index.
    struct Posting {
        std::uint32_t count = 0; // words holding the letter there
        std::uint32_t first = 0; // their first entry in entries()
        std::int32_t bits = -1;  // their bitset in bitWords(), or -1
    };
    static constexpr int LetterCount = 26;
    static constexpr int RunBits = 16; // entries are offsets within runs of 65536 words
    const Posting &posting(int position, int letter) const { return m_postings[static_cast<size_t>(position * LetterCount + letter)]; }
    const std::uint16_t *entries() const { return reinterpret_cast<const std::uint16_t *>(m_index.data()); }
    // Where each run's entries of a posting end, counted from its first entry.
    const std::uint32_t *runEnds(int position, int letter) const
    {
        return m_runEnds.data() + static_cast<size_t>(position * LetterCount + letter) * static_cast<size_t>(m_runs);
    }
    int runs() const { return m_runs; }
    const std::uint64_t *bitWords() const { return reinterpret_cast<const std::uint64_t *>(m_index.data() + m_bitsAt); }
    // 64-bit words of a bitset: one bit per searchable word.
    int bitsetWords() const { return (searchable() + 63) / 64; }
    // The numbers of the words holding a letter (0 = a) at a position (0-based), ascending.
    WordNumbers numbers(int position, int letter) const;

    // Building: words are added in stored order, then the index is built once.
    void append(const QString &word);
    void appendUtf8(const char *utf8, int bytes);
    void buildIndex();
    // Bytes held by the words and the index.
    size_t memoryBytes() const;

private:
    int m_count = 0;
    unsigned char *newWord(); // room for one more word's bytes at the end of the block
    PageBlock m_text;         // m_count words of `length` bytes
    std::vector<std::pair<std::uint32_t, QString>> m_others; // words not stored in the block, by number
    std::vector<Posting> m_postings;
    PageBlock m_index;    // the 16-bit entries, then the bitsets' 64-bit words
    size_t m_bitsAt = 0;  // where the bitsets start in m_index
    std::vector<std::uint32_t> m_runEnds;
    int m_runs = 0;
};

} // namespace vorane
