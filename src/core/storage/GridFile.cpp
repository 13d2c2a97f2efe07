// Grid file layout check, the cell records' read and write, the size's write-back, and a whole grid's read and write.
#include "core/storage/GridFile.h"

#include "core/storage/DataControl.h"
#include "core/storage/Schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace vorane::gridfile {

std::optional<int> parseSizeText(const QString &text, int minimum, int maximum)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 3)
        return std::nullopt;
    for (const QChar c : trimmed)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    const int value = trimmed.toInt();
    if (value < minimum || value > maximum)
        return std::nullopt;
    return value;
}

std::optional<GridSize> parseSize(const QString &rows, const QString &columns)
{
    const auto r = parseSizeText(rows, schema::MinRows, schema::MaxRows);
    const auto c = parseSizeText(columns, schema::MinColumns, schema::MaxColumns);
    if (!r || !c)
        return std::nullopt;
    return GridSize{*r, *c};
}

Status checkTables(Connection &connection, const QStringList &tables)
{
    for (const QString &table : tables) {
        QSqlQuery query(connection.db());
        query.setForwardOnly(true);
        if (!query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(schema::quoted(table))))
            return connection.failure(query.lastError());
        QStringList present;
        while (query.next())
            present << query.value(1).toString();
        if (present.isEmpty())
            return Status::failure(ErrorCode::MissingTable, QStringLiteral("La table %1 manque dans « %2 ».").arg(table, connection.path()));
        for (const QString &field : schema::fieldsOf(table))
            if (!present.contains(field))
                return Status::failure(ErrorCode::MissingField,
                    QStringLiteral("Le champ « %1 » manque dans la table %2 de « %3 ».").arg(field, table, connection.path()));
    }
    return Status::success();
}

namespace {

Status countRecords(Connection &connection, const QString &table, qint64 &count)
{
    QSqlQuery query(connection.db());
    if (!query.exec(QStringLiteral("SELECT count(*) FROM %1").arg(schema::quoted(table))) || !query.next())
        return connection.failure(query.lastError());
    count = query.value(0).toLongLong();
    return Status::success();
}

Status checkSizeRecord(Connection &connection)
{
    QSqlQuery query(connection.db());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY rowid LIMIT 1")
                        .arg(schema::quoted(schema::RowsField), schema::quoted(schema::ColumnsField), schema::quoted(schema::Parametres))))
        return connection.failure(query.lastError());
    if (!query.next())
        return Status::failure(ErrorCode::NoRecord, QStringLiteral("La taille de la grille manque dans « %1 ».").arg(connection.path()));
    if (!parseSize(query.value(0).toString(), query.value(1).toString()))
        return Status::failure(ErrorCode::BadSize,
            QStringLiteral("La taille de la grille de « %1 » n'est pas valable (%2 lignes, %3 colonnes).")
                .arg(connection.path(), query.value(0).toString().left(20), query.value(1).toString().left(20)));
    return Status::success();
}

// A damaged page or record shows only when it is read: the structure is checked and
// every record of the four tables read once, so that a file refused here is never half
// loaded by a window and a file accepted here can be read whole.
Status readEveryRecord(Connection &connection)
{
    QSqlQuery query(connection.db());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("PRAGMA quick_check")) || !query.next())
        return connection.failure(query.lastError());
    if (const QString verdict = query.value(0).toString(); verdict != QLatin1String("ok"))
        return Status::failure(ErrorCode::NotADatabase,
            QStringLiteral("« %1 » est endommagé (%2).").arg(connection.path(), verdict.left(200)));
    for (const QString &table : {schema::Parametres, schema::Cases, schema::DefH, schema::DefV}) {
        if (!query.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(schema::quoted(table))))
            return connection.failure(query.lastError());
        const int fields = query.record().count();
        while (query.next())
            for (int i = 0; i < fields; ++i)
                query.value(i);
        if (query.lastError().isValid())
            return connection.failure(query.lastError());
    }
    return Status::success();
}

} // namespace

Status check(const QString &path)
{
    Connection connection;
    if (Status opened = connection.open(path, Connection::Mode::ReadOnly); !opened)
        return opened;
    if (Status tables = checkTables(connection, {schema::Parametres, schema::Cases, schema::DefH, schema::DefV}); !tables)
        return tables;
    if (Status size = checkSizeRecord(connection); !size)
        return size;
    qint64 cells = 0;
    if (Status counted = countRecords(connection, schema::Cases, cells); !counted)
        return counted;
    if (cells != schema::CellCount)
        return Status::failure(ErrorCode::WrongRecordCount,
            QStringLiteral("« %1 » contient %2 cases au lieu de %3.").arg(path).arg(cells).arg(schema::CellCount));
    return readEveryRecord(connection);
}

