#include "core/storage/WordScores.h"

#include "core/storage/Connection.h"
#include "core/storage/DataFiles.h"
#include "core/storage/Dictionary.h"

#include "core/storage/Schema.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <optional>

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
                return Entry{score, (byte & 4) != 0, score == Good, (byte & 8) != 0, byte >> 4};
            }
            if (order < 0)
                low = middle + 1;
            else
                high = middle;
        }
    }
    return Entry{Good, false, true};
}

int orderOf(const Entry &entry)
{
    if (entry.neverProposed)
        return order::NeverProposed;
    switch (entry.score) {
    case LiteraryOnly:
        return order::LiteraryOnly;
    case RareVerbForm:
        return order::RareVerbForm;
    case Rare:
        return order::Rare;
    default:
        // A literary form in the frequency list (FUT, FIT) stays good, but a fill takes it as
        // a rare word: a grid that prints one now and then is fine, one full of them is not.
        return entry.literary ? order::Rare : order::Common + std::clamp(entry.step, 0, StepCount);
    }
}

int stepOf(int rank)
{
    // Two steps for each halving of the use, as the list's ranks follow it (the n-th form
    // about 1/n as used as the first): the 48 most used forms of 3 letters or more share
    // the top step, the forms past rank 12,000 the lowest.
    const double halvings = std::log2((std::max(rank, 0) + 1) / 48.0);
    return std::clamp(StepCount - int(std::floor(2 * std::max(halvings, 0.0))), 1, StepCount);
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

bool Lists::empty() const
{
    return frequent.empty() && literaryOnly.empty() && verbForms.empty() && neverProposed.empty();
}

namespace {

// A source's form as the lists keep it, or nothing when no dictionary word can be that form.
std::optional<std::string> listed(const QString &form)
{
    const auto folded = datafiles::dictionaryForm(form);
    if (!folded || folded->size() < schema::MinWordLength || folded->size() > schema::MaxWordLength)
        return std::nullopt;
    return capitals(*folded);
}

} // namespace

Lists listsFrom(const QStringList &frequent, const QByteArray &conjugations, Status *status)
{
    if (status)
        *status = Status::success();
    Lists lists;
    for (const QString &form : frequent)
        if (const auto word = listed(form))
            if (lists.frequent.insert(*word).second)
                lists.ranks.emplace(*word, int(lists.ranks.size()));
    if (conjugations.isEmpty())
        return lists;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(conjugations, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        if (status)
            *status = badSource(QStringLiteral("Table de conjugaison"), error);
        return lists;
    }
    // Forms of the literary tenses, and of every other tense and the infinitive.
    std::set<std::string> literaryForms;
    const QJsonObject verbs = document.object();
    for (auto verb = verbs.begin(); verb != verbs.end(); ++verb) {
        if (const auto infinitive = listed(verb.key()))
            lists.verbForms.insert(*infinitive);
        const QJsonObject tenses = verb.value().toObject();
        for (auto tense = tenses.begin(); tense != tenses.end(); ++tense) {
            const bool literary = tense.key() == QLatin1String("J") || tense.key() == QLatin1String("T");
            for (const QJsonValue &value : tense.value().toArray()) {
                const QString form = value.toString();
                if (form == QLatin1String("NA"))
                    continue;
                if (const auto word = listed(form))
                    (literary ? literaryForms : lists.verbForms).insert(*word);
            }
        }
    }
    std::set_difference(literaryForms.begin(), literaryForms.end(), lists.verbForms.begin(), lists.verbForms.end(),
                        std::inserter(lists.literaryOnly, lists.literaryOnly.end()));
    return lists;
}

Scores classify(const QStringList &dictionaryWords, const Lists &lists)
{
    Scores scores;
    for (const QString &word : dictionaryWords) {
        const std::string w = capitals(word);
        Entry entry;
        entry.literary = lists.literaryOnly.contains(w);
        entry.frequent = lists.frequent.contains(w);
        entry.neverProposed = lists.neverProposed.contains(w);
        if (entry.frequent) {
            const auto rank = lists.ranks.find(w);
            entry.step = stepOf(rank != lists.ranks.end() ? rank->second : std::numeric_limits<int>::max() / 2);
        }
        if (entry.frequent)
            entry.score = Good;
        else if (entry.literary)
            entry.score = LiteraryOnly;
        else if (lists.verbForms.contains(w))
            entry.score = RareVerbForm;
        else if (!lists.frequent.empty())
            entry.score = Rare;
        // Without a frequency list nothing tells a rare word from a good one.
        scores.words.emplace(w, entry);
    }
    return scores;
}

Scores classify(const QStringList &dictionaryWords, const QStringList &frequent, const QByteArray &conjugations,
                Status *status)
{
    return classify(dictionaryWords, listsFrom(frequent, conjugations, status));
}

Status writeLists(const QString &folder, const Lists &lists, const QStringList (&notes)[3])
{
    const std::set<std::string> *words[] = {&lists.frequent, &lists.literaryOnly, &lists.verbForms};
    if (!QDir().mkpath(folder))
        return Status::failure(ErrorCode::ReadOnly, QStringLiteral("Dossier %1 impossible à créer").arg(folder));
    for (int i = 0; i < 3; ++i) {
        QSaveFile file(QDir(folder).filePath(QLatin1String(ListFileNames[i])));
        if (!file.open(QIODevice::WriteOnly))
            return Status::failure(ErrorCode::ReadOnly, QStringLiteral("%1 : %2").arg(file.fileName(), file.errorString()));
        QByteArray text;
        for (const QString &note : notes[i])
            text += "# " + note.toUtf8() + '\n';
        std::vector<const std::string *> ordered;
        for (const std::string &word : *words[i])
            ordered.push_back(&word);
        if (i == 0) {
            // The frequent forms the most used first, the forms without a rank last.
            auto rankOf = [&lists](const std::string *word) {
                const auto rank = lists.ranks.find(*word);
                return rank != lists.ranks.end() ? rank->second : std::numeric_limits<int>::max();
            };
            std::stable_sort(ordered.begin(), ordered.end(),
                             [&](const std::string *a, const std::string *b) { return rankOf(a) < rankOf(b); });
        }
        for (const std::string *word : ordered)
            text.append(word->data(), qsizetype(word->size())).append('\n');
        file.write(text);
        if (!file.commit())
            return Status::failure(ErrorCode::ReadOnly, QStringLiteral("%1 : %2").arg(file.fileName(), file.errorString()));
    }
    return Status::success();
}

Lists readLists(const QString &folder, Status *status)
{
    Status ignored;
    Status &result = status ? *status : ignored;
    result = Status::success();
    Lists lists;
    std::set<std::string> *words[] = {&lists.frequent, &lists.literaryOnly, &lists.verbForms, &lists.neverProposed};
    for (int i = 0; i < 4; ++i) {
        QFile file(QDir(folder).filePath(QLatin1String(i < 3 ? ListFileNames[i] : NeverProposedFileName)));
        if (i == 3 && !file.exists())
            break; // every word proposed
        if (!file.open(QIODevice::ReadOnly)) {
            result = Status::failure(ErrorCode::FileMissing, QStringLiteral("%1 : %2").arg(file.fileName(), file.errorString()));
            return {};
        }
        int number = 0;
        for (const QByteArray &line : file.readAll().split('\n')) {
            ++number;
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            const bool word = line.size() >= schema::MinWordLength && line.size() <= schema::MaxWordLength
                && std::all_of(line.begin(), line.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
            if (!word) {
                result = Status::failure(ErrorCode::SqlFailure,
                                         QStringLiteral("%1, ligne %2 : « %3 » n'est pas un mot en capitales A à Z de 3 à 20 lettres")
                                             .arg(file.fileName())
                                             .arg(number)
                                             .arg(QString::fromUtf8(line.left(40))));
                return {};
            }
            if (words[i]->insert(line.toStdString()).second && i == 0)
                lists.ranks.emplace(line.toStdString(), int(lists.ranks.size()));
        }
    }
    return lists;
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
        if (entry.score != Good || entry.literary || entry.neverProposed || entry.step != 0)
            stored.emplace(word, entry);
    // One row a length: the words end to end and their entry bytes, read in one step each.
    Scores::Column columns[Scores::ColumnCount];
    for (const auto &[word, entry] : stored) {
        if (word.size() >= std::size(columns))
            continue;
        Scores::Column &column = columns[word.size()];
        column.words += word;
        column.entries.push_back(char((entry.score & 3) | (entry.literary ? 4 : 0) | (entry.neverProposed ? 8 : 0)
                                      | (std::clamp(entry.step, 0, StepCount) << 4)));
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

QString unscoredNote(const Dictionary &dictionary)
{
    if (!of(dictionary)->empty())
        return {};
    return QStringLiteral("Le dictionnaire %1 n'a pas de cotes de mots : tous les mots ont la même cote, le remplissage "
                          "ne préfère pas les mots courants.\n"
                          "The dictionary %1 has no word scores: every word scores alike, the fill does not prefer "
                          "common words.")
        .arg(QDir::toNativeSeparators(dictionary.path()));
}

} // namespace vorane::wordscores
