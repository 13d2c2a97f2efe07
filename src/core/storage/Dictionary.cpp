// Loading, checking and sharing the dictionary file.
#include "core/storage/Dictionary.h"

#include "core/storage/Connection.h"
#include "core/storage/FileProblems.h"
#include "core/storage/GridFile.h"
#include "core/storage/Schema.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QFile>
#include <QScopeGuard>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sqlite3.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace vorane {

// ---- Pages ----------------------------------------------------------------------------

namespace {

size_t pageSize()
{
#if defined(__linux__)
    static const size_t size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return size;
#else
    return 4096;
#endif
}

size_t wholePages(size_t bytes)
{
    const size_t page = pageSize();
    return (bytes + page - 1) / page * page;
}

} // namespace

PageBlock::PageBlock(PageBlock &&other) noexcept
    : m_data(std::exchange(other.m_data, nullptr))
    , m_capacity(std::exchange(other.m_capacity, 0))
{
}

PageBlock &PageBlock::operator=(PageBlock &&other) noexcept
{
    if (this != &other) {
        PageBlock gone(std::move(*this));
        m_data = std::exchange(other.m_data, nullptr);
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}

PageBlock::~PageBlock()
{
#if defined(VORANE_SANITIZE)
    std::free(m_data);
#elif defined(__linux__)
    if (m_data)
        munmap(m_data, m_capacity);
#else
    std::free(m_data);
#endif
}

#if defined(__linux__)
namespace {

constexpr size_t HugePage = size_t(2) << 20;

// A block of at least 2 MB in huge pages where the system offers them (a few faults for
// megabytes), its pages set up at once; null when the system refuses the memory.
void *hugeBlock(size_t capacity)
{
    void *raw = mmap(nullptr, capacity + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + HugePage - 1) & ~std::uintptr_t(HugePage - 1);
    if (aligned > start)
        munmap(raw, aligned - start);
    if (const size_t tail = start + capacity + HugePage - (aligned + capacity))
        munmap(reinterpret_cast<void *>(aligned + capacity), tail);
    void *block = reinterpret_cast<void *>(aligned);
    madvise(block, capacity, MADV_HUGEPAGE);
    madvise(block, capacity, MADV_POPULATE_WRITE);
    return block;
}

} // namespace
#endif

void PageBlock::grow(size_t bytes)
{
    if (bytes <= m_capacity)
        return;
#if defined(VORANE_SANITIZE)
    // Checked builds hold exactly the bytes asked, from the plain allocator: a read past
    // the end of a column or of its index is then seen by the address checker, where whole
    // pages would hide it.
    void *grown = std::realloc(m_data, bytes);
    if (!grown)
        throw std::bad_alloc();
    std::memset(static_cast<unsigned char *>(grown) + m_capacity, 0, bytes - m_capacity);
    m_data = static_cast<unsigned char *>(grown);
    m_capacity = bytes;
    return;
#endif
#if defined(__linux__)
    if (bytes >= HugePage / 2) {
        const size_t capacity = (bytes + HugePage - 1) / HugePage * HugePage;
        void *data = hugeBlock(capacity);
        if (!data)
            throw std::bad_alloc();
        if (m_data) {
            std::memcpy(data, m_data, m_capacity);
            munmap(m_data, m_capacity);
        }
        m_data = static_cast<unsigned char *>(data);
        m_capacity = capacity;
        return;
    }
#endif
    const size_t capacity = wholePages(bytes);
#if defined(__linux__)
    void *data = m_data ? mremap(m_data, m_capacity, capacity, MREMAP_MAYMOVE)
                        : mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (data == MAP_FAILED)
        throw std::bad_alloc();
    // The pages a move added are set up at once too; an older system leaves them to faults.
    if (m_data)
        madvise(static_cast<unsigned char *>(data) + m_capacity, capacity - m_capacity, MADV_POPULATE_WRITE);
#else
    void *data = std::realloc(m_data, capacity);
    if (!data)
        throw std::bad_alloc();
    std::memset(static_cast<unsigned char *>(data) + m_capacity, 0, capacity - m_capacity);
#endif
    m_data = static_cast<unsigned char *>(data);
    m_capacity = capacity;
}

void PageBlock::shrink(size_t bytes)
{
#if defined(VORANE_SANITIZE)
    // To the byte, as it grew.
    if (bytes >= m_capacity)
        return;
    if (bytes == 0) {
        PageBlock gone(std::move(*this));
        return;
    }
    if (void *data = std::realloc(m_data, bytes)) {
        m_data = static_cast<unsigned char *>(data);
        m_capacity = bytes;
    }
    return;
#endif
    const size_t capacity = wholePages(bytes);
    if (capacity >= m_capacity)
        return;
    if (capacity == 0) {
        PageBlock gone(std::move(*this));
        return;
    }
#if defined(__linux__)
    // Shrinking leaves the pages kept where they are.
    if (mremap(m_data, m_capacity, capacity, 0) == MAP_FAILED)
        return;
#else
    if (void *data = std::realloc(m_data, capacity))
        m_data = static_cast<unsigned char *>(data);
    else
        return;
#endif
    m_capacity = capacity;
}

// ---- A column --------------------------------------------------------------------------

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

// ---- The file --------------------------------------------------------------------------

FileStamp FileStamp::of(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return {true, info.lastModified(), info.size()};
}

namespace {

struct CacheEntry {
    std::shared_ptr<const Dictionary> dictionary;
};

std::mutex &cacheMutex()
{
    static std::mutex mutex;
    return mutex;
}

QHash<QString, std::shared_ptr<const Dictionary>> &cache()
{
    static QHash<QString, std::shared_ptr<const Dictionary>> entries;
    return entries;
}

// The file's bytes, copied while a read transaction keeps writers out, so that SQLite
// reads them from memory in one go rather than one page at a time from the disk. Empty
// (the file is read through SQLite's file instead) when the file is not a plain
// rollback-journal database or too large to copy; a file cut short while it is copied
// gives fewer bytes, which SQLite then reports as a damaged database.
PageBlock copyFile(const QString &path, sqlite3_int64 *bytes)
{
    constexpr qint64 MostCopied = qint64(1) << 30;
    PageBlock copy;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return copy;
    const qint64 size = file.size();
    char header[20];
    if (size < 100 || size > MostCopied || file.read(header, sizeof header) != qint64(sizeof header)
        || std::memcmp(header, "SQLite format 3", 16) != 0 || header[18] != 1 || header[19] != 1 || !file.seek(0))
        return copy;
    try {
        copy.grow(static_cast<size_t>(size));
    } catch (const std::bad_alloc &) {
        return copy;
    }
    qint64 got = 0;
    while (got < size) {
        const qint64 read = file.read(reinterpret_cast<char *>(copy.data()) + got, size - got);
        if (read <= 0)
            break;
        got += read;
    }
    *bytes = got;
    return copy;
}

Status readFailure(const QString &path, sqlite3 *db)
{
    // Said in French from SQLite's result code, never in the engine's own English words.
    const int code = db ? sqlite3_extended_errcode(db) : SQLITE_CANTOPEN;
    return Status::failure(ErrorCode::SqlFailure, QStringLiteral("Lecture du dictionnaire « %1 » : %2")
                                                      .arg(path, fileproblems::reasonText(fileproblems::fromSqliteCode(code))));
}

// One thread uses a connection: SQLite's locking of every call is not needed.
constexpr int ReaderFlags = SQLITE_OPEN_NOMUTEX;

// A connection to the file's copy in memory.
sqlite3 *openCopy(const QString &path, const PageBlock &copy, sqlite3_int64 bytes, Status *status)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | ReaderFlags, nullptr) != SQLITE_OK
        || sqlite3_deserialize(db, "main", copy.data(), bytes, bytes, SQLITE_DESERIALIZE_READONLY) != SQLITE_OK) {
        *status = readFailure(path, db);
        return db;
    }
    // SQLite then takes its pages where they lie in the copy instead of copying each one again.
    const QByteArray pointTo = "PRAGMA mmap_size = " + QByteArray::number(bytes);
    sqlite3_exec(db, pointTo.constData(), nullptr, nullptr, nullptr);
    return db;
}

