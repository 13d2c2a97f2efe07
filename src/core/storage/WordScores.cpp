#include "core/storage/WordScores.h"

#include "core/storage/Connection.h"
#include "core/storage/DataFiles.h"
#include "core/storage/Dictionary.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <unordered_set>

namespace vorane::wordscores {

bool Scores::empty() const
{
    return words.empty() && std::all_of(std::begin(columns), std::end(columns), [](const Column &c) { return c.entries.empty(); });
}

Entry Scores::of(const std::string &word) const
{
    if (!words.empty())
        if (const auto it = words.find(word); it != words.end())
            return it->second;
    if (word.size() < std::size(columns)) {
        // Halving over the column's sorted words.
        const Column &column = columns[word.size()];
        const std::size_t length = word.size();
        std::size_t low = 0, high = column.entries.size();
        while (low < high) {
            const std::size_t middle = (low + high) / 2;
            const int order = column.words.compare(middle * length, length, word);
            if (order == 0) {
                const int byte = static_cast<unsigned char>(column.entries[middle]);
                const int score = byte & 3;
                return Entry{score, (byte & 4) != 0, score == Good};
            }
            if (order < 0)
                low = middle + 1;
            else
                high = middle;
        }
    }
    return Entry{Good, false, true};
}

namespace {

Status badSource(const QString &what, const QJsonParseError &error)
{
    return Status::failure(ErrorCode::SqlFailure, QStringLiteral("%1 illisible : %2").arg(what, error.errorString()));
}

std::string capitals(const QString &word)
{
    return word.toLatin1().toStdString();
}

} // namespace

QStringList frequentForms(const QByteArray &json, Status *status)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        if (status)
            *status = badSource(QStringLiteral("Liste de fréquences"), error);
        return {};
    }
    QStringList forms;
    for (const QJsonValue &value : document.array())
        if (const auto folded = datafiles::dictionaryForm(value.toString()))
            forms << *folded;
    if (status)
        *status = Status::success();
    return forms;
}

Scores classify(const QStringList &dictionaryWords, const QStringList &frequent, const QByteArray &conjugations,
                Status *status)
{
    if (status)
        *status = Status::success();
    std::unordered_set<std::string> frequentSet;
    for (const QString &form : frequent)
        frequentSet.insert(capitals(form));

    // Folded forms of the literary tenses, and of every other tense and the infinitive.
    std::unordered_set<std::string> literaryForms, otherForms;
    if (!conjugations.isEmpty()) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(conjugations, &error);
        if (error.error != QJsonParseError::NoError || !document.isObject()) {
            if (status)
                *status = badSource(QStringLiteral("Table de conjugaison"), error);
        } else {
            const QJsonObject verbs = document.object();
            for (auto verb = verbs.begin(); verb != verbs.end(); ++verb) {
                if (const auto infinitive = datafiles::dictionaryForm(verb.key()))
                    otherForms.insert(capitals(*infinitive));
                const QJsonObject tenses = verb.value().toObject();
                for (auto tense = tenses.begin(); tense != tenses.end(); ++tense) {
                    const bool literary = tense.key() == QLatin1String("J") || tense.key() == QLatin1String("T");
                    for (const QJsonValue &value : tense.value().toArray()) {
                        const QString form = value.toString();
                        if (form == QLatin1String("NA"))
                            continue;
                        if (const auto folded = datafiles::dictionaryForm(form))
                            (literary ? literaryForms : otherForms).insert(capitals(*folded));
                    }
                }
            }
        }
    }

    Scores scores;
    for (const QString &word : dictionaryWords) {
        const std::string w = capitals(word);
        Entry entry;
        entry.literary = literaryForms.contains(w) && !otherForms.contains(w);
        entry.frequent = frequentSet.contains(w);
        if (entry.frequent)
            entry.score = Good;
        else if (entry.literary)
            entry.score = LiteraryOnly;
        else if (literaryForms.contains(w) || otherForms.contains(w))
            entry.score = RareVerbForm;
        else if (!frequentSet.empty())
            entry.score = Rare;
        // Without a frequency list nothing tells a rare word from a good one.
        scores.words.emplace(w, entry);
    }
    return scores;
}

