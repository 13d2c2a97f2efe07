// Loading, checking and sharing the dictionary file.
#include "storage/Dictionary.h"

#include "storage/Connection.h"
#include "storage/GridFile.h"
#include "storage/Schema.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace vorane {

void WordColumn::buildIndex()
{
    positions.assign(static_cast<size_t>(std::max(length, 0)), {});
    for (std::uint32_t w = 0; w < words.size(); ++w) {
        const QString &word = words[w];
        const int n = std::min<int>(word.size(), length);
        for (int k = 0; k < n; ++k) {
            const char16_t c = word[k].toCaseFolded().unicode();
            if (c >= u'a' && c <= u'z')
                positions[k][c - u'a'].push_back(w);
        }
    }
}

namespace {

struct CacheEntry {
    std::weak_ptr<const Dictionary> dictionary;
    QDateTime modified;
    qint64 size = -1;
};

QHash<QString, CacheEntry> &cache()
{
    static QHash<QString, CacheEntry> entries;
    return entries;
}

Status readColumns(Connection &connection, std::array<WordColumn, 21> &columns)
{
    QStringList names;
    for (int n = schema::MinWordLength; n <= schema::MaxWordLength; ++n)
        names << schema::quoted(schema::lengthColumn(n));
    QSqlQuery query(connection.db());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid LIMIT %3")
                        .arg(names.join(QStringLiteral(", ")), schema::quoted(schema::Abcd)).arg(schema::MaxScannedRecords)))
        return sqlFailure(QStringLiteral("Lecture du dictionnaire « %1 »").arg(connection.path()), query.lastError());
    std::array<bool, 21> ended{};
    for (int n = schema::MinWordLength; n <= schema::MaxWordLength; ++n)
        columns[n].length = n;
    while (query.next()) {
        for (int n = schema::MinWordLength; n <= schema::MaxWordLength; ++n) {
            if (ended[n])
                continue;
            const QVariant value = query.value(n - schema::MinWordLength);
            QString word = value.isNull() ? QString() : value.toString();
            if (word.isEmpty())
                ended[n] = true;
            else
                columns[n].words.push_back(std::move(word));
        }
    }
    if (query.lastError().isValid())
        return sqlFailure(QStringLiteral("Lecture du dictionnaire « %1 »").arg(connection.path()), query.lastError());
    for (int n = schema::MinWordLength; n <= schema::MaxWordLength; ++n)
        columns[n].buildIndex();
    return Status::success();
}

} // namespace

std::shared_ptr<const Dictionary> Dictionary::load(const QString &path, Status *status)
{
    Status ignored;
    Status &result = status ? *status : ignored;
    Connection connection;
    result = connection.open(path, Connection::Mode::ReadOnly);
    if (!result)
        return nullptr;
    result = gridfile::checkTables(connection, {schema::Abcd});
    if (!result)
        return nullptr;
    auto dictionary = std::make_shared<Dictionary>();
    dictionary->m_path = path;
    result = readColumns(connection, dictionary->m_columns);
    if (!result)
        return nullptr;
    return dictionary;
}

std::shared_ptr<const Dictionary> Dictionary::open(const QString &path, Status *status)
{
    const QFileInfo info(path);
    const QString key = info.absoluteFilePath();
    auto &entries = cache();
    if (auto it = entries.find(key); it != entries.end()) {
        if (auto shared = it->dictionary.lock(); shared && it->modified == info.lastModified() && it->size == info.size()) {
            if (status)
                *status = Status::success();
            return shared;
        }
    }
    auto loaded = load(path, status);
    if (loaded)
        entries.insert(key, CacheEntry{loaded, info.lastModified(), info.size()});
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

} // namespace vorane