// Reads every column in stored order, then indexes it. Plain words go from SQLite's bytes
// straight into the columns; once a column has ended, the rows that follow are read
// without it.
Status readWords(const QString &path, sqlite3 *db, std::array<WordColumn, 21> &columns)
{
    std::vector<int> open; // the lengths whose column has not ended
    for (int n = schema::MinWordLength; n <= schema::MaxWordLength; ++n) {
        columns[n].length = n;
        open.push_back(n);
    }
    sqlite3_int64 after = 0; // rowid of the last row read
    bool first = true;
    while (!open.empty()) {
        QStringList names;
        for (int n : open)
            names << schema::quoted(schema::lengthColumn(n));
        const QByteArray sql = QStringLiteral("SELECT rowid, %1 FROM %2 %3 ORDER BY rowid")
                                   .arg(names.join(QStringLiteral(", ")), schema::quoted(schema::Abcd),
                                        first ? QString() : QStringLiteral("WHERE rowid > ?1"))
                                   .toUtf8();
        sqlite3_stmt *statement = nullptr;
        const auto finalize = qScopeGuard([&] { sqlite3_finalize(statement); });
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) != SQLITE_OK)
            return readFailure(path, db);
        if (!first)
            sqlite3_bind_int64(statement, 1, after);
        first = false;
        const int count = static_cast<int>(open.size());
        bool ended = false;
        int step = SQLITE_ROW;
        while (!ended && (step = sqlite3_step(statement)) == SQLITE_ROW) {
            after = sqlite3_column_int64(statement, 0);
            for (int i = 0; i < count; ++i) {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, i + 1));
                const int size = sqlite3_column_bytes(statement, i + 1);
                if (!text || size == 0) {
                    open[static_cast<size_t>(i)] = 0;
                    ended = true;
                } else {
                    columns[open[static_cast<size_t>(i)]].appendUtf8(text, size);
                }
            }
        }
        if (!ended) {
            if (step != SQLITE_DONE)
                return readFailure(path, db);
            break; // the end of the table
        }
        open.erase(std::remove(open.begin(), open.end(), 0), open.end());
    }
    for (int n = schema::MinWordLength; n <= schema::MaxWordLength; ++n)
        columns[n].buildIndex();
    return Status::success();
}

