// Classifying file failures: the file's own state, then SQLite's result codes.
#include "core/storage/FileProblems.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QSqlError>
#include <QStorageInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vorane::fileproblems {

namespace {

// SQLite's primary result codes (the low byte of an extended code).
enum SqliteCode {
    Perm = 3,
    Busy = 5,
    Locked = 6,
    ReadOnlyCode = 8,
    IoErr = 10,
    Corrupt = 11,
    Full = 13,
    CantOpen = 14,
    Auth = 23,
    NotADb = 26,
};
constexpr int ReadOnlyDbMoved = ReadOnlyCode | (4 << 8);

std::function<void(bool)> &lockWaitNotifier()
{
    static std::function<void(bool)> notifier;
    return notifier;
}

bool noWriteBits(const QString &path)
{
    return !(QFileInfo(path).permissions() & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther));
}

// A folder someone else owns, whose write bits are not for us: a question of rights
// rather than of a folder marked read-only.
bool notOurs(const QFileInfo &folder)
{
#ifdef Q_OS_UNIX
    const uint us = ::geteuid();
    return us != 0 && folder.ownerId() != us && !noWriteBits(folder.filePath());
#else
    Q_UNUSED(folder);
    return false;
#endif
}

bool markedReadOnly(const QString &path)
{
    // The permission bits count even for a user whom the system would let write anyway.
    return !QFileInfo(path).isWritable() || noWriteBits(path);
}

// Gone or Replaced when the path no longer leads to the file that was opened.
FileProblem movedAway(const QString &path, const FileIdentity &opened)
{
    if (!QFileInfo::exists(path))
        return FileProblem::Gone;
    if (opened.known && identityOf(path) != opened)
        return FileProblem::Replaced;
    return FileProblem::None;
}

} // namespace

FileIdentity identityOf(const QString &path)
{
    FileIdentity identity;
#ifdef Q_OS_UNIX
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) == 0) {
        identity.device = static_cast<quint64>(info.st_dev);
        identity.inode = static_cast<quint64>(info.st_ino);
        identity.known = true;
    }
#else
    Q_UNUSED(path);
#endif
    return identity;
}

FileProblem obstacle(const QString &path, const FileIdentity &opened)
{
    if (const FileProblem moved = movedAway(path, opened); moved != FileProblem::None)
        return moved;
    return markedReadOnly(path) ? FileProblem::ReadOnly : FileProblem::None;
}

FileProblem fromSqliteCode(int extendedCode)
{
    if (extendedCode == ReadOnlyDbMoved)
        return FileProblem::Gone;
    switch (extendedCode & 0xff) {
    case Busy:
    case Locked:
        return FileProblem::InUse;
    case Full:
        return FileProblem::DiskFull;
    case ReadOnlyCode:
    case Perm:
    case Auth:
        return FileProblem::ReadOnly;
    case Corrupt:
    case NotADb:
        return FileProblem::Damaged;
    default:
        return FileProblem::Other;
    }
}

FileProblem classify(const QString &path, const FileIdentity &opened, const QSqlError &error)
{
    if (!path.isEmpty())
        if (const FileProblem moved = movedAway(path, opened); moved != FileProblem::None)
            return moved;
    bool numeric = false;
    const int code = error.nativeErrorCode().toInt(&numeric);
    FileProblem problem = numeric ? fromSqliteCode(code) : FileProblem::Other;
    // A journal that cannot be made or written beside the file shows as an I/O failure.
    const int primary = code & 0xff;
    if (problem == FileProblem::Other && numeric && (primary == IoErr || primary == CantOpen) && !path.isEmpty()) {
        if (markedReadOnly(path))
            problem = FileProblem::ReadOnly;
        else if (markedReadOnly(QFileInfo(path).absolutePath()))
            problem = FileProblem::FolderReadOnly;
    }
    return problem;
}

FileProblem newFileObstacle(const QString &path)
{
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir())
        return FileProblem::FolderMissing;
    if (file.exists() && markedReadOnly(path))
        return FileProblem::ReadOnly;
    if (markedReadOnly(folder.filePath()))
        return notOurs(folder) ? FileProblem::NoPermission : FileProblem::FolderReadOnly;
    return FileProblem::None;
}

