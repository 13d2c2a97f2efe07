// Building the template and the dictionary as SQLite files.
#include "core/storage/DataFiles.h"

#include "core/storage/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <functional>

namespace vorane::datafiles {

std::optional<QString> dictionaryForm(const QString &word)
{
    // Plain ASCII letters, the common case by far (a list of the program's own words is
    // nothing else), need no normalising: they only go to capitals.
    if (!word.isEmpty() && std::all_of(word.begin(), word.end(), [](QChar c) {
            return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
        }))
        return word.toUpper();
    QString folded;
    // Composed first, so that a letter followed by its accent counts as one accented letter.
    for (const QChar c : word.normalized(QString::NormalizationForm_C)) {
        if (!c.isLetter())
            return std::nullopt;
        if (c == QChar(0x0153) || c == QChar(0x0152)) { // œ Œ
            folded += QStringLiteral("OE");
            continue;
        }
        if (c == QChar(0x00E6) || c == QChar(0x00C6)) { // æ Æ
            folded += QStringLiteral("AE");
            continue;
        }
        const QString base = QString(c).normalized(QString::NormalizationForm_D);
        for (const QChar b : base) {
            if (b.category() == QChar::Mark_NonSpacing)
                continue;
            const QChar upper = b.toUpper();
            if (upper < QLatin1Char('A') || upper > QLatin1Char('Z'))
                return std::nullopt;
            folded += upper;
        }
    }
    if (folded.isEmpty())
        return std::nullopt;
    return folded;
}

std::optional<QString> listWord(const QString &line)
{
    const auto form = dictionaryForm(line.trimmed());
    if (!form || form->size() < schema::MinWordLength || form->size() > schema::MaxWordLength)
        return std::nullopt;
    return form;
}

std::map<int, QStringList> columnsFromList(const QByteArray &utf8List)
{
    std::map<int, QSet<QString>> sets;
    for (const QByteArray &line : utf8List.split('\n')) {
        if (const auto form = listWord(QString::fromUtf8(line)))
            sets[static_cast<int>(form->size())].insert(*form);
    }
    std::map<int, QStringList> columns;
    for (auto &[length, set] : sets) {
        QStringList words(set.cbegin(), set.cend());
        std::sort(words.begin(), words.end());
        columns[length] = words;
    }
    return columns;
}

namespace {

// Builds a file under a temporary name beside `path` and renames it into place.
Status buildFile(const QString &path, const std::function<Status(QSqlDatabase &)> &fill)
{
    const QString temporary = path + QStringLiteral(".part");
    QFile::remove(temporary);
    const QString name = QStringLiteral("vorane-build-%1").arg(reinterpret_cast<quintptr>(&fill));
    Status result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(temporary);
        if (!db.open()) {
            result = Status::failure(ErrorCode::SqlFailure, db.lastError().text());
        } else {
            QSqlQuery pragma(db);
            pragma.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
            pragma.finish();
            db.transaction();
            result = fill(db);
            if (result && !db.commit())
                result = Status::failure(ErrorCode::SqlFailure, db.lastError().text());
            if (!result)
                db.rollback();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (!result) {
        QFile::remove(temporary);
        return result;
    }
    QFile::remove(path);
    if (!QFile::rename(temporary, path))
        return Status::failure(ErrorCode::CopyFailed, QStringLiteral("Impossible de créer « %1 ».").arg(path));
    return Status::success();
}

Status exec(QSqlQuery &query, const QString &sql)
{
    if (!query.exec(sql))
        return Status::failure(ErrorCode::SqlFailure, sql + QStringLiteral(" : ") + query.lastError().text());
    return Status::success();
}

Status createTable(QSqlDatabase &db, const QString &table)
{
    QStringList columns{QStringLiteral("Id INTEGER PRIMARY KEY")};
    for (const QString &field : schema::fieldsOf(table))
        columns << schema::quoted(field) + QStringLiteral(" TEXT");
    QSqlQuery query(db);
    return exec(query, QStringLiteral("CREATE TABLE %1 (%2)").arg(schema::quoted(table), columns.join(QStringLiteral(", "))));
}

Status insertRows(QSqlDatabase &db, const QString &table, const QList<QVariantList> &rows)
{
    const QStringList fields = schema::fieldsOf(table);
    QStringList names, marks;
    for (const QString &field : fields) {
        names << schema::quoted(field);
        marks << QStringLiteral("?");
    }
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(schema::quoted(table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    for (const QVariantList &row : rows) {
        for (const QVariant &value : row)
            query.addBindValue(value);
        if (!query.exec())
            return Status::failure(ErrorCode::SqlFailure, query.lastError().text());
    }
    return Status::success();
}

Status fillTemplate(QSqlDatabase &db)
{
    for (const QString &table : {schema::Parametres, schema::Cases, schema::DefH, schema::DefV})
        if (Status created = createTable(db, table); !created)
            return created;
    QList<QVariantList> cases, defH, defV;
    for (int k = 0; k < schema::CellCount; ++k)
        cases << QVariantList{QString(QLatin1String(""))};
    for (int row = 1; row <= schema::MaxRows; ++row)
        defH << QVariantList{QString::number(row), QString(QLatin1String(""))};
    for (int column = 0; column < schema::MaxColumns; ++column)
        defV << QVariantList{QString(QChar(u'A' + column)), QString(QLatin1String(""))};
    Status s = insertRows(db, schema::Parametres, {QVariantList{QStringLiteral("7"), QStringLiteral("7")}});
    if (s)
        s = insertRows(db, schema::Cases, cases);
    if (s)
        s = insertRows(db, schema::DefH, defH);
    if (s)
        s = insertRows(db, schema::DefV, defV);
    return s;
}

} // namespace

Status writeTemplate(const QString &path)
{
    return buildFile(path, fillTemplate);
}

Status writeDictionary(const QString &path, const std::map<int, QStringList> &columns)
{
    return buildFile(path, [&columns](QSqlDatabase &db) {
        if (Status created = createTable(db, schema::Abcd); !created)
            return created;
        qsizetype records = 0;
        for (const auto &[length, words] : columns)
            if (length >= schema::MinWordLength && length <= schema::MaxWordLength)
                records = std::max(records, words.size());
        QList<QVariantList> rows;
        rows.reserve(records);
        for (qsizetype r = 0; r < records; ++r) {
            QVariantList row;
            for (int n = schema::MinWordLength; n <= schema::MaxWordLength; ++n) {
                auto it = columns.find(n);
                row << ((it != columns.end() && r < it->second.size()) ? QVariant(it->second[r]) : QVariant());
            }
            rows << row;
        }
        return insertRows(db, schema::Abcd, rows);
    });
}

} // namespace vorane::datafiles