// Reads and indexes every column, from a copy of the file in memory when it can be had.
// One thread: a second one reading half the lengths took a processor from the window
// thread while a window opened, for a load no shorter on a busy machine.
Status readColumns(const QString &path, std::array<WordColumn, 21> &columns)
{
    PageBlock copy; // outlives the connection reading it
    sqlite3 *file = nullptr;
    sqlite3 *memory = nullptr;
    const auto close = qScopeGuard([&] {
        sqlite3_close(memory);
        sqlite3_close(file);
    });
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &file, SQLITE_OPEN_READONLY | ReaderFlags, nullptr) != SQLITE_OK)
        return readFailure(path, file);
    sqlite3_busy_timeout(file, Connection::BusyTimeoutMs);
    // The read transaction holds the file still while it is copied or read.
    if (sqlite3_exec(file, "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr) != SQLITE_OK)
        return readFailure(path, file);
    sqlite3_int64 bytes = 0;
    copy = copyFile(path, &bytes);
    sqlite3 *db = file;
    if (copy.data()) {
        sqlite3_exec(file, "COMMIT", nullptr, nullptr, nullptr);
        Status opened;
        memory = openCopy(path, copy, bytes, &opened);
        if (!opened)
            return opened;
        db = memory;
    }
    try {
        return readWords(path, db, columns);
    } catch (const std::bad_alloc &) {
        return Status::failure(ErrorCode::SqlFailure, QStringLiteral("Lecture du dictionnaire « %1 » : mémoire insuffisante").arg(path));
    }
}

} // namespace

