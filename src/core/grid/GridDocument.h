// One grid as a value: its size, its 700 cells and its row and column definitions.
//
// The document is what a grid file holds, read in one go and written in one transaction,
// apart from any window: exports, reports and tools take it whole. The size is kept here
// once; the part of the 700 cells it covers (the used part) is what drawing reads.
#pragma once

#include "core/definitions/Definitions.h"
#include "core/editor/GridModel.h"
#include "core/storage/GridFile.h"
#include "core/storage/Status.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

namespace vorane {

// The used part of a grid as drawing reads it: rows x columns cells, row by row, counted
// from 0 at the top left.
struct UsedGrid {
    int rows = 0;
    int columns = 0;
    QStringList letters;     // one text per cell, empty for an empty cell
    std::vector<bool> black; // true for a black square

    // The cells a grid model stores (a marked cell counts as what it marks).
    static UsedGrid fromModel(const GridModel &model, int rows, int columns);
    bool isBlack(int row, int column) const { return black[std::size_t(row * columns + column)]; }
    QString letter(int row, int column) const { return letters[row * columns + column]; }
};

class GridDocument {
public:
    // A 7 x 7 grid of empty ordinary cells, without definitions.
    GridDocument() = default;
    // The cells as a grid model would save them, at a size, without definitions.
    static GridDocument fromModel(const GridModel &model, GridSize size);

    GridSize size() const { return m_size; }
    int rows() const { return m_size.rows; }
    int columns() const { return m_size.columns; }
    // Takes a size of 7..28 rows and 7..25 columns; any other is refused and changes nothing.
    bool setSize(GridSize size);
    static bool validSize(GridSize size);

    // Cells by index 1..700, or by row and column from 1, whatever the size.
    const Cell &cell(int index) const { return m_cells[std::size_t(index - 1)]; }
    const Cell &cell(int row, int column) const { return cell(cellindex::of(row, column)); }
    // Puts a cell's text and kind (a mark is not stored, and neither is it kept here).
    void setCell(int index, const Cell &cell);
    // The 700 cells as Cases stores them ("1" a black square), and back.
    QStringList cellRecords() const;
    void setCellRecords(const QStringList &records);

    // Inside the used part (rows and columns from 1): a black square, and a cell's letters.
    bool isBlack(int row, int column) const { return cell(row, column).isBlack(); }
    QString letter(int row, int column) const { return isBlack(row, column) ? QString() : cell(row, column).text; }
    UsedGrid usedPart() const;

    // The records of DefH or DefV, in stored order.
    const QList<definitions::LabelledDefinition> &definitions(definitions::Direction direction) const;
    void setDefinitions(definitions::Direction direction, QList<definitions::LabelledDefinition> rows);
    // The printed block of a direction, as lines or as one text.
    QList<definitions::PrintedLine> printedLines(definitions::Direction direction) const;
    QString printedBlock(definitions::Direction direction, const QString &lineBreak) const;

    // Reads a grid file whole; a file that is not a grid gives a failure and leaves the
    // document as it was.
    Status read(const QString &path);
    // Writes the document into an existing grid file, in one transaction; `alsoInTransaction`,
    // when given, writes more of the same file within it (gridfile::writeGrid).
    Status write(const QString &path, const std::function<Status(Connection &)> &alsoInTransaction = {}) const;

private:
    GridSize m_size;
    std::array<Cell, cellindex::Count> m_cells{};
    QList<definitions::LabelledDefinition> m_horizontal;
    QList<definitions::LabelledDefinition> m_vertical;
};

} // namespace vorane
