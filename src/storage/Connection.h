// One SQLite connection to one file, with the checks made before anything touches the file.
#pragma once

#include "storage/Status.h"

#include <QSqlDatabase>
#include <QString>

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

    // True when the file starts with SQLite's header; an empty or foreign file does not.
    static bool looksLikeSqlite(const QString &path);
    static constexpr int BusyTimeoutMs = 5000;

private:
    QSqlDatabase m_db;
    QString m_name;
    QString m_path;
};

// A failure of an SQL statement, as a Status naming what was being done.
Status sqlFailure(const QString &what, const class QSqlError &error);

} // namespace vorane
