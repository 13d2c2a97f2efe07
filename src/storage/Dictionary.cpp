// Loading, checking and sharing the dictionary file.
#include "storage/Dictionary.h"

#include "storage/Connection.h"
#include "storage/GridFile.h"
#include "storage/Schema.h"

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

namespace vorane {

// ---- A column --------------------------------------------------------------------------

namespace {

// A letter bit set is kept where at least one word in BitsetShare holds the letter: below
// that, walking the letter's list is cheaper than going through a bitset of every word.
constexpr std::uint32_t BitsetShare = 128;

// Folds case before testing, so 'A' and 'a' both give 0 and 'Z' gives 25; anything whose folded
// form lies outside a..z, accented letters included, gives -1.
int foldedLetter(QChar c)
{
    const char16_t folded = c.toCaseFolded().unicode();
    return folded >= u'a' && folded <= u'z' ? folded - u'a' : -1;
}

} // namespace

// Every word is appended in order, and the index is built only after the last one, because
// buildIndex sizes its tables from the final count.
WordColumn::WordColumn(int length, const QStringList &words)
    : length(length)
{
    for (const QString &word : words)
        append(word);
    buildIndex();
}

int WordColumn::searchable() const
{
    // Only the first MaxScannedRecords words are indexed and searched; words past that stay stored
    // and can still be read back by word().
    return std::min(m_count, schema::MaxScannedRecords);
}

// Each word takes exactly length bytes in m_text. A word of the right size whose characters all
// fit in one byte is stored as is, with its case kept. Any other word is stored as its folded
// letters, with 0 for other characters and missing places, and its real text goes to m_others
// under its number: "ŒUF" in the 3 column is stored as {0,'u','f'}. Numbers only grow, so m_others
// stays sorted for word().
void WordColumn::append(const QString &word)
{
    const size_t at = m_text.size();
    m_text.resize(at + static_cast<size_t>(length));
    unsigned char *bytes = m_text.data() + at;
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

void WordColumn::Free::operator()(void *block) const
{
    std::free(block);
}

void WordColumn::appendUtf8(const char *utf8, int bytes)
{
    // When the UTF-8 byte count equals the column length and no byte has its high bit set, the
    // word is plain ASCII and its bytes go straight in without building a QString; any other word
    // is decoded and goes through append.
    if (bytes == length) {
        unsigned char high = 0;
        for (int k = 0; k < bytes; ++k)
            high |= static_cast<unsigned char>(utf8[k]);
        if (!(high & 0x80)) {
            m_text.insert(m_text.end(), utf8, utf8 + length);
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
    // m_others is sorted by word number, so a binary search finds a word kept apart; every other
    // word is read back from its bytes as Latin-1.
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
    // Nothing is appended after indexing, so spare capacity is given back first.
    m_text.shrink_to_fit();
    m_others.shrink_to_fit();
    const int n = searchable();
    // Word numbers are split into runs of 1 << RunBits; at least one run is kept, so the tables
    // are never empty, even for an empty column.
    m_runs = std::max(1, (n + (1 << RunBits) - 1) >> RunBits);
    // One posting per (position, letter) pair, laid out position-major: posting p = k *
    // LetterCount + letter.
    const size_t postings = static_cast<size_t>(length) * LetterCount;
    m_postings.assign(postings, {});
    m_runEnds.assign(postings * static_cast<size_t>(m_runs), 0);

    // Count each posting's words per run, then place the entries.
    for (int w = 0; w < n; ++w) {
        const unsigned char *bytes = keys(w);
        const int run = w >> RunBits;
        for (int k = 0; k < length; ++k) {
            // OR-ing 0x20 lowers ASCII capitals, so 'E' and 'e' share a posting; zero bytes,
            // accented Latin-1 bytes and other characters fall outside 0..LetterCount-1, since the
            // unsigned wrap catches those below 'a', and they are not indexed.
            const unsigned letter = static_cast<unsigned>((bytes[k] | 0x20) - 'a');
            if (letter < LetterCount)
                ++m_runEnds[(static_cast<size_t>(k) * LetterCount + letter) * static_cast<size_t>(m_runs) + static_cast<size_t>(run)];
        }
    }
    // Turns per-run counts into running ends and gives each posting its slice of m_entries: a
    // posting with 3 words in run 0 and 2 in run 1 gets ends {3, 5} and count 5, and it starts
    // where the previous posting's entries end.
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
        // A posting gets a bitset only when it holds at least n / BitsetShare words: with 12800
        // searchable words, a letter found in 100 of them gets one (100 * 128 = 12800), and one
        // found in 99 does not.
        if (posting.count > 0 && posting.count * BitsetShare >= static_cast<std::uint32_t>(n))
            posting.bits = static_cast<std::int32_t>(bitsets++);
    }
    const size_t setWords = static_cast<size_t>(bitsetWords());
    m_entryCount = total;
    // At least one element is allocated, so an empty table still yields a block and a null result
    // means only that allocation failed.
    m_entries.reset(static_cast<std::uint16_t *>(std::calloc(std::max<size_t>(total, 1), sizeof(std::uint16_t))));
    m_bitCount = static_cast<size_t>(bitsets) * setWords;
    m_bits.reset(static_cast<std::uint64_t *>(std::calloc(std::max<size_t>(m_bitCount, 1), sizeof(std::uint64_t))));
    if (!m_entries || !m_bits)
        throw std::bad_alloc();
    // Where each posting's next entry goes, and its bitset.
    std::vector<std::uint16_t *> next(postings);
    std::vector<std::uint64_t *> bits(postings, nullptr);
    for (size_t p = 0; p < postings; ++p) {
        next[p] = m_entries.get() + m_postings[p].first;
        if (m_postings[p].bits >= 0)
            bits[p] = m_bits.get() + static_cast<size_t>(m_postings[p].bits) * setWords;
    }
    // Second pass, in word order: each posting's entries come out ascending within each run, and
    // the word's bit is set in the posting's bitset when it has one. Only the low 16 bits of the
    // number are stored; appendNumbers adds the run base back.
    for (int w = 0; w < n; ++w) {
        const unsigned char *bytes = keys(w);
        const std::uint64_t bit = std::uint64_t(1) << (w & 63);
        const size_t word64 = static_cast<size_t>(w >> 6);
        for (int k = 0; k < length; ++k) {
            const unsigned letter = static_cast<unsigned>((bytes[k] | 0x20) - 'a');
            if (letter >= LetterCount)
                continue;
            const size_t p = static_cast<size_t>(k) * LetterCount + letter;
            *next[p]++ = static_cast<std::uint16_t>(w & 0xffff);
            if (bits[p])
                bits[p][word64] |= bit;
        }
    }
}

void WordColumn::appendNumbers(int position, int letter, std::vector<std::uint32_t> &out) const
{
    // Walks the posting's runs in order and adds each run's base, r << RunBits, to its stored
    // entries; the results go after whatever out already holds.
    const Posting &p = posting(position, letter);
    const std::uint16_t *entry = m_entries.get() + p.first;
    const std::uint32_t *ends = runEnds(position, letter);
    std::uint32_t begin = 0;
    for (int r = 0; r < m_runs; ++r) {
        const std::uint32_t base = static_cast<std::uint32_t>(r) << RunBits;
        const size_t at = out.size();
        // Out grows by the run's entry count before the copy, so nothing is reallocated inside the
        // loop.
        out.resize(at + (ends[r] - begin));
        std::uint32_t *to = out.data() + at;
        for (std::uint32_t i = begin; i < ends[r]; ++i)
            *to++ = base + entry[i];
        begin = ends[r];
    }
}

std::vector<std::uint32_t> WordColumn::numbers(int position, int letter) const
{
    std::vector<std::uint32_t> out;
    // Out-of-range positions or letters give an empty list rather than a read outside the tables.
    if (position < 0 || position >= length || letter < 0 || letter >= LetterCount)
        return out;
    out.reserve(posting(position, letter).count);
    appendNumbers(position, letter, out);
    return out;
}

size_t WordColumn::memoryBytes() const
{
    // Counts capacities, not sizes, so spare room is included; each word kept apart adds its own
    // QString buffer.
    size_t bytes = m_text.capacity() + m_others.capacity() * sizeof(m_others[0])
                   + m_postings.capacity() * sizeof(Posting) + m_entryCount * sizeof(std::uint16_t)
                   + m_runEnds.capacity() * sizeof(std::uint32_t) + m_bitCount * sizeof(std::uint64_t);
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

// Indexes the columns on two threads, the work shared by the letters each one holds.
void indexColumns(std::array<WordColumn, 21> &columns)
{
    std::vector<WordColumn *> order;
    for (int n = schema::MinWordLength; n <= schema::MaxWordLength; ++n)
        order.push_back(&columns[n]);
    // A column's work is its searchable word count times its length, which is how many bytes
    // buildIndex reads per pass.
    const auto work = [](const WordColumn *c) { return static_cast<qint64>(c->searchable()) * c->length; };
    std::sort(order.begin(), order.end(), [&](auto *a, auto *b) { return work(a) > work(b); });
    std::vector<WordColumn *> mine, other;
    qint64 mineWork = 0, otherWork = 0;
    // Each column, heaviest first, goes to the list with less work so far: works 10, 8 and 7 give
    // this thread 10 and the helper 8 + 7.
    for (WordColumn *c : order) {
        (mineWork <= otherWork ? mine : other).push_back(c);
        (mineWork <= otherWork ? mineWork : otherWork) += work(c);
    }
    // The helper and this thread touch only different columns, and join waits for the helper
    // before the columns are used.
    std::thread helper([&other] {
        for (WordColumn *c : other)
            c->buildIndex();
    });
    for (WordColumn *c : mine)
        c->buildIndex();
    helper.join();
}

// Reads every column in one pass over the table, in stored order, through SQLite's own
// interface: plain words go from SQLite's bytes straight into the columns.
Status readColumns(const QString &path, std::array<WordColumn, 21> &columns)
{
    const auto failure = [&](sqlite3 *db) {
        return Status::failure(ErrorCode::SqlFailure, QStringLiteral("Lecture du dictionnaire « %1 » : %2")
                                                          .arg(path, QString::fromUtf8(db ? sqlite3_errmsg(db) : "")));
    };
    sqlite3 *db = nullptr;
    // Guards run in reverse order of declaration, so the statement is finalized before the
    // database is closed; sqlite3_close accepts a null handle.
    const auto closeDb = qScopeGuard([&] { sqlite3_close(db); });
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return failure(db);
    sqlite3_busy_timeout(db, Connection::BusyTimeoutMs);
    QStringList names;
    for (int n = schema::MinWordLength; n <= schema::MaxWordLength; ++n)
        names << schema::quoted(schema::lengthColumn(n));
    // Result column i holds the words of length MinWordLength + i, the order in which the loop
    // below reads them.
    const QByteArray sql = QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                               .arg(names.join(QStringLiteral(", ")), schema::quoted(schema::Abcd)).toUtf8();
    sqlite3_stmt *statement = nullptr;
    const auto finalize = qScopeGuard([&] { sqlite3_finalize(statement); });
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) != SQLITE_OK)
        return failure(db);

    // The length is set before appendUtf8, which compares byte counts with it.
    for (int n = schema::MinWordLength; n <= schema::MaxWordLength; ++n)
        columns[n].length = n;
    std::array<bool, 21> ended{};
    int open = schema::MaxWordLength - schema::MinWordLength + 1;
    int step = SQLITE_ROW;
    // Reads until every column has ended or the rows run out. A column ends at its first null or
    // empty value, and later values in it are never read, so a gap cuts the list there.
    while (open > 0 && (step = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int n = schema::MinWordLength; n <= schema::MaxWordLength; ++n) {
            if (ended[n])
                continue;
            const int i = n - schema::MinWordLength;
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, i));
            const int bytes = sqlite3_column_bytes(statement, i);
            if (!text || bytes == 0) {
                ended[n] = true;
                --open;
            } else {
                columns[n].appendUtf8(text, bytes);
            }
        }
    }
    // When the loop stopped because all columns ended, step is still SQLITE_ROW, which is fine;
    // otherwise the last step must be SQLITE_DONE, and any other code is a failure.
    if (open > 0 && step != SQLITE_DONE)
        return failure(db);
    indexColumns(columns);
    return Status::success();
}

} // namespace

