// One definitions table (DefH or DefV) as a two-column table model over its record cursor.
//
// How it works: the model owns the table's cursor and keeps a copy of every record's
// label and definition, read by walking the cursor. Row i of the model is record i; one
// more row at the bottom is the new-row line. The table's cursor follows the current row
// of the view: editing a row puts the value into the cursor's current record, and it
// reaches the file when the cursor moves to another row, or when the window writes back
// or unloads (bound write-back). A definition the file refuses stays shown and pending; it
// is tried again at each change of row, write-back and trim. Typing a definition into the new-row line adds a record
// at the end of the table at once. Column 0 (the label) is read-only; rows are never
// removed through the model, only by trimming.
//
// Another Vorane may write the same file. A row shows what the file holds when the cursor
// comes to it, and a definition is written only over that text: one changed in the file
// meanwhile is kept pending, neither version lost, until the window asks the user which
// one stays.
#pragma once

#include "core/definitions/Definitions.h"
#include "core/storage/DataControl.h"
#include "core/storage/GridFile.h"
#include "core/storage/Status.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QString>

#include <memory>
#include <optional>

namespace vorane {

class DefinitionsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The model takes the table's cursor; `definitionField` is the field shown in column 1.
    DefinitionsModel(std::unique_ptr<DataControl> table, QString definitionField, QObject *parent = nullptr);
    ~DefinitionsModel() override;

    DataControl &table() { return *m_table; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Records shown; the new-row line is the row just after them.
    int recordCount() const { return static_cast<int>(m_rows.size()); }
    int newRowLine() const { return recordCount(); }
    // The table is open and its rows can be edited.
    bool usable() const { return m_table->isOpen(); }

    // Opens the table of `path` and reads its records; the cursor stands on the first one.
    Status open(const QString &path);
    // Reads every record again, keeping the cursor's position.
    Status reload();
    // Moves the cursor to a row (the new-row line puts it past the last record), writing
    // back the row it leaves.
    Status setCurrentRow(int row);
    Status moveFirst();
    // Writes the current row's pending value without moving.
    Status writeBack();
    // Keeps the first `keep` records, deleting at most 30 after them; rows are read again.
    // A table opened for reading only is not trimmed, and that is no failure.
    Status trim(int keep);
    // Writes back and closes the table; the model is then empty. What the file still
    // refuses is dropped.
    Status unload();
    // The labels (N°) of the rows whose definitions the file refused so far: they stay
    // shown and are tried again at each change of row and at closing.
    QStringList unwrittenLabels() const;
    // Those rows' labels with the texts they show.
    QList<definitions::LabelledDefinition> unwrittenRows() const;
    // What every record shows, refused definitions included.
    QList<definitions::LabelledDefinition> shownRows() const;
    // The labels of the records after the first `keep` that hold a definition: a trim to
    // `keep` would delete their text.
    QStringList filledBeyond(int keep) const;
    // Binds the model to the file now found at `path` (the one it held was replaced), and
    // writes there the definitions the old file refused, each into the record at the same
    // place. When that file cannot be read, they stay shown and pending nowhere.
    Status reopenAt(const QString &path);
    // The labels of the rows whose definitions were not written because the file's record
    // was changed by someone else since this model read it.
    QStringList changedElsewhereLabels() const;
    // For those rows: this model's definitions are written over the file's...
    Status overwriteChangedElsewhere();
    // ...or dropped, and the rows show what the file holds.
    Status keepFileVersions();
    // How many changes reached the file through this model so far.
    int writesDone() const { return m_table->writesDone(); }

    // How long a definitions write waits for a file another program holds, before the
    // text is kept for the next try: short, the window must not freeze.
    static constexpr int LockWaitMs = 40;
    // Call after the cursor was moved by someone else (the printed blocks walk it).
    void cursorMovedElsewhere();

signals:
    // A value given through setData could not be written.
    void writeFailed(const vorane::Status &status);
    // The cursor stands on another record, or its record's value was edited.
    void currentRecordChanged();

private:
    struct Row {
        QString label;
        QString definition;
    };

    Status moveTo(int row);
    Status readRows(QList<Row> &rows);
    Status addFromNewRowLine(const QString &text);
    Status trimInOneTransaction(int keep);
    void announceMove(int from);
    void showArrivedRecord();
    QStringList labelsAt(const QList<int> &positions) const;
    QString labelOf(int position) const;

    std::unique_ptr<DataControl> m_table;
    QString m_definitionField;
    QList<Row> m_rows;
};

namespace definitions {

// The size stored in a grid file's Parametres record, if it can be read and is in range.
std::optional<GridSize> storedGridSize(const QString &path);

} // namespace definitions
} // namespace vorane
