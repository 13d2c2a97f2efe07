// The 700 cells of a grid: index space, cell kinds by back colour, marks and the text rule.
//
// Cells are numbered 1..700 row by row in a fixed space of 28 rows by 25 columns,
// whatever the grid's size; the size only decides which part the window shows. A cell's
// kind is its back colour: exactly 0 is a black square, exactly 12632256 (grey) a cell
// marked by the selection tool, anything else an ordinary cell. The model holds what
// saving stores (text and colour); visibility, focus and fonts belong to the window.
#pragma once

#include "storage/GridFile.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>

namespace vorane {

using Colour = std::uint32_t;

namespace colours {
inline constexpr Colour Black = 0x00000000;
inline constexpr Colour SelectedColour = 12632256; // &H00C0C0C0&
inline constexpr Colour White = 0x00FFFFFF;
inline constexpr Colour WindowBackground = 0x80000005; // system colour
inline constexpr Colour WindowText = 0x80000008;
inline constexpr Colour ButtonText = 0x80000012;
inline constexpr Colour Grey = 0x00C0C0C0;
inline constexpr Colour Yellow = 0x0000FFFF;
inline constexpr Colour Blue = 0x00FF0000;
inline constexpr Colour Magenta = 0x00FF00FF;
inline constexpr Colour DarkRed = 0x00000080;
} // namespace colours

namespace cellindex {
inline constexpr int Rows = 28;
inline constexpr int Columns = 25;
inline constexpr int Count = Rows * Columns;

constexpr int of(int row, int column) { return (row - 1) * Columns + column; }
constexpr int rowOf(int index) { return (index - 1) / Columns + 1; }
constexpr int columnOf(int index) { return (index - 1) % Columns + 1; }
constexpr bool valid(int index) { return index >= 1 && index <= Count; }
} // namespace cellindex

// The text a record "Texte" gives a cell, and the cell a record gives at opening.
struct Cell {
    QString text;
    Colour backColour = colours::WindowBackground;
    // A black square swept by the selection trace: it turns black again when the marks
    // are cleared, and it is stored as a black square while it is marked.
    bool blackUnderMark = false;

    bool isBlack() const { return backColour == colours::Black; }
    bool isMarked() const { return backColour == colours::SelectedColour; }
};

namespace cellrecord {
// Record "1" is a black square with empty text; anything else is an ordinary cell
// whose text is the record upper-cased.
Cell toCell(const QString &record);
// A black square (or a marked one that was black) is stored as "1", any other cell as its text.
QString fromCell(const Cell &cell);
} // namespace cellrecord

class GridModel {
public:
    GridModel();

    const Cell &cell(int index) const { return m_cells[index - 1]; }
    QString text(int index) const { return cell(index).text; }
    Colour backColour(int index) const { return cell(index).backColour; }

    // Sets a cell's text; once the cells are loaded, the text rule runs over all cells.
    void setText(int index, const QString &text);
    void setBackColour(int index, Colour colour);
    // The selection trace: marks the cell grey, remembering a black square under the mark.
    void mark(int index);

    // Turns every marked cell white (or black again, where it was a black square).
    void ClearMarks();
    // Keeps every cell upper-case and one character long, once the cells are loaded.
    void NormaliseCells();

    bool CellsLoaded() const { return m_cellsLoaded; }
    // Fills the cells from the 700 records, without the text rule, then opens the gate.
    void loadRecords(const QStringList &records);
    QStringList records() const;

    // Called with a cell's index whenever its text or colour changes.
    std::function<void(int)> onCellChanged;

private:
    void changed(int index);

    std::array<Cell, cellindex::Count> m_cells;
    bool m_cellsLoaded = false;
};

} // namespace vorane