Status readCellRecords(DataControl &cases, QStringList &records)
{
    records.clear();
    for (int k = 0; k < schema::CellCount; ++k) {
        if (cases.eof())
            return Status::failure(ErrorCode::WrongRecordCount, QStringLiteral("La table Cases a moins de %1 enregistrements.").arg(schema::CellCount));
        records << cases.value(schema::TextField);
        if (Status moved = cases.moveNext(); !moved)
            return moved;
    }
    return Status::success();
}

namespace {

// The Texte values as the file holds them now, in stored order; NULL reads as empty.
Status storedCells(Connection &connection, QStringList &values)
{
    QSqlQuery query(connection.db());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(schema::quoted(schema::TextField), schema::quoted(schema::Cases))))
        return connection.failure(query.lastError());
    values.clear();
    while (query.next())
        values << query.value(0).toString();
    return Status::success();
}

bool sameTexts(const QStringList &a, const QStringList &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype k = 0; k < a.size(); ++k)
        if (schema::storedText(a[k]) != schema::storedText(b[k]))
            return false;
    return true;
}

// The 700 Texte values into the Cases records, in stored order, within a transaction.
Status updateCellTexts(Connection &connection, const QStringList &records)
{
    QSqlDatabase &db = connection.db();
    QSqlQuery ids(db);
    ids.setForwardOnly(true);
    if (!ids.exec(QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid").arg(schema::quoted(schema::Cases))))
        return connection.failure(ids.lastError());
    QList<qint64> rowIds;
    while (ids.next())
        rowIds << ids.value(0).toLongLong();
    ids.finish();
    if (rowIds.size() != schema::CellCount)
        return Status::failure(ErrorCode::WrongRecordCount,
            QStringLiteral("« %1 » contient %2 cases au lieu de %3.").arg(connection.path()).arg(rowIds.size()).arg(schema::CellCount));
    QSqlQuery update(db);
    update.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(schema::quoted(schema::Cases), schema::quoted(schema::TextField)));
    for (int k = 0; k < schema::CellCount; ++k) {
        update.addBindValue(schema::storedText(records[k]));
        update.addBindValue(rowIds[k]);
        if (!update.exec())
            return connection.failure(update.lastError());
    }
    return Status::success();
}

// The cells' texts into the Cases records, in stored order; run inside the save's transaction.
Status updateCells(DataControl &cases, const QStringList &records, const QStringList *expected)
{
    Connection &connection = *cases.connection();
    if (expected) {
        QStringList stored;
        if (Status read = storedCells(connection, stored); !read)
            return read;
        if (!sameTexts(stored, *expected))
            return Status::failure(ErrorCode::CellsChangedElsewhere,
                QStringLiteral("Ses cases ont été enregistrées par un autre programme depuis que cette fenêtre les a lues."));
    }
    // A value still pending in the bound field is older than this save: it goes first, so
    // that the save overwrites it rather than being overwritten when the cursor moves on.
    if (Status pending = cases.writeBack(); !pending)
        return pending;
    return updateCellTexts(connection, records);
}

} // namespace

Status writeCellRecords(DataControl &cases, const QStringList &records, const QStringList *expected)
{
    Connection *connection = cases.connection();
    if (!connection || !connection->isOpen())
        return Status::failure(ErrorCode::SqlFailure, QStringLiteral("Le fichier de la grille n'est pas ouvert."));
    if (records.size() != schema::CellCount)
        return Status::failure(ErrorCode::WrongRecordCount, QStringLiteral("Il faut %1 cases.").arg(schema::CellCount));
    const Status written = inWriteTransaction(*connection, [&] { return updateCells(cases, records, expected); });
    if (!written)
        return written;
    // The cursor's view of the records is stale now; it ends past the last one.
    cases.requery();
    cases.moveToEnd();
    return Status::success();
}

Status writeSizeAndUnload(DataControl &parametres, const QString &rows, const QString &columns)
{
    if (!parametres.isOpen())
        return Status::success();
    parametres.setValue(schema::RowsField, rows);
    parametres.setValue(schema::ColumnsField, columns);
    return parametres.unload();
}

namespace {

QString definitionFieldOf(const QString &table)
{
    return table == schema::DefH ? schema::DefHField : schema::DefVField;
}

Status readSize(Connection &connection, GridSize &size)
{
    QSqlQuery query(connection.db());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY rowid LIMIT 1")
                        .arg(schema::quoted(schema::RowsField), schema::quoted(schema::ColumnsField), schema::quoted(schema::Parametres))))
        return connection.failure(query.lastError());
    const auto parsed = query.next() ? parseSize(query.value(0).toString(), query.value(1).toString()) : std::nullopt;
    if (!parsed)
        return Status::failure(ErrorCode::BadSize, QStringLiteral("La taille de la grille de « %1 » n'est pas valable.").arg(connection.path()));
    size = *parsed;
    return Status::success();
}

