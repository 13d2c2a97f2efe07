// Grid locks: lock files named after the grid file itself, in the user's cache folder and
// beside the grid; and the grids held read-only here.
#include "core/storage/GridLock.h"

#include "core/storage/FileProblems.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSet>
#include <QStandardPaths>

namespace vorane::gridlock {

namespace {

// The file itself, whatever name reaches it; a file not there yet goes by its full path.
QString keyOf(const QString &gridPath)
{
    if (const fileproblems::FileIdentity file = fileproblems::identityOf(gridPath); file.known)
        return QStringLiteral("%1:%2").arg(file.device).arg(file.inode);
    const QFileInfo info(gridPath);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// In the folder that really holds the file (past any symbolic link), for everyone who may
// write there. A folder holds files of one file system only: the inode names the file.
QString besideLockOf(const QString &gridPath)
{
    const fileproblems::FileIdentity file = fileproblems::identityOf(gridPath);
    const QString real = QFileInfo(gridPath).canonicalFilePath();
    if (!file.known || real.isEmpty())
        return QString();
    const QString folder = QFileInfo(real).absolutePath();
    if (!QFileInfo(folder).isWritable())
        return QString();
    return folder + QStringLiteral("/.vorane-verrou-%1").arg(file.inode);
}

QSet<QString> &readOnlyGrids()
{
    static QSet<QString> grids;
    return grids;
}

std::unique_ptr<QLockFile> lockOf(const QString &lockFile)
{
    auto lock = std::make_unique<QLockFile>(lockFile);
    // A lock is old only when its program is gone, however long it has been held.
    lock->setStaleLockTime(0);
    return lock;
}

enum class Taking { Taken, HeldElsewhere, NoLock };

// QLockFile takes over the lock of a program that is gone, but keeps for ever a lock
// whose owner it cannot read. Such a file is removed only if no program holds it open
// and locked (QLockFile's removal locks it first), which a live owner does from the
// moment it created it, before writing its process id.
Taking takeLock(QLockFile &lock)
{
    if (lock.tryLock(0))
        return Taking::Taken;
    if (lock.error() != QLockFile::LockFailedError)
        return Taking::NoLock;
    qint64 pid = 0;
    QString host, program;
    if (lock.getLockInfo(&pid, &host, &program) || !lock.removeStaleLockFile())
        return Taking::HeldElsewhere;
    return lock.tryLock(0) ? Taking::Taken : Taking::HeldElsewhere;
}

} // namespace

QString lockFileOf(const QString &gridPath)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/vorane/verrous");
    QDir().mkpath(folder);
    const QByteArray hash = QCryptographicHash::hash(keyOf(gridPath).toUtf8(), QCryptographicHash::Sha1).toHex();
    return folder + QLatin1Char('/') + QString::fromLatin1(hash) + QStringLiteral(".lock");
}

QStringList lockFilesOf(const QString &gridPath)
{
    QStringList files{lockFileOf(gridPath)};
    if (const QString beside = besideLockOf(gridPath); !beside.isEmpty())
        files << beside;
    return files;
}

GridLock::GridLock(const QString &gridPath)
    : m_path(gridPath)
    , m_key(keyOf(gridPath))
{
}

GridLock::~GridLock()
{
    release();
}

bool GridLock::take()
{
    m_locks.clear();
    for (const QString &file : lockFilesOf(m_path)) {
        auto lock = lockOf(file);
        switch (takeLock(*lock)) {
        case Taking::Taken:
            m_locks.push_back(std::move(lock));
            break;
        case Taking::HeldElsewhere:
            m_locks.clear();
            return false;
        case Taking::NoLock:
            break;
        }
    }
    return true;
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
    m_locks.clear(); // unlocks
}

bool heldElsewhere(const QString &gridPath)
{
    for (const QString &file : lockFilesOf(gridPath))
        if (takeLock(*lockOf(file)) == Taking::HeldElsewhere)
            return true; // a lock taken here is let go at once
    return false;
}

bool readOnlyHere(const QString &gridPath)
{
    return !readOnlyGrids().isEmpty() && readOnlyGrids().contains(keyOf(gridPath));
}

} // namespace vorane::gridlock