std::shared_ptr<const Dictionary> Dictionary::load(const QString &path, Status *status)
{
    Status ignored;
    Status &result = status ? *status : ignored;
    const FileStamp stamp = FileStamp::of(path);
    auto dictionary = std::make_shared<Dictionary>();
    {
        Connection connection;
        result = connection.open(path, Connection::Mode::ReadOnly);
        if (!result)
            return nullptr;
        result = gridfile::checkTables(connection, {schema::Abcd});
        if (!result)
            return nullptr;
        dictionary->m_path = path;
        dictionary->m_stamp = stamp;
        result = readColumns(path, dictionary->m_columns);
        if (!result)
            return nullptr;
    }
#if defined(__GLIBC__)
    // What the reading let go of goes back to the system rather than staying in the heap.
    malloc_trim(0);
#endif
    return dictionary;
}

std::shared_ptr<const Dictionary> Dictionary::open(const QString &path, Status *status)
{
    const QString key = QFileInfo(path).absoluteFilePath();
    {
        std::lock_guard lock(cacheMutex());
        if (auto it = cache().find(key); it != cache().end()) {
            if ((*it)->stamp() == FileStamp::of(path)) {
                if (status)
                    *status = Status::success();
                return *it;
            }
            cache().erase(it); // changed: the next holder gets the new file
        }
    }
    auto loaded = load(path, status);
    if (loaded) {
        std::lock_guard lock(cacheMutex());
        cache().insert(key, loaded);
    }
    return loaded;
}

const WordColumn &Dictionary::column(int length) const
{
    static const WordColumn empty;
    if (length < schema::MinWordLength || length > schema::MaxWordLength)
        return empty;
    return m_columns[length];
}

int Dictionary::wordCount() const
{
    int total = 0;
    for (const WordColumn &c : m_columns)
        total += c.size();
    return total;
}

size_t Dictionary::memoryBytes() const
{
    size_t total = sizeof(Dictionary);
    for (const WordColumn &c : m_columns)
        total += c.memoryBytes();
    return total;
}

// ---- The process's dictionary ----------------------------------------------------------

namespace {
bool &inlineLoads()
{
    static bool value = false;
    return value;
}
} // namespace

DictionaryStore &DictionaryStore::instance()
{
    static DictionaryStore store;
    return store;
}

DictionaryStore::~DictionaryStore()
{
    if (m_worker.joinable())
        m_worker.join();
}

void DictionaryStore::setInline(bool loadInline)
{
    inlineLoads() = loadInline;
}

DictionaryStore::State DictionaryStore::state(const QString &path)
{
    if (m_loading) {
        // Whatever the running load brings, the file asked for now is checked when it ends.
        m_wanted = path;
        return State::Loading;
    }
    const FileStamp stamp = FileStamp::of(path);
    if (path != m_path || stamp != m_stamp || (!m_dictionary && m_status))
        startLoad(path, stamp);
    if (m_loading)
        return State::Loading;
    return m_dictionary ? State::Ready : State::Failed;
}

void DictionaryStore::startLoad(const QString &path, const FileStamp &stamp)
{
    m_path = path;
    m_wanted = path;
    m_stamp = stamp;
    if (inlineLoads()) {
        m_dictionary = Dictionary::open(path, &m_status);
        return;
    }
    m_loading = true;
    if (m_worker.joinable())
        m_worker.join();
    {
        std::lock_guard lock(m_mutex);
        m_done = false;
    }
    m_worker = std::thread([this, path] {
        Status status;
        auto dictionary = Dictionary::open(path, &status);
        {
            std::lock_guard lock(m_mutex);
            m_result = std::move(dictionary);
            m_resultStatus = status;
            m_done = true;
        }
        QMetaObject::invokeMethod(this, &DictionaryStore::collect, Qt::QueuedConnection);
    });
}

void DictionaryStore::collect()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_done || !m_loading)
            return;
        m_done = false;
        m_dictionary = std::move(m_result);
        m_status = m_resultStatus;
    }
    if (m_worker.joinable())
        m_worker.join();
    m_loading = false;
    // The file changed while it was read, or another one was asked for: it is read in turn.
    if (m_wanted != m_path || FileStamp::of(m_path) != m_stamp) {
        if (state(m_wanted) == State::Loading)
            return;
    }
    emit loaded();
}

void DictionaryStore::wait()
{
    while (m_loading) {
        if (m_worker.joinable())
            m_worker.join();
        collect();
    }
}

} // namespace vorane