namespace {

// Writes all of `bytes` into `file`, the rest after a short write, until done or refused:
// a refusal (a full disk, a file too large) then sets the file's error.
bool writeAll(QSaveFile &file, const QByteArray &bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

// Puts the bytes on the disk before the new file takes the name, as QSaveFile's own sync
// does without saying when it fails (a disk that fills only then, a network folder).
// NoError once they are there.
QFileDevice::FileError syncToDisk(QSaveFile &file)
{
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) == 0)
        return QFileDevice::NoError;
    return errno == ENOSPC || errno == EDQUOT ? QFileDevice::ResourceError : QFileDevice::WriteError;
#else
    return file.flush() ? QFileDevice::NoError : QFileDevice::WriteError;
#endif
}

} // namespace

QFileDevice::FileError writeWhole(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // Unbuffered, every write meets the disk at once and its failure is seen here: a write
    // kept in the buffer would fail only at commit, which then still put the short
    // temporary file in place of the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !writeAll(file, bytes))
        return file.error() == QFileDevice::NoError ? QFileDevice::WriteError : file.error();
    if (const QFileDevice::FileError error = syncToDisk(file); error != QFileDevice::NoError)
        return error;
    if (!file.commit())
        return file.error() == QFileDevice::NoError ? QFileDevice::WriteError : file.error();
    return QFileDevice::NoError;
}

FileProblem ofFailedNewFile(const QString &path, QFileDevice::FileError error, qint64 needed)
{
    if (const FileProblem before = newFileObstacle(path); before != FileProblem::None)
        return before;
    if (error == QFileDevice::ResourceError)
        return FileProblem::DiskFull;
    const QStorageInfo volume(QFileInfo(path).absolutePath());
    if (volume.isValid() && volume.isReady() && volume.bytesAvailable() < needed)
        return FileProblem::DiskFull;
    if (volume.isValid() && volume.isReadOnly())
        return FileProblem::FolderReadOnly;
    if (error == QFileDevice::PermissionsError)
        return FileProblem::NoPermission;
    return FileProblem::Other;
}

QString reasonText(FileProblem problem)
{
    switch (problem) {
    case FileProblem::None:
        return QString();
    case FileProblem::ReadOnly:
        return QStringLiteral("Le fichier est en lecture seule.");
    case FileProblem::FolderReadOnly:
        return QStringLiteral("Le dossier du fichier est en lecture seule.");
    case FileProblem::FolderMissing:
        return QStringLiteral("Le dossier du fichier n'existe pas.");
    case FileProblem::NoPermission:
        return QStringLiteral("Vous n'avez pas le droit d'écrire à cet endroit.");
    case FileProblem::DiskFull:
        return QStringLiteral("Le disque est plein.");
    case FileProblem::Gone:
        return QStringLiteral("Le fichier a été supprimé ou déplacé depuis son ouverture.");
    case FileProblem::Replaced:
        return QStringLiteral("Le fichier a été remplacé par un autre depuis son ouverture.");
    case FileProblem::InUse:
        return QStringLiteral("Le fichier est utilisé par un autre programme.");
    case FileProblem::Damaged:
        return QStringLiteral("Le fichier est endommagé.");
    case FileProblem::Other:
        break;
    }
    return QStringLiteral("Le fichier n'a pas pu être lu ou écrit.");
}

Status failure(FileProblem problem, int code)
{
    return Status::failure(code, reasonText(problem), problem);
}

Status writeNewFile(const QString &path, const QByteArray &bytes)
{
    if (const FileProblem obstacle = newFileObstacle(path); obstacle != FileProblem::None)
        return failure(obstacle, int(QFileDevice::OpenError));
    const QFileDevice::FileError error = writeWhole(path, bytes);
    if (error != QFileDevice::NoError)
        return failure(ofFailedNewFile(path, error, bytes.size()), int(error));
    return Status::success();
}

void setLockWaitNotifier(std::function<void(bool waiting)> notifier)
{
    lockWaitNotifier() = std::move(notifier);
}

void notifyLockWait(bool waiting)
{
    if (lockWaitNotifier())
        lockWaitNotifier()(waiting);
}

} // namespace vorane::fileproblems
