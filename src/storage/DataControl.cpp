// Record cursor with bound write-back over one SQLite table.
#include "storage/DataControl.h"

#include "storage/Schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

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

Status DataControl::remember(const Status &status)
{
    m_lastStatus = status;
    return status;
}

Status DataControl::open(Connection::Mode mode)
{
    unload();
    auto connection = std::make_unique<Connection>();
    if (Status opened = connection->open(m_path, mode); !opened)
        return remember(opened);
    m_connection = std::move(connection);
    m_position = 0;
    if (Status read = requery(); !read) {
        m_connection.reset();
        return remember(read);
    }
    return remember(Status::success());
}

Status DataControl::unload()
{
    Status written = Status::success();
    if (isOpen())
        written = writeBack();
    m_pending.clear();
    m_current.clear();
    m_rowIds.clear();
    m_position = 0;
    m_connection.reset();
    return remember(written);
}

Status DataControl::requery()
{
    if (!isOpen())
        return remember(Status::failure(ErrorCode::SqlFailure, QStringLiteral("Table %1 non ouverte.").arg(m_table)));
    QSqlQuery query(m_connection->db());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid").arg(schema::quoted(m_table))))
        return remember(sqlFailure(QStringLiteral("Lecture de la table %1").arg(m_table), query.lastError()));
    std::vector<qint64> ids;
    while (query.next())
        ids.push_back(query.value(0).toLongLong());
    m_rowIds = std::move(ids);
    if (m_position > recordCount())
        m_position = recordCount();
    return remember(loadCurrent());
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
    if (!query.exec())
        return sqlFailure(QStringLiteral("Lecture d'un enregistrement de %1").arg(m_table), query.lastError());
    if (query.next()) {
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i)
            m_current.insert(record.fieldName(i), record.value(i).isNull() ? QString() : record.value(i).toString());
    }
    return Status::success();
}

Status DataControl::writeBack()
{
    if (m_pending.isEmpty())
        return remember(Status::success());
    if (!isOpen() || eof()) {
        m_pending.clear();
        return remember(Status::success());
    }
    QStringList assignments;
    QList<QString> values;
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        assignments << schema::quoted(it.key()) + QStringLiteral(" = ?");
        values << it.value();
    }
    QSqlQuery query(m_connection->db());
    query.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(schema::quoted(m_table), assignments.join(QStringLiteral(", "))));
    for (const QString &value : values)
        query.addBindValue(value);
    query.addBindValue(m_rowIds[m_position]);
    if (!query.exec())
        return remember(sqlFailure(QStringLiteral("Écriture dans la table %1").arg(m_table), query.lastError()));
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        m_current.insert(it.key(), it.value());
    m_pending.clear();
    return remember(Status::success());
}

Status DataControl::moveFirst()
{
    if (!isOpen())
        return remember(Status::failure(ErrorCode::SqlFailure, QStringLiteral("Table %1 non ouverte.").arg(m_table)));
    Status written = writeBack();
    m_pending.clear(); // a value that could not be written is dropped, never carried to another record
    m_position = 0;
    Status read = loadCurrent();
    return remember(written ? read : written);
}

Status DataControl::moveNext()
{
    if (!isOpen())
        return remember(Status::failure(ErrorCode::SqlFailure, QStringLiteral("Table %1 non ouverte.").arg(m_table)));
    Status written = writeBack();
    m_pending.clear();
    if (!eof())
        ++m_position;
    Status read = loadCurrent();
    return remember(written ? read : written);
}

Status DataControl::moveToEnd()
{
    Status written = writeBack();
    m_pending.clear();
    m_position = recordCount();
    m_current.clear();
    return remember(written);
}

Status DataControl::deleteCurrent()
{
    if (!isOpen() || eof())
        return remember(Status::failure(ErrorCode::NoRecord, QStringLiteral("Aucun enregistrement courant dans %1.").arg(m_table)));
    m_pending.clear();
    QSqlQuery query(m_connection->db());
    query.prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(schema::quoted(m_table)));
    query.addBindValue(m_rowIds[m_position]);
    if (!query.exec())
        return remember(sqlFailure(QStringLiteral("Suppression dans la table %1").arg(m_table), query.lastError()));
    m_rowIds.erase(m_rowIds.begin() + m_position);
    return remember(loadCurrent());
}

Status DataControl::addRecord(const QHash<QString, QString> &values)
{
    if (!isOpen())
        return remember(Status::failure(ErrorCode::SqlFailure, QStringLiteral("Table %1 non ouverte.").arg(m_table)));
    QStringList names, marks;
    QList<QString> bound;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!schema::isKnownField(m_table, it.key()))
            continue;
        names << schema::quoted(it.key());
        marks << QStringLiteral("?");
        bound << it.value();
    }
    QSqlQuery query(m_connection->db());
    if (names.isEmpty()) {
        query.prepare(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(schema::quoted(m_table)));
    } else {
        query.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(schema::quoted(m_table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
        for (const QString &value : bound)
            query.addBindValue(value);
    }
    if (!query.exec())
        return remember(sqlFailure(QStringLiteral("Ajout dans la table %1").arg(m_table), query.lastError()));
    m_rowIds.push_back(query.lastInsertId().toLongLong());
    if (m_position == recordCount() - 1)
        return remember(loadCurrent());
    return remember(Status::success());
}

QString DataControl::value(const QString &field) const
{
    if (auto it = m_pending.constFind(field); it != m_pending.cend())
        return it.value();
    return m_current.value(field);
}

void DataControl::setValue(const QString &field, const QString &value)
{
    Q_ASSERT(schema::isKnownField(m_table, field));
    if (eof())
        return;
    m_pending.insert(field, value);
}

} // namespace vorane
