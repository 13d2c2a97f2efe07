// Raw reads and checks used by the storage tests, outside the code under test.
#include "StorageFixtures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <chrono>
#include <future>
#include <thread>

namespace vorane::test {

namespace {
// Registers a QSQLITE connection under `name` and opens it, without checking the result, so a file
// that cannot be opened only shows up later as a failing query. The caller must close it and call
// removeDatabase with the same name once every QSqlDatabase and QSqlQuery object built on it has
// gone.
QSqlDatabase openRaw(const QString &path, const QString &name)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    db.open();
    return db;
}
} // namespace

QStringList columnOn(const QString &path, const QString &sql, const QVariantList &values)
{
    const QString name = QStringLiteral("storage-tests-raw");
    QStringList out;
    {
        QSqlDatabase db = openRaw(path, name);
        QSqlQuery query(db);
        query.prepare(sql);
        for (const QVariant &v : values)
            query.addBindValue(v);
        if (query.exec()) {
            // A NULL cell is appended as a null QString rather than an empty one, so a test can
            // tell NULL apart from ''.
            while (query.next())
                out << (query.value(0).isNull() ? QString() : query.value(0).toString());
        } else {
            // A failed query only warns and returns an empty list, so an empty result can mean no
            // rows or a failed query.
            qWarning("raw query failed: %s", qPrintable(query.lastError().text()));
        }
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return out;
}

QStringList casesOn(const QString &path)
{
    return columnOn(path, QStringLiteral("SELECT Texte FROM Cases ORDER BY rowid"));
}

// Writes by position: the k-th value goes to the k-th rowid in rowid order. With 3 rows and 5
// values, the first 3 values are written and the last 2 are ignored; rows beyond the values keep
// their text.
bool fillCases(const QString &path, const QStringList &values)
{
    const QString name = QStringLiteral("storage-tests-fill");
    bool ok = true;
    {
        QSqlDatabase db = openRaw(path, name);
        db.transaction();
        QSqlQuery ids(db);
        // All rowids are read and the SELECT is finished before any UPDATE runs, so no update runs
        // while the select is still stepping over Cases.
        ids.exec(QStringLiteral("SELECT rowid FROM Cases ORDER BY rowid"));
        QList<qint64> rowIds;
        while (ids.next())
            rowIds << ids.value(0).toLongLong();
        ids.finish();
        QSqlQuery update(db);
        update.prepare(QStringLiteral("UPDATE Cases SET Texte = ? WHERE rowid = ?"));
        for (int k = 0; k < rowIds.size() && k < values.size(); ++k) {
            update.addBindValue(values[k]);
            update.addBindValue(rowIds[k]);
            ok = ok && update.exec();
        }
        update.finish();
        // Commit is tried even after a failed update, so earlier rows stay written while the
        // result reports false.
        ok = db.commit() && ok;
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

QStringList folderEntries(const QString &folder)
{
    // Hidden and system entries are listed, so a leftover temporary or journal file shows up.
    // Sorting by name lets two listings be compared directly.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The pattern follows k % 5. With seed 'a': k=0 gives "a", 1 gives "", 2 gives "1", 3 gives "D"
// ('A'+3), 4 gives "a4", and k=5 gives "f" (seed + 5 % 7). Each of the five kinds appears 140
// times.
QStringList sampleRecords(QChar seed)
{
    QStringList records;
    for (int k = 0; k < 700; ++k) {
        switch (k % 5) {
        case 0: records << QString(QChar(seed.unicode() + k % 7)); break;
        case 1: records << QString(); break;
        case 2: records << QStringLiteral("1"); break;
        case 3: records << QString(QChar(u'A' + k % 26)); break;
        default: records << QString(seed) + QString::number(k); break; // text kept whole
        }
    }
    return records;
}

// The writer uses a connection of its own in its own thread, since a Qt SQL connection may only be
// used from the thread that made it. BEGIN IMMEDIATE takes SQLite's write lock at once.
// `meanwhile` starts only after the writer has signalled, so it runs while that lock is held,
// unless it outlasts holdMs. join waits for the commit and the connection's removal; `locked`
// lives until then.
bool whileAnotherWriterHolds(const QString &path, const QString &sql, int holdMs, const std::function<void()> &meanwhile)
{
    std::promise<bool> locked;
    std::future<bool> isLocked = locked.get_future();
    std::thread writer([&] {
        const QString name = QStringLiteral("storage-tests-writer");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            bool ok = db.open();
            QSqlQuery query(db);
            ok = ok && query.exec(QStringLiteral("BEGIN IMMEDIATE"));
            ok = ok && query.exec(sql);
            // The signal is sent on every path, failure included, so isLocked.get() never waits
            // forever.
            locked.set_value(ok);
            std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
            query.exec(QStringLiteral("COMMIT"));
            query.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    });
    const bool writerHasLock = isLocked.get();
    meanwhile();
    writer.join();
    return writerHasLock;
}

} // namespace vorane::test