Status write(const QString &dictionaryPath, const Scores &scores)
{
    Connection connection;
    Status result = connection.open(dictionaryPath, Connection::Mode::ReadWrite);
    if (!result)
        return result;
    // Stored in word order, so that the same data always gives the same file.
    std::map<std::string, Entry> stored;
    for (const auto &[word, entry] : scores.words)
        if (entry.score != Good || entry.literary)
            stored.emplace(word, entry);
    // One row a length: the words end to end and their entry bytes, read in one step each.
    Scores::Column columns[Scores::ColumnCount];
    for (const auto &[word, entry] : stored) {
        if (word.size() >= std::size(columns))
            continue;
        Scores::Column &column = columns[word.size()];
        column.words += word;
        column.entries.push_back(char((entry.score & 3) | (entry.literary ? 4 : 0)));
    }
    return inWriteTransaction(connection, [&]() -> Status {
        QSqlQuery query(connection.db());
        for (const QString &sql : {QStringLiteral("DROP TABLE IF EXISTS %1").arg(Table),
                                   QStringLiteral("CREATE TABLE %1 (Longueur INTEGER PRIMARY KEY, Mots BLOB NOT NULL, "
                                                  "Cotes BLOB NOT NULL)")
                                       .arg(Table)})
            if (!connection.exec(query, sql))
                return connection.failure(query.lastError());
        query.prepare(QStringLiteral("INSERT INTO %1 (Longueur, Mots, Cotes) VALUES (?, ?, ?)").arg(Table));
        for (int length = 1; length < int(std::size(columns)); ++length) {
            const Scores::Column &column = columns[length];
            if (column.entries.empty())
                continue;
            query.addBindValue(length);
            query.addBindValue(QByteArray(column.words.data(), qsizetype(column.words.size())));
            query.addBindValue(QByteArray(column.entries.data(), qsizetype(column.entries.size())));
            if (!connection.exec(query))
                return connection.failure(query.lastError());
        }
        return Status::success();
    });
}

std::shared_ptr<const Scores> read(const QString &dictionaryPath, Status *status)
{
    Status ignored;
    Status &result = status ? *status : ignored;
    auto scores = std::make_shared<Scores>();
    Connection connection;
    result = connection.open(dictionaryPath, Connection::Mode::ReadOnly);
    if (!result)
        return scores;
    QSqlQuery query(connection.db());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = '%1'").arg(Table)))
        return result = connection.failure(query.lastError()), scores;
    if (!query.next())
        return scores; // a dictionary made without the data: every word alike
    query.finish();
    if (!query.exec(QStringLiteral("SELECT Longueur, Mots, Cotes FROM %1").arg(Table)))
        return result = connection.failure(query.lastError()), scores;
    while (query.next()) {
        const int length = query.value(0).toInt();
        const QByteArray words = query.value(1).toByteArray();
        const QByteArray entries = query.value(2).toByteArray();
        // A row that does not hold whole words of its length in order is left out: its
        // words then count as good, as without scores.
        if (length < 1 || length >= int(std::size(scores->columns)) || words.size() != qsizetype(length) * entries.size())
            continue;
        bool sorted = true;
        for (qsizetype w = 0; sorted && w + 1 < entries.size(); ++w)
            sorted = std::memcmp(words.constData() + w * length, words.constData() + (w + 1) * length, std::size_t(length)) < 0;
        if (!sorted)
            continue;
        Scores::Column &column = scores->columns[length];
        column.words.assign(words.constData(), std::size_t(words.size()));
        column.entries.assign(entries.constData(), std::size_t(entries.size()));
    }
    return scores;
}

std::shared_ptr<const Scores> of(const Dictionary &dictionary)
{
    static std::mutex mutex;
    static QString readPath;
    static FileStamp readStamp;
    static std::shared_ptr<const Scores> made;
    const std::lock_guard<std::mutex> lock(mutex);
    if (made && readPath == dictionary.path() && readStamp == dictionary.stamp())
        return made;
    made = read(dictionary.path(), nullptr);
    readPath = dictionary.path();
    readStamp = dictionary.stamp();
    return made;
}

} // namespace vorane::wordscores