std::shared_ptr<const Dictionary> Dictionary::load(const QString &path, Status *status)
{
    Status ignored;
    // With no status given, results go into a local that is thrown away, so the code below needs
    // no null checks.
    Status &result = status ? *status : ignored;
    // The stamp is taken before reading, so a file changed during the read no longer matches it
    // and is read again by the next open.
    const FileStamp stamp = FileStamp::of(path);
    auto dictionary = std::make_shared<Dictionary>();
    {
        // Opening through Connection and checking the Abcd table come first, so a missing or wrong
        // file is reported with its own status; the words are then read through a separate
        // read-only SQLite handle. The Connection closes when this block ends.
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
    // The key is the absolute path, so two relative spellings of one file share an entry.
    const QString key = QFileInfo(path).absoluteFilePath();
    {
        std::lock_guard lock(cacheMutex());
        if (auto it = cache().find(key); it != cache().end()) {
            // A cached copy is returned only while the file's stamp still matches. The lock is
            // dropped before loading, so a slow read does not block other callers; two callers
            // loading the same file at once both read it, and the later insert replaces the
            // earlier.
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
    // Lengths outside MinWordLength..MaxWordLength get one shared empty column instead of an
    // out-of-range index.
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
    // When set, startLoad loads on the caller's thread, so state answers Ready or Failed at once.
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
    // Waits for a running load so the worker never writes into a destroyed store.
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
    // A load starts on a new path, a changed stamp, or when nothing has been loaded yet (no
    // dictionary while the status is still success). A failed load leaves a failure status, so it
    // is not retried until the path or the stamp changes.
    if (path != m_path || stamp != m_stamp || (!m_dictionary && m_status))
        startLoad(path, stamp);
    if (m_loading)
        return State::Loading;
    return m_dictionary ? State::Ready : State::Failed;
}

void DictionaryStore::startLoad(const QString &path, const FileStamp &stamp)
{
    // The path, wanted path and stamp are set before loading, so collect compares against what
    // this load read.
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
    // The path is captured by value because m_path can change before the worker finishes. Going
    // through Dictionary::open means an unchanged file already in the cache is not read again. The
    // result is posted under the mutex, then collect is queued on the store's own thread.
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
        // There is nothing to take when the worker has not finished, or when wait() already
        // collected this result and the queued call arrives late.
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
    // Blocks until no load runs: join waits for the worker, collect takes its result, and the loop
    // goes on when collect started a newer load.
    while (m_loading) {
        if (m_worker.joinable())
            m_worker.join();
        collect();
    }
}

} // namespace vorane
