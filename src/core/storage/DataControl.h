// A record cursor on one table of one file, with fields bound to it.
//
// How it works: opening reads the table's row ids in stored order (rowid order), and the
// cursor walks that list. The current record's fields are read when the cursor arrives on
// it, NULL reading as empty text. A value put into a bound field is kept pending and
// written into the record when the cursor moves to another record or the control is
// unloaded, which is the only way values reach a file. A value the file refuses stays
// pending on its own record (never on another) and is written by the next writeBack or
// unload that can; only unloading lets it go. Moves write only what was put into the
// record being left, so a walk over the table does not retry a refused value at each step. A value equal to the stored one writes
// nothing, and an empty value is stored as empty text, never NULL. Several controls, in
// several windows, may hold the same file at once; each has its own connection and position.
//
// Another program (or another Vorane) may write the same record meanwhile. A control asked
// to guard against it (guardChangesElsewhere) has each pending field remember what the
// record held when this control read it, and the write changes
// the record only if it still holds that: otherwise the value stays pending and the record
// is marked changed elsewhere, until the caller chooses to write over it or to keep what
// the file holds.
#pragma once

#include "core/storage/Connection.h"
#include "core/storage/Status.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace vorane {

namespace ErrorCode {
// A record was changed in the file by someone else since this control read it.
inline constexpr int RecordChangedElsewhere = 1022;
} // namespace ErrorCode

class DataControl {
public:
    explicit DataControl(QString table);
    ~DataControl(); // unloads, writing back a pending value
    DataControl(const DataControl &) = delete;
    DataControl &operator=(const DataControl &) = delete;

    void setDatabaseName(const QString &path) { m_path = path; }
    const QString &databaseName() const { return m_path; }
    const QString &recordSource() const { return m_table; }

    // Opens the table and puts the cursor on its first record.
    Status open(Connection::Mode mode = Connection::Mode::ReadWrite);
    // Writes back what is pending and closes the file; what could not be written is dropped.
    Status unload();
    bool isOpen() const { return m_connection && m_connection->isOpen(); }

    Status moveFirst();
    Status moveNext();
    // Puts the cursor past the last record (writing back what is pending).
    Status moveToEnd();
    bool eof() const { return m_position >= static_cast<int>(m_rowIds.size()); }
    int position() const { return m_position; }
    int recordCount() const { return static_cast<int>(m_rowIds.size()); }

    // Removes the current record; the cursor then stands on the record that followed it.
    Status deleteCurrent();
    // Appends a record at the end of the table; the cursor stays where it is.
    Status addRecord(const QHash<QString, QString> &values);
    // Reads the row ids again (records added or removed elsewhere), keeping the position.
    Status requery();

    // The current record's field as text; empty past the last record or for NULL.
    QString value(const QString &field) const;
    // Puts a value into a bound field of the current record, written at the next move.
    void setValue(const QString &field, const QString &value);
    // Values not yet written, on any record (those the file refused included).
    bool hasPendingValue() const { return !m_pending.empty(); }
    // Positions (0-based) of the records holding values not yet written.
    QList<int> pendingPositions() const;
    // Writes every pending value, on any record; those the file refuses stay pending.
    Status writeBack();
    // From now on, a value put into a field is written only over what this control read there.
    void guardChangesElsewhere() { m_guarded = true; }
    // Positions (0-based) of the records whose pending values were refused because the
    // record was changed in the file since this control read it.
    QList<int> changedElsewherePositions() const;
    // For those records: the next write puts this control's values over the file's...
    void overwriteChangedElsewhere();
    // ...or this control's values are dropped and the file's are read.
    Status keepChangedElsewhere();

    Connection *connection() { return m_connection.get(); }
    // How many statements have changed the file through this control so far.
    int writesDone() const { return m_writes; }

private:
    Status loadCurrent();
    Status writeRecord(qint64 rowId, const QHash<QString, QString> &values);
    void forgetRecord(qint64 rowId);
    Status writePending(qint64 rowId);
    // The record's pending values have reached the file: they become what it holds.
    void takeWritten(qint64 rowId);
    Status leaveRecord();
    qint64 currentRowId() const { return eof() ? -1 : m_rowIds[m_position]; }

    QString m_table;
    QString m_path;
    std::unique_ptr<Connection> m_connection;
    std::vector<qint64> m_rowIds;
    int m_position = 0;
    QHash<QString, QString> m_current;
    std::map<qint64, QHash<QString, QString>> m_pending; // by row id
    std::map<qint64, QHash<QString, QString>> m_readBefore; // what pending fields held when read
    std::set<qint64> m_changedElsewhere;
    bool m_guarded = false;
    qint64 m_editedRow = -1; // the record that took values since the cursor came to it
    int m_writes = 0;
};

} // namespace vorane
