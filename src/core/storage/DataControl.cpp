// Record cursor with bound write-back over one SQLite table.
#include "core/storage/DataControl.h"

#include "core/storage/Schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <algorithm>
#include <utility>

namespace vorane {

DataControl::DataControl(QString table)
    : m_table(std::move(table))
{
    Q_ASSERT(schema::isKnownTable(m_table));
}

DataControl::~DataControl()
{
    unload();
}

Status DataControl::open(Connection::Mode mode)
{
    unload();
    auto connection = std::make_unique<Connection>();
    if (Status opened = connection->open(m_path, mode); !opened)
        return opened;
    QSqlQuery table(connection->db());
    table.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"));
    table.addBindValue(m_table);
    if (connection->exec(table) && table.next() && table.value(0).toInt() == 0)
        return Status::failure(ErrorCode::MissingTable, QStringLiteral("La table %1 manque dans le fichier.").arg(m_table),
                               FileProblem::Damaged);
    table.finish();
    m_connection = std::move(connection);
    m_position = 0;
    if (Status read = requery(); !read) {
        m_connection.reset();
        return read;
    }
    return Status::success();
}

Status DataControl::unload()
{
    Status written = Status::success();
    if (isOpen())
        written = writeBack();
    m_pending.clear();
    m_readBefore.clear();
    m_changedElsewhere.clear();
    m_editedRow = -1;
    m_current.clear();
    m_rowIds.clear();
    m_position = 0;
    m_connection.reset();
    return written;
}

Status DataControl::requery()
{
    if (!isOpen())
        return Status::failure(ErrorCode::SqlFailure, QStringLiteral("Table %1 non ouverte.").arg(m_table));
    QSqlQuery query(m_connection->db());
    query.setForwardOnly(true);
    if (!m_connection->exec(query, QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid").arg(schema::quoted(m_table))))
        return m_connection->failure(query.lastError());
    std::vector<qint64> ids;
    while (query.next())
        ids.push_back(query.value(0).toLongLong());
    m_rowIds = std::move(ids);
    const auto gone = [this](qint64 rowId) { return std::find(m_rowIds.cbegin(), m_rowIds.cend(), rowId) == m_rowIds.cend(); };
    std::erase_if(m_pending, [&](const auto &entry) { return gone(entry.first); });
    std::erase_if(m_readBefore, [&](const auto &entry) { return gone(entry.first); });
    std::erase_if(m_changedElsewhere, gone);
    if (m_position > recordCount())
        m_position = recordCount();
    return loadCurrent();
}

Status DataControl::loadCurrent()
{
    m_current.clear();
    if (eof())
        return Status::success();
    QSqlQuery query(m_connection->db());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(schema::quoted(m_table)));
    query.addBindValue(m_rowIds[m_position]);
    if (!m_connection->exec(query))
        return m_connection->failure(query.lastError());
    if (query.next()) {
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i)
            m_current.insert(record.fieldName(i), record.value(i).isNull() ? QString() : record.value(i).toString());
    }
    return Status::success();
}

Status DataControl::writeRecord(qint64 rowId, const QHash<QString, QString> &values)
{
    QStringList assignments, unchanged;
    QList<QString> bound, before;
    const QHash<QString, QString> readBefore = m_readBefore.count(rowId) ? m_readBefore.at(rowId) : QHash<QString, QString>();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // A value equal to the one the cursor read needs no write.
        if (rowId == currentRowId() && m_current.contains(it.key()) && m_current.value(it.key()) == it.value())
            continue;
        assignments << schema::quoted(it.key()) + QStringLiteral(" = ?");
        bound << schema::storedText(it.value());
        // The record is changed only if the field still holds what was read here.
        if (const auto read = readBefore.constFind(it.key()); read != readBefore.cend()) {
            unchanged << QStringLiteral("coalesce(%1, '') = ?").arg(schema::quoted(it.key()));
            before << read.value();
        }
    }
    if (assignments.isEmpty())
        return Status::success();
    if (Status obstacle = m_connection->writeObstacle(); !obstacle)
        return obstacle;
    QSqlQuery query(m_connection->db());
    query.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                      .arg(schema::quoted(m_table), assignments.join(QStringLiteral(", ")),
                           (QStringList{QStringLiteral("rowid = ?")} + unchanged).join(QStringLiteral(" AND "))));
    for (const QString &value : bound)
        query.addBindValue(value);
    query.addBindValue(rowId);
    for (const QString &value : before)
        query.addBindValue(value);
    if (!m_connection->exec(query))
        return m_connection->failure(query.lastError());
    if (!unchanged.isEmpty() && query.numRowsAffected() == 0) {
        m_changedElsewhere.insert(rowId);
        return Status::failure(ErrorCode::RecordChangedElsewhere,
                               QStringLiteral("L'enregistrement a été modifié dans le fichier par un autre programme depuis sa lecture."));
    }
    ++m_writes;
    return Status::success();
}

Status DataControl::writePending(qint64 rowId)
{
    const auto record = m_pending.find(rowId);
    if (record == m_pending.end())
        return Status::success();
    if (Status written = writeRecord(rowId, record->second); !written)
        return written; // kept for the next write-back
    takeWritten(rowId);
    return Status::success();
}

void DataControl::takeWritten(qint64 rowId)
{
    const auto record = m_pending.find(rowId);
    if (record == m_pending.end())
        return;
    if (rowId == currentRowId())
        for (auto field = record->second.cbegin(); field != record->second.cend(); ++field)
            m_current.insert(field.key(), field.value());
    forgetRecord(rowId);
}

void DataControl::forgetRecord(qint64 rowId)
{
    m_pending.erase(rowId);
    m_readBefore.erase(rowId);
    m_changedElsewhere.erase(rowId);
}

