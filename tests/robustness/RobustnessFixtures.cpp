// Helpers shared by the robustness tests.
#include "RobustnessFixtures.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace vorane::test {

// The three fixed words contain letters outside 0-9 and a-f, so they can never equal a
// 64-character hex SHA-256 digest. A missing file, a folder, a file that cannot be opened and a
// hashed file therefore always give different results.
QByteArray fileState(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QByteArrayLiteral("missing");
    if (info.isDir())
        return QByteArrayLiteral("folder");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("unreadable");
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // addData reads the open file to its end, and an empty file still gives the digest of zero
    // bytes.
    hash.addData(&file);
    return hash.result().toHex();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // The write runs only if the open succeeded, and a short write counts as failure. Truncate
    // makes sure no tail of longer earlier content remains after the new bytes.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray seededBytes(quint32 seed, int size)
{
    QRandomGenerator random(seed);
    // Leaving the bytes uninitialized is harmless because the loop below overwrites every one of
    // them.
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &b : bytes)
        b = static_cast<char>(random.bounded(256));
    return bytes;
}

GridContent readGrid(const QString &path)
{
    GridContent content;
    // Each call reuses one connection name. That is why the connection is removed before
    // returning: otherwise the next call's addDatabase would clash with it.
    const QString name = QStringLiteral("robustness-read");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            content.error = db.lastError().text();
        } else {
            QSqlQuery query(db);
            query.setForwardOnly(true);
            // Only the first row of the check is read; an intact file gives "ok".
            if (query.exec(QStringLiteral("PRAGMA integrity_check")) && query.next())
                content.integrity = query.value(0).toString();
            else
                content.error = query.lastError().text();
            // Later queries still run after an earlier failure, and each failure overwrites error.
            // As a result, error holds the last failure while readable is true only when every
            // query succeeded.
            if (query.exec(QStringLiteral("SELECT Texte FROM Cases ORDER BY rowid"))) {
                while (query.next())
                    content.cells << (query.value(0).isNull() ? QString() : query.value(0).toString());
            } else {
                content.error = query.lastError().text();
            }
            // Only the first Parametres row is read, giving the grid's size as text, for example
            // "7" and "7".
            if (query.exec(QStringLiteral("SELECT \"N ligne\", \"N colonne\" FROM Parametres ORDER BY rowid")) && query.next()) {
                content.rows = query.value(0).toString();
                content.columns = query.value(1).toString();
            } else {
                content.error = query.lastError().text();
            }
            content.readable = content.error.isEmpty();
            // finish releases the statement before the connection closes.
            query.finish();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return content;
}

bool runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // The wait is 10 seconds; a timeout or a failed start returns false.
    if (!process.waitForFinished(10000))
        return false;
    // A crash counts as failure even if its exit code happens to be 0.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace vorane::test
