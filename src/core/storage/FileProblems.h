// Why a file could not be read or written, told in plain French: the SQLite error and the
// state of the file itself, turned into one reason.
//
// SQLite alone is not enough: it keeps writing without a word into a file deleted or
// replaced since it was opened (the old file lives on unseen), and into a file made
// read-only after it was opened. So the file is looked at first (still there, still the
// same file, still writable), then SQLite's extended result code is read.
#pragma once

#include "core/storage/Status.h"

#include <QFileDevice>
#include <QString>

#include <functional>

class QSqlError;

namespace vorane::fileproblems {

// Which file a path named when it was opened (device and inode).
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    bool known = false;
    bool operator==(const FileIdentity &) const = default;
};
FileIdentity identityOf(const QString &path);

// What keeps the file opened as `opened` from being written now, judged from the file
// alone: gone, replaced by another file, or marked read-only. None when nothing does.
FileProblem obstacle(const QString &path, const FileIdentity &opened);

// The problem behind a failed SQL statement on that file.
FileProblem classify(const QString &path, const FileIdentity &opened, const QSqlError &error);
// The same for SQLite's result code alone (no file to look at).
FileProblem fromSqliteCode(int extendedCode);

// What keeps a whole new file from being written at `path` (through a temporary file in
// the same folder, then renamed), judged before writing: the folder missing or read-only,
// a file already there read-only, or a place where this user may not write.
FileProblem newFileObstacle(const QString &path);
// Why writing such a file failed: the obstacle, if one appeared meanwhile, else what the
// file device reported, with the free room of the folder against the `needed` bytes.
FileProblem ofFailedNewFile(const QString &path, QFileDevice::FileError error, qint64 needed);
// Writes `bytes` as the whole new content of `path` (a temporary file in the same folder,
// synced, then renamed over it): NoError once all of it is on the disk; on any failure the
// old file, if any, is left as it was and the error says why.
QFileDevice::FileError writeWhole(const QString &path, const QByteArray &bytes);

// Writes `bytes` as a whole new file at `path` as writeWhole() does, judging the obstacles
// first: success, or a failure whose message is the reason alone (the caller names the file)
// and whose code is the file device's error.
Status writeNewFile(const QString &path, const QByteArray &bytes);

// One sentence saying why, for the second line of a message.
QString reasonText(FileProblem problem);

// A failed status for a problem: its reason as message; `code` is the number shown in
// "E1 "/"E2 " messages.
Status failure(FileProblem problem, int code);

// Called with true when a statement must wait for another program's lock on a file, and
// with false when the wait is over. The windows show the hourglass meanwhile.
void setLockWaitNotifier(std::function<void(bool waiting)> notifier);
void notifyLockWait(bool waiting);

} // namespace vorane::fileproblems
