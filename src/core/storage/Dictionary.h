// The dictionary file: table Abcd, one column of words per length 3 to 20.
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
//
// One dictionary serves the whole process: DictionaryStore loads it on a worker thread
// and keeps it for as long as the file is unchanged. The file is opened read-only:
// nothing is ever written into it.
#pragma once

#include "core/storage/Status.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

namespace vorane {

// Memory taken from the system in whole pages, set up in one call when it is taken or
// grown rather than page by page as it is first written: each first write to a page is a
// fault into the system, and a load writes thousands of pages (in a virtual machine a
// fault costs more than the copy it serves). New bytes read as zero.
class PageBlock {
public:
    PageBlock() = default;
    PageBlock(PageBlock &&other) noexcept;
    PageBlock &operator=(PageBlock &&other) noexcept;
    ~PageBlock();

    unsigned char *data() const { return m_data; }
    size_t capacity() const { return m_capacity; }
    // Holds at least `bytes`, keeping what it held; throws std::bad_alloc.
    void grow(size_t bytes);
    // Gives back the whole pages past `bytes`.
    void shrink(size_t bytes);

private:
    unsigned char *m_data = nullptr;
    size_t m_capacity = 0;
};

// An allocator that leaves the room it makes unset where std::allocator would zero it:
// a list of word numbers is sized once, then every number is written, and a zero fill
// before would double the writes of a copy that is most of a search's time.
template <class T>
struct UnsetAllocator {
    using value_type = T;
    UnsetAllocator() = default;
    template <class U>
    UnsetAllocator(const UnsetAllocator<U> &) noexcept {}
    T *allocate(size_t n) { return std::allocator<T>().allocate(n); }
    void deallocate(T *p, size_t n) noexcept { std::allocator<T>().deallocate(p, n); }
    template <class U>
    void construct(U *p) noexcept { ::new (static_cast<void *>(p)) U; }
    template <class U, class... Args>
    void construct(U *p, Args &&...args) { ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...); }
    template <class U>
    bool operator==(const UnsetAllocator<U> &) const noexcept { return true; }
};

// Numbers of words in a column, as searches and word lists hold them.
using WordNumbers = std::vector<std::uint32_t, UnsetAllocator<std::uint32_t>>;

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

// What a file looked like when it was read: a changed file is read again.
struct FileStamp {
    bool exists = false;
    QDateTime modified;
    qint64 size = -1;

    static FileStamp of(const QString &path);
    bool operator==(const FileStamp &) const = default;
};

class Dictionary {
public:
    static constexpr const char *FileName = "crucidic.don";

    // Opens and loads a dictionary, or gives the copy already loaded while the file is
    // unchanged; on failure returns null and says why in status. Any thread.
    static std::shared_ptr<const Dictionary> open(const QString &path, Status *status);
    // Same, but always reads the file.
    static std::shared_ptr<const Dictionary> load(const QString &path, Status *status);

    // Column of words of the given length; an empty column outside 3..20.
    const WordColumn &column(int length) const;
    const QString &path() const { return m_path; }
    const FileStamp &stamp() const { return m_stamp; }
    int wordCount() const;
    size_t memoryBytes() const;

private:
    QString m_path;
    FileStamp m_stamp;
    std::array<WordColumn, 21> m_columns;
};

// The one dictionary of the process, loaded on a worker thread: the window thread never
// waits for the file. It is kept while the file is unchanged, whoever holds it.
class DictionaryStore : public QObject {
    Q_OBJECT
public:
    enum class State { Ready, Loading, Failed };

    static DictionaryStore &instance();
    ~DictionaryStore() override;

    // Where the dictionary at `path` stands, starting its load when it is not loaded or
    // the file changed since: Ready (dictionary() is the file as it is), Loading
    // (loaded() comes when the load ends) or Failed (status() says why; the file has not
    // changed since it was tried).
    State state(const QString &path);
    std::shared_ptr<const Dictionary> dictionary() const { return m_dictionary; }
    const Status &status() const { return m_status; }

    // Waits for the running load and hands it over (benchmarks, tests, leaving).
    void wait();
    // Tests: a load runs at once on the asking thread.
    static void setInline(bool loadInline);

signals:
    void loaded();

private:
    DictionaryStore() = default;
    void startLoad(const QString &path, const FileStamp &stamp);
    void collect();

    QString m_path;          // the file of the result below, or of the running load
    QString m_wanted;        // the file asked for last
    FileStamp m_stamp;
    bool m_loading = false;
    std::shared_ptr<const Dictionary> m_dictionary;
    Status m_status;

    std::thread m_worker;
    std::mutex m_mutex; // guards the worker's result
    bool m_done = false;
    std::shared_ptr<const Dictionary> m_result;
    Status m_resultStatus;
};

} // namespace vorane
