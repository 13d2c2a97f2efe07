// Loading, checking and sharing the dictionary file.
#include "core/storage/Dictionary.h"

#include "core/storage/Connection.h"
#include "core/storage/DictionaryReader.h"
#include "core/storage/GridFile.h"
#include "core/storage/Schema.h"
#include "core/storage/WordScores.h"
#include "core/words/PatternMatcher.h"

#include <QFileInfo>
#include <QHash>

#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vorane {

FileStamp FileStamp::of(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return {true, info.lastModified(), info.size()};
}

namespace {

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
        result = dictionaryreader::readColumns(path, dictionary->m_columns);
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

int Dictionary::count(int length) const
{
    return column(length).size();
}

QString Dictionary::word(int length, std::uint32_t number) const
{
    const WordColumn &words = column(length);
    return number < static_cast<std::uint32_t>(words.size()) ? words.word(static_cast<int>(number)) : QString();
}

QStringList Dictionary::words(int length, std::span<const std::uint32_t> numbers) const
{
    return wordsAt(column(length), numbers);
}

WordNumbers Dictionary::match(const QString &pattern, int length) const
{
    return PatternMatch(column(length), pattern, length);
}

bool Dictionary::anyFits(const QString &pattern, int length) const
{
    return vorane::anyFits(column(length), pattern, length);
}

bool Dictionary::scored() const
{
    return !wordscores::of(*this)->empty();
}

std::vector<std::uint8_t> Dictionary::scores(int length, std::span<const std::uint32_t> numbers) const
{
    const std::shared_ptr<const wordscores::Scores> table = wordscores::of(*this);
    if (table->empty())
        return {};
    const WordColumn &words = column(length);
    std::vector<std::uint8_t> found;
    found.reserve(numbers.size());
    for (std::uint32_t w : numbers)
        found.push_back(std::uint8_t(wordscores::orderOf(table->of(words.utf8(static_cast<int>(w))))));
    return found;
}

} // namespace vorane