Status readDefinitions(Connection &connection, const QString &table, QList<StoredDefinition> &records)
{
    QSqlQuery query(connection.db());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY rowid")
                        .arg(schema::quoted(schema::LabelField), schema::quoted(definitionFieldOf(table)), schema::quoted(table))))
        return connection.failure(query.lastError());
    records.clear();
    while (query.next())
        records.append({query.value(0).toString(), query.value(1).toString()});
    if (query.lastError().isValid())
        return connection.failure(query.lastError());
    return Status::success();
}

Status updateSize(Connection &connection, GridSize size)
{
    QSqlQuery update(connection.db());
    update.prepare(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE rowid = (SELECT rowid FROM %1 ORDER BY rowid LIMIT 1)")
                       .arg(schema::quoted(schema::Parametres), schema::quoted(schema::RowsField), schema::quoted(schema::ColumnsField)));
    update.addBindValue(QString::number(size.rows));
    update.addBindValue(QString::number(size.columns));
    if (!update.exec())
        return connection.failure(update.lastError());
    return Status::success();
}

// The table's records become `records`: the first ones updated in stored order, the
// missing ones appended, the surplus deleted.
Status replaceDefinitions(Connection &connection, const QString &table, const QList<StoredDefinition> &records)
{
    QSqlDatabase &db = connection.db();
    QSqlQuery ids(db);
    ids.setForwardOnly(true);
    if (!ids.exec(QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid").arg(schema::quoted(table))))
        return connection.failure(ids.lastError());
    QList<qint64> rowIds;
    while (ids.next())
        rowIds << ids.value(0).toLongLong();
    ids.finish();
    const QString label = schema::quoted(schema::LabelField);
    const QString field = schema::quoted(definitionFieldOf(table));
    QSqlQuery update(db);
    update.prepare(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE rowid = ?").arg(schema::quoted(table), label, field));
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(schema::quoted(table), label, field));
    for (qsizetype k = 0; k < records.size(); ++k) {
        QSqlQuery &query = k < rowIds.size() ? update : insert;
        query.addBindValue(schema::storedText(records[k].first));
        query.addBindValue(schema::storedText(records[k].second));
        if (k < rowIds.size())
            query.addBindValue(rowIds[k]);
        if (!query.exec())
            return connection.failure(query.lastError());
    }
    QSqlQuery remove(db);
    remove.prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(schema::quoted(table)));
    for (qsizetype k = records.size(); k < rowIds.size(); ++k) {
        remove.addBindValue(rowIds[k]);
        if (!remove.exec())
            return connection.failure(remove.lastError());
    }
    return Status::success();
}

} // namespace

Status readGrid(const QString &path, StoredGrid &grid)
{
    if (Status checked = check(path); !checked)
        return checked;
    Connection connection;
    if (Status opened = connection.open(path, Connection::Mode::ReadOnly); !opened)
        return opened;
    StoredGrid read;
    if (Status size = readSize(connection, read.size); !size)
        return size;
    if (Status cells = storedCells(connection, read.cells); !cells)
        return cells;
    if (read.cells.size() != schema::CellCount)
        return Status::failure(ErrorCode::WrongRecordCount,
            QStringLiteral("« %1 » contient %2 cases au lieu de %3.").arg(path).arg(read.cells.size()).arg(schema::CellCount));
    if (Status defH = readDefinitions(connection, schema::DefH, read.horizontal); !defH)
        return defH;
    if (Status defV = readDefinitions(connection, schema::DefV, read.vertical); !defV)
        return defV;
    grid = std::move(read);
    return Status::success();
}

Status writeGrid(const QString &path, const StoredGrid &grid, const std::function<Status(Connection &)> &alsoInTransaction)
{
    if (!parseSize(QString::number(grid.size.rows), QString::number(grid.size.columns)))
        return Status::failure(ErrorCode::BadSize,
            QStringLiteral("Une grille de %1 lignes et %2 colonnes n'est pas possible.").arg(grid.size.rows).arg(grid.size.columns));
    if (grid.cells.size() != schema::CellCount)
        return Status::failure(ErrorCode::WrongRecordCount, QStringLiteral("Il faut %1 cases.").arg(schema::CellCount));
    // Only into a grid file: anything else is left as it is.
    if (Status checked = check(path); !checked)
        return checked;
    Connection connection;
    if (Status opened = connection.open(path); !opened)
        return opened;
    return inWriteTransaction(connection, [&] {
        if (Status size = updateSize(connection, grid.size); !size)
            return size;
        if (Status cells = updateCellTexts(connection, grid.cells); !cells)
            return cells;
        if (Status defH = replaceDefinitions(connection, schema::DefH, grid.horizontal); !defH)
            return defH;
        if (Status defV = replaceDefinitions(connection, schema::DefV, grid.vertical); !defV || !alsoInTransaction)
            return defV;
        return alsoInTransaction(connection);
    });
}

} // namespace vorane::gridfile
