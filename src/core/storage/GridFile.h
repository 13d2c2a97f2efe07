// The grid file: its layout check, its size and its 700 cell records.
#pragma once

#include "core/storage/Connection.h"
#include "core/storage/Status.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace vorane {

class DataControl;

struct GridSize {
    int rows = 7;
    int columns = 7;
    bool operator==(const GridSize &) const = default;
};

namespace ErrorCode {
// The cells were saved by another program since they were last read or written here.
inline constexpr int CellsChangedElsewhere = 1021;
} // namespace ErrorCode

namespace gridfile {

// One record of a definitions table: its label (N°) and its definition.
using StoredDefinition = std::pair<QString, QString>;

// A grid as its file stores it: the size, the 700 Texte values and the records of DefH
// and DefV, each in stored order.
struct StoredGrid {
    GridSize size;
    QStringList cells;
    QList<StoredDefinition> horizontal;
    QList<StoredDefinition> vertical;
};

// Reads a size field: decimal digits only, whole number within the range.
std::optional<int> parseSizeText(const QString &text, int minimum, int maximum);
std::optional<GridSize> parseSize(const QString &rows, const QString &columns);

// Checks that a file is a grid file without writing anything into it: an SQLite file
// with the four tables and their fields, one Parametres record with a size in range,
// exactly 700 Cases records, and every record of the four tables readable.
Status check(const QString &path);

// Checks that the tables this window binds are present with their fields.
Status checkTables(Connection &connection, const QStringList &tables);

// Reads the Texte field of the 700 Cases records, in stored order, from the cursor's
// current record on (the table has just been opened, so that is the first record).
Status readCellRecords(DataControl &cases, QStringList &records);

// Writes 700 Texte values in one transaction: all of them reach the file, or none.
// With `expected` (the values as last read or written here), a file whose values differ
// from them, because another program saved its cells meanwhile, is left as it is and the
// failure says so (CellsChangedElsewhere). The cursor is left past the last record.
Status writeCellRecords(DataControl &cases, const QStringList &records, const QStringList *expected = nullptr);

// Puts a size into the size fields of the Parametres cursor and unloads it, which writes
// them into the file. A cursor that is not open is left alone.
Status writeSizeAndUnload(DataControl &parametres, const QString &rows, const QString &columns);

// Reads a whole grid file, once check() has accepted it; nothing is written.
Status readGrid(const QString &path, StoredGrid &grid);

// Writes a whole grid into an existing grid file in one transaction: the size, the 700
// cells, and each definitions table made to hold exactly the given records (those beyond
// them deleted, missing ones appended). All of it reaches the file, or none of it.
// `alsoInTransaction`, when given, runs last within the same transaction (more tables of
// the same file written with the grid, all or nothing).
Status writeGrid(const QString &path, const StoredGrid &grid, const std::function<Status(Connection &)> &alsoInTransaction = {});

} // namespace gridfile
} // namespace vorane
