// Which Vorane has a grid open: one program writes a grid, any other may only read it.
//
// How it works: a program that opens a grid takes lock files named after the file itself
// (its device and inode), so that every name of one file is one grid: its path, a
// symbolic link to it, a hard link to it. One lock lies in a folder of the user's own; a
// second lies beside the grid, in the folder that holds the file, when that folder can be
// written, so that users who share the folder see each other. Either held means the grid
// is in use. A lock file holds its program's process id (QLockFile): a lock whose program
// is gone is taken over, and so is a lock whose owner cannot be read at all (an empty
// file, a file cut short, junk), unless a live program still holds the file open and
// locked, as an owner does from the moment it made it. So a crash never leaves a grid
// locked. Another program that finds the grid in use asks the user whether to open it
// read-only; a grid opened so is refused to every connection this program opens to it
// for writing, the definitions' included.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QLockFile;

namespace vorane {

namespace ErrorCode {
// The user chose not to open a grid another Vorane has open.
inline constexpr int OpenDeclined = 1020;
} // namespace ErrorCode

namespace gridlock {

class GridLock {
public:
    explicit GridLock(const QString &gridPath);
    ~GridLock(); // lets the grid go
    GridLock(const GridLock &) = delete;
    GridLock &operator=(const GridLock &) = delete;

    // Takes the grid for this program; false when another Vorane holds it. Where no lock
    // can be made at all (no folder for it), the grid is taken without one.
    bool take();
    // Keeps the grid read-only in this program until the lock is let go.
    void keepReadOnly();
    bool readOnly() const { return m_readOnly; }
    void release();

private:
    QString m_path;
    QString m_key;
    std::vector<std::unique_ptr<QLockFile>> m_locks;
    bool m_readOnly = false;
};

// True when another running Vorane has the grid open.
bool heldElsewhere(const QString &gridPath);
// True when this program has the grid open read-only.
bool readOnlyHere(const QString &gridPath);
// The lock file of a grid in this user's own folder.
QString lockFileOf(const QString &gridPath);
// Every lock file of a grid: this user's, then the one beside the grid when its folder
// can be written.
QStringList lockFilesOf(const QString &gridPath);

} // namespace gridlock
} // namespace vorane
