// One SQLite connection to one file, with the checks made before anything touches the file.
#pragma once

#include "core/storage/FileProblems.h"
#include "core/storage/Status.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QString>

#include <functional>

class QSqlQuery;

namespace vorane {

class Connection {
public:
    enum class Mode { ReadWrite, ReadOnly };

    Connection() = default;
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Opens an existing SQLite file; never creates one. Other connections may hold the
    // same file: a busy file is waited for (busy timeout) rather than failing at once.
    Status open(const QString &path, Mode mode = Mode::ReadWrite);
    void close();
    bool isOpen() const { return m_db.isValid() && m_db.isOpen(); }

    QSqlDatabase &db() { return m_db; }
    const QString &path() const { return m_path; }
    // Opened for reading only: asked so, or the grid is held read-only by this program.
    bool readOnly() const { return m_mode == Mode::ReadOnly; }

    // Runs a statement (`sql`, or the prepared one when empty). When another program holds
    // the file, the wait is announced (the hourglass) and lasts at most the busy timeout;
    // within a second after a wait ran out, further statements fail at once instead.
    bool exec(QSqlQuery &query, const QString &sql = QString());
    // How long a statement waits for another program's lock (BusyTimeoutMs unless changed).
    void setBusyTimeout(int milliseconds);
    int busyTimeout() const { return m_busyTimeoutMs; }

    // What keeps the file from being written now (gone, replaced, read-only, or opened for
    // reading only), as a failure; success when nothing does. Checked before writing:
    // SQLite would not notice.
    Status writeObstacle() const;
    // A failed statement on this file, with its reason in plain words.
    Status failure(const QSqlError &error) const;

    // True when the file starts with SQLite's header; an empty or foreign file does not.
    static bool looksLikeSqlite(const QString &path);
    // Under 2 s under the hourglass before a file held by another program is reported.
    static constexpr int BusyTimeoutMs = 1800;
    static constexpr int LockRunOutMemoryMs = 1000;
    // What a write made on the window thread waits for another program's lock before it
    // gives up and says so: short enough that the whole attempt fits in one frame (16 ms).
    static constexpr int WindowLockWaitMs = 10;
    // The wait given to connections opened from now on (tests shorten it).
    static void setDefaultBusyTimeout(int milliseconds);

private:
    void applyBusyTimeout(int milliseconds);

    QSqlDatabase m_db;
    QString m_name;
    QString m_path;
    Mode m_mode = Mode::ReadWrite;
    bool m_gridHeldReadOnly = false; // read-only because another Vorane has the grid
    fileproblems::FileIdentity m_identity;
    int m_busyTimeoutMs = BusyTimeoutMs;
    QElapsedTimer m_lockRunOut; // started when a wait for a lock ran out
    static int s_defaultBusyTimeoutMs;
};

// Runs `work` as one write transaction on the connection's file: all its changes or none.
// What keeps the file from being written is told first; the write lock is taken at the
// start (a transaction that has read first would be refused at once while another
// connection writes, where this one waits for it, busy timeout). A lock that cannot be
// had is reported and `work` does not run. Commits when `work` succeeds; any failure,
// of `work` or of the commit, rolls everything back and then calls `afterRollback`.
Status inWriteTransaction(Connection &connection, const std::function<Status()> &work,
                          const std::function<void()> &afterRollback = {});

} // namespace vorane
