// The dictionary's bulk reader: the file copied into memory, then every column read in one pass.
#include "core/storage/DictionaryReader.h"

#include "core/storage/Connection.h"
#include "core/storage/FileProblems.h"
#include "core/storage/PageMemory.h"
#include "core/storage/Schema.h"

#include <QByteArray>
#include <QFile>
#include <QScopeGuard>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include <sqlite3.h>

namespace vorane::dictionaryreader {

namespace {

// The file's bytes, copied while a read transaction keeps writers out, so that SQLite
// reads them from memory in one go rather than one page at a time from the disk. Empty
// (the file is read through SQLite's file instead) when the file is not a plain
// rollback-journal database or too large to copy; a file cut short while it is copied
// gives fewer bytes, which SQLite then reports as a damaged database.
PageBlock copyFile(const QString &path, sqlite3_int64 *bytes)
{
    constexpr qint64 MostCopied = qint64(1) << 30;
    PageBlock copy;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return copy;
    const qint64 size = file.size();
    char header[20];
    if (size < 100 || size > MostCopied || file.read(header, sizeof header) != qint64(sizeof header)
        || std::memcmp(header, "SQLite format 3", 16) != 0 || header[18] != 1 || header[19] != 1 || !file.seek(0))
        return copy;
    try {
        copy.grow(static_cast<size_t>(size));
    } catch (const std::bad_alloc &) {
        return copy;
    }
    qint64 got = 0;
    while (got < size) {
        const qint64 read = file.read(reinterpret_cast<char *>(copy.data()) + got, size - got);
        if (read <= 0)
            break;
        got += read;
    }
    *bytes = got;
    return copy;
}

Status readFailure(const QString &path, sqlite3 *db)
{
    // Said in French from SQLite's result code, never in the engine's own English words.
    const int code = db ? sqlite3_extended_errcode(db) : SQLITE_CANTOPEN;
    return Status::failure(ErrorCode::SqlFailure, QStringLiteral("Lecture du dictionnaire « %1 » : %2")
                                                      .arg(path, fileproblems::reasonText(fileproblems::fromSqliteCode(code))));
}

// One thread uses a connection: SQLite's locking of every call is not needed.
constexpr int ReaderFlags = SQLITE_OPEN_NOMUTEX;

// A connection to the file's copy in memory.
sqlite3 *openCopy(const QString &path, const PageBlock &copy, sqlite3_int64 bytes, Status *status)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | ReaderFlags, nullptr) != SQLITE_OK
        || sqlite3_deserialize(db, "main", copy.data(), bytes, bytes, SQLITE_DESERIALIZE_READONLY) != SQLITE_OK) {
        *status = readFailure(path, db);
        return db;
    }
    // SQLite then takes its pages where they lie in the copy instead of copying each one again.
    const QByteArray pointTo = "PRAGMA mmap_size = " + QByteArray::number(bytes);
    sqlite3_exec(db, pointTo.constData(), nullptr, nullptr, nullptr);
    return db;
}

// Reads every column in stored order, then indexes it. Plain words go from SQLite's bytes
// straight into the columns; once a column has ended, the rows that follow are read
// without it.
Status readWords(const QString &path, sqlite3 *db, std::array<WordColumn, 21> &columns)
{
    std::vector<int> open; // the lengths whose column has not ended
    for (int n = schema::MinWordLength; n <= schema::MaxWordLength; ++n) {
        columns[n].length = n;
        open.push_back(n);
    }
    sqlite3_int64 after = 0; // rowid of the last row read
    bool first = true;
    while (!open.empty()) {
        QStringList names;
        for (int n : open)
            names << schema::quoted(schema::lengthColumn(n));
        const QByteArray sql = QStringLiteral("SELECT rowid, %1 FROM %2 %3 ORDER BY rowid")
                                   .arg(names.join(QStringLiteral(", ")), schema::quoted(schema::Abcd),
                                        first ? QString() : QStringLiteral("WHERE rowid > ?1"))
                                   .toUtf8();
        sqlite3_stmt *statement = nullptr;
        const auto finalize = qScopeGuard([&] { sqlite3_finalize(statement); });
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) != SQLITE_OK)
            return readFailure(path, db);
        if (!first)
            sqlite3_bind_int64(statement, 1, after);
        first = false;
        const int count = static_cast<int>(open.size());
        bool ended = false;
        int step = SQLITE_ROW;
        while (!ended && (step = sqlite3_step(statement)) == SQLITE_ROW) {
            after = sqlite3_column_int64(statement, 0);
            for (int i = 0; i < count; ++i) {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, i + 1));
                const int size = sqlite3_column_bytes(statement, i + 1);
                if (!text || size == 0) {
                    open[static_cast<size_t>(i)] = 0;
                    ended = true;
                } else {
                    columns[open[static_cast<size_t>(i)]].appendUtf8(text, size);
                }
            }
        }
        if (!ended) {
            if (step != SQLITE_DONE)
                return readFailure(path, db);
            break; // the end of the table
        }
        open.erase(std::remove(open.begin(), open.end(), 0), open.end());
    }
    for (int n = schema::MinWordLength; n <= schema::MaxWordLength; ++n)
        columns[n].buildIndex();
    return Status::success();
}

} // namespace

// Reads and indexes every column, from a copy of the file in memory when it can be had.
// One thread: a second one reading half the lengths took a processor from the window
// thread while a window opened, for a load no shorter on a busy machine.
Status readColumns(const QString &path, std::array<WordColumn, 21> &columns)
{
    PageBlock copy; // outlives the connection reading it
    sqlite3 *file = nullptr;
    sqlite3 *memory = nullptr;
    const auto close = qScopeGuard([&] {
        sqlite3_close(memory);
        sqlite3_close(file);
    });
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &file, SQLITE_OPEN_READONLY | ReaderFlags, nullptr) != SQLITE_OK)
        return readFailure(path, file);
    sqlite3_busy_timeout(file, Connection::BusyTimeoutMs);
    // The read transaction holds the file still while it is copied or read.
    if (sqlite3_exec(file, "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr) != SQLITE_OK)
        return readFailure(path, file);
    sqlite3_int64 bytes = 0;
    copy = copyFile(path, &bytes);
    sqlite3 *db = file;
    if (copy.data()) {
        sqlite3_exec(file, "COMMIT", nullptr, nullptr, nullptr);
        Status opened;
        memory = openCopy(path, copy, bytes, &opened);
        if (!opened)
            return opened;
        db = memory;
    }
    try {
        return readWords(path, db, columns);
    } catch (const std::bad_alloc &) {
        return Status::failure(ErrorCode::SqlFailure, QStringLiteral("Lecture du dictionnaire « %1 » : mémoire insuffisante").arg(path));
    }
}

} // namespace vorane::dictionaryreader
