// Grid locks: one lock file per grid path in the user's cache folder, and the grids held read-only here.
#include "core/storage/GridLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSet>
#include <QStandardPaths>

namespace vorane::gridlock {

namespace {

// The same file reached by two names is one grid.
QString keyOf(const QString &gridPath)
{
    const QFileInfo info(gridPath);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

QSet<QString> &readOnlyGrids()
{
    static QSet<QString> grids;
    return grids;
}

std::unique_ptr<QLockFile> lockOf(const QString &key)
{
    auto lock = std::make_unique<QLockFile>(lockFileOf(key));
    // A lock is old only when its program is gone, however long it has been held.
    lock->setStaleLockTime(0);
    return lock;
}

} // namespace

QString lockFileOf(const QString &gridPath)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/vorane/verrous");
    QDir().mkpath(folder);
    const QByteArray hash = QCryptographicHash::hash(keyOf(gridPath).toUtf8(), QCryptographicHash::Sha1).toHex();
    return folder + QLatin1Char('/') + QString::fromLatin1(hash) + QStringLiteral(".lock");
}

GridLock::GridLock(const QString &gridPath)
    : m_key(keyOf(gridPath))
{
}

GridLock::~GridLock()
{
    release();
}

bool GridLock::take()
{
    m_lock = lockOf(m_key);
    if (m_lock->tryLock(0))
        return true;
    const bool heldByAnother = m_lock->error() == QLockFile::LockFailedError;
    m_lock.reset();
    return !heldByAnother;
}

void GridLock::keepReadOnly()
{
    m_readOnly = true;
    readOnlyGrids().insert(m_key);
}

void GridLock::release()
{
    if (m_readOnly)
        readOnlyGrids().remove(m_key);
    m_readOnly = false;
    m_lock.reset(); // unlocks
}

bool heldElsewhere(const QString &gridPath)
{
    const auto lock = lockOf(keyOf(gridPath));
    if (lock->tryLock(0))
        return false; // let go at once
    return lock->error() == QLockFile::LockFailedError;
}

bool readOnlyHere(const QString &gridPath)
{
    return !readOnlyGrids().isEmpty() && readOnlyGrids().contains(keyOf(gridPath));
}

} // namespace vorane::gridlock