QList<int> DataControl::changedElsewherePositions() const
{
    QList<int> positions;
    for (int position : pendingPositions())
        if (m_changedElsewhere.count(m_rowIds[position]))
            positions << position;
    return positions;
}

void DataControl::overwriteChangedElsewhere()
{
    for (qint64 rowId : m_changedElsewhere)
        m_readBefore.erase(rowId);
    m_changedElsewhere.clear();
}

Status DataControl::keepChangedElsewhere()
{
    const bool current = m_changedElsewhere.count(currentRowId()) > 0;
    for (qint64 rowId : std::set<qint64>(m_changedElsewhere))
        forgetRecord(rowId);
    if (!current)
        return Status::success();
    m_editedRow = -1;
    return loadCurrent();
}

Status DataControl::leaveRecord()
{
    const qint64 edited = std::exchange(m_editedRow, -1);
    if (!isOpen() || edited < 0 || edited != currentRowId())
        return Status::success();
    return writePending(edited);
}

Status DataControl::writeBack()
{
    m_editedRow = -1;
    if (!isOpen())
        return Status::success();
    std::vector<qint64> rows;
    for (const auto &entry : m_pending)
        rows.push_back(entry.first);
    if (rows.size() > 1) {
        // Several records at once (kept while the file refused them): one commit for all.
        // A value refused on its own leaves the others to the record-by-record loop below.
        const Status together = inWriteTransaction(*m_connection, [&] {
            for (qint64 row : rows)
                if (Status written = writeRecord(row, m_pending.at(row)); !written)
                    return written;
            return Status::success();
        });
        if (together) {
            for (qint64 row : rows)
                takeWritten(row);
            return together;
        }
        if (together.problem != FileProblem::Other)
            return together;
    }
    Status result = Status::success();
    for (qint64 row : rows) {
        if (Status written = writePending(row); !written) {
            result = written;
            if (written.problem != FileProblem::Other)
                break; // the file itself refuses: the others would fail the same way
        }
    }
    return result;
}

Status DataControl::moveFirst()
{
    if (!isOpen())
        return Status::failure(ErrorCode::SqlFailure, QStringLiteral("Table %1 non ouverte.").arg(m_table));
    Status written = leaveRecord();
    m_position = 0;
    Status read = loadCurrent();
    return written ? read : written;
}

Status DataControl::moveNext()
{
    if (!isOpen())
        return Status::failure(ErrorCode::SqlFailure, QStringLiteral("Table %1 non ouverte.").arg(m_table));
    Status written = leaveRecord();
    if (!eof())
        ++m_position;
    Status read = loadCurrent();
    return written ? read : written;
}

Status DataControl::moveToEnd()
{
    Status written = leaveRecord();
    m_position = recordCount();
    m_current.clear();
    return written;
}

QList<int> DataControl::pendingPositions() const
{
    QList<int> positions;
    for (const auto &entry : m_pending)
        if (auto at = std::find(m_rowIds.cbegin(), m_rowIds.cend(), entry.first); at != m_rowIds.cend())
            positions << static_cast<int>(at - m_rowIds.cbegin());
    std::sort(positions.begin(), positions.end());
    return positions;
}

Status DataControl::deleteCurrent()
{
    if (!isOpen() || eof())
        return Status::failure(ErrorCode::NoRecord, QStringLiteral("Aucun enregistrement courant dans %1.").arg(m_table));
    if (Status obstacle = m_connection->writeObstacle(); !obstacle)
        return obstacle;
    QSqlQuery query(m_connection->db());
    query.prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(schema::quoted(m_table)));
    query.addBindValue(m_rowIds[m_position]);
    if (!m_connection->exec(query))
        return m_connection->failure(query.lastError());
    ++m_writes;
    forgetRecord(m_rowIds[m_position]);
    m_rowIds.erase(m_rowIds.begin() + m_position);
    return loadCurrent();
}

Status DataControl::addRecord(const QHash<QString, QString> &values)
{
    if (!isOpen())
        return Status::failure(ErrorCode::SqlFailure, QStringLiteral("Table %1 non ouverte.").arg(m_table));
    QStringList names, marks;
    QList<QString> bound;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!schema::isKnownField(m_table, it.key()))
            continue;
        names << schema::quoted(it.key());
        marks << QStringLiteral("?");
        bound << schema::storedText(it.value());
    }
    if (Status obstacle = m_connection->writeObstacle(); !obstacle)
        return obstacle;
    QSqlQuery query(m_connection->db());
    if (names.isEmpty()) {
        query.prepare(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(schema::quoted(m_table)));
    } else {
        query.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(schema::quoted(m_table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
        for (const QString &value : bound)
            query.addBindValue(value);
    }
    if (!m_connection->exec(query))
        return m_connection->failure(query.lastError());
    ++m_writes;
    m_rowIds.push_back(query.lastInsertId().toLongLong());
    if (m_position == recordCount() - 1)
        return loadCurrent();
    return Status::success();
}

QString DataControl::value(const QString &field) const
{
    if (auto record = m_pending.find(currentRowId()); record != m_pending.end())
        if (auto it = record->second.constFind(field); it != record->second.cend())
            return it.value();
    return m_current.value(field);
}

void DataControl::setValue(const QString &field, const QString &value)
{
    Q_ASSERT(schema::isKnownField(m_table, field));
    if (eof())
        return;
    // What the record held when read here, against which the write checks the file.
    if (m_guarded)
        if (QHash<QString, QString> &before = m_readBefore[currentRowId()]; !before.contains(field))
            before.insert(field, m_current.value(field));
    m_pending[currentRowId()].insert(field, value);
    m_editedRow = currentRowId();
}

} // namespace vorane
