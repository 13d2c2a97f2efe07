// Which Vorane has a grid open: one program writes a grid, any other may only read it.
//
// How it works: a program that opens a grid takes a lock file named after the grid's
// full path, in a folder of the user's own (QLockFile: the file holds the program's
// process id, and a lock whose process is gone is taken over, so a crash never leaves a
// grid locked). Another program that finds the lock held asks the user whether to open
// the grid read-only; a grid opened so is refused to every connection this program
// opens to it for writing, the definitions' included.
#pragma once

#include <QString>

#include <memory>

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
    QString m_key;
    std::unique_ptr<QLockFile> m_lock;
    bool m_readOnly = false;
};

// True when another running Vorane has the grid open.
bool heldElsewhere(const QString &gridPath);
// True when this program has the grid open read-only.
bool readOnlyHere(const QString &gridPath);
// The lock file of a grid.
QString lockFileOf(const QString &gridPath);

} // namespace gridlock
} // namespace vorane
