// The title and the author of a grid in its own table of the grid file.
#include "core/grid/GridProperties.h"

#include "core/storage/Connection.h"
#include "core/storage/GridFile.h"
#include "core/storage/Schema.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace vorane::gridproperties {

namespace {

QString kept(const QString &text)
{
    // One line: a title or an author line is printed under the grid.
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\t'), QLatin1Char(' '));
    return line.trimmed().left(MaxLength);
}

Status tableExists(Connection &connection, bool &exists)
{
    QSqlQuery query(connection.db());
    query.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"));
    query.addBindValue(schema::Proprietes);
    if (!connection.exec(query) || !query.next())
        return connection.failure(query.lastError());
    exists = query.value(0).toInt() > 0;
    return Status::success();
}

} // namespace

Status read(const QString &gridPath, GridProperties &properties)
{
    if (Status checked = gridfile::check(gridPath); !checked)
        return checked;
    Connection connection;
    if (Status opened = connection.open(gridPath, Connection::Mode::ReadOnly); !opened)
        return opened;
    bool exists = false;
    if (Status looked = tableExists(connection, exists); !looked)
        return looked;
    GridProperties read;
    if (exists) {
        if (Status fields = gridfile::checkTables(connection, {schema::Proprietes}); !fields)
            return fields;
        QSqlQuery query(connection.db());
        query.setForwardOnly(true);
        if (!query.exec(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY rowid LIMIT 1")
                            .arg(schema::quoted(schema::TitleField), schema::quoted(schema::AuthorField), schema::quoted(schema::Proprietes))))
            return connection.failure(query.lastError());
        if (query.next()) {
            read.title = kept(query.value(0).toString());
            read.author = kept(query.value(1).toString());
        }
    }
    properties = read;
    return Status::success();
}

Status write(const QString &gridPath, const GridProperties &properties)
{
    if (Status checked = gridfile::check(gridPath); !checked)
        return checked;
    Connection connection;
    if (Status opened = connection.open(gridPath); !opened)
        return opened;
    return inWriteTransaction(connection, [&] { return writeInto(connection, properties); });
}

Status writeInto(Connection &connection, const GridProperties &properties)
{
    QSqlQuery query(connection.db());
    if (!query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2 TEXT, %3 TEXT)")
                        .arg(schema::quoted(schema::Proprietes), schema::quoted(schema::TitleField), schema::quoted(schema::AuthorField))))
        return connection.failure(query.lastError());
    if (Status fields = gridfile::checkTables(connection, {schema::Proprietes}); !fields)
        return fields;
    if (!query.exec(QStringLiteral("DELETE FROM %1").arg(schema::quoted(schema::Proprietes))))
        return connection.failure(query.lastError());
    query.prepare(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)")
                      .arg(schema::quoted(schema::Proprietes), schema::quoted(schema::TitleField), schema::quoted(schema::AuthorField)));
    query.addBindValue(schema::storedText(kept(properties.title)));
    query.addBindValue(schema::storedText(kept(properties.author)));
    if (!query.exec())
        return connection.failure(query.lastError());
    return Status::success();
}

QString shownTitle(const GridProperties &properties, const QString &gridPath)
{
    const QString title = kept(properties.title);
    return title.isEmpty() ? QFileInfo(gridPath).completeBaseName() : title;
}

} // namespace vorane::gridproperties
