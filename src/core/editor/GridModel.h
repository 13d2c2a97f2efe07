// The 700 cells of a grid: index space, cell kinds, selection marks and the text rule.
//
// Cells are numbered 1..700 row by row in a fixed space of 28 rows by 25 columns,
// whatever the grid's size; the size only decides which part the window shows. A cell
// holds what saving stores, its text and its kind (an ordinary cell or a black square),
// and apart from them the passing mark of the selection trace. The back colour a cell
// shows is derived from the three: grey (12632256) while marked, black (0) for a black
// square, otherwise the ordinary cell's own colour. Visibility, focus and fonts belong
// to the window.
#pragma once

#include "core/editor/Colours.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <span>

namespace vorane {

namespace cellindex {
inline constexpr int Rows = 28;
inline constexpr int Columns = 25;
inline constexpr int Count = Rows * Columns;

constexpr int of(int row, int column) { return (row - 1) * Columns + column; }
constexpr int rowOf(int index) { return (index - 1) / Columns + 1; }
constexpr int columnOf(int index) { return (index - 1) % Columns + 1; }
constexpr bool valid(int index) { return index >= 1 && index <= Count; }
} // namespace cellindex

namespace letters {
// A letter as the dictionary's words carry it: accents dropped, upper case (é è ê ë → E,
// à â → A, ç → C, î ï → I, ô → O, ù û ü → U, ÿ → Y). Any other character is upper-cased
// and kept, so a sign or a digit never passes for a letter.
QChar folded(QChar c);
// A cell's text as the search and the runs read it: every character folded.
QString folded(const QString &text);
// The letter a key types into a cell: a text that folds to one letter A..Z, or nothing
// (a digit, a sign, œ, æ, more than one character).
std::optional<QChar> typed(const QString &text);
} // namespace letters

// What saving stores of a cell besides its text.
enum class CellKind { Ordinary, Black };

struct Cell {
    QString text;
    CellKind kind = CellKind::Ordinary;
    // The back colour of an ordinary cell: the window's background as created or erased,
    // white once a mark has been cleared from it. Never black or grey.
    Colour paper = colours::WindowBackground;
    // Swept by the selection trace: shown grey until the marks are cleared, whatever its
    // kind; the kind underneath is what saving and the runs see.
    bool marked = false;

    bool isBlack() const { return kind == CellKind::Black; }
    bool isMarked() const { return marked; }
    // The colour the cell shows without its mark: black for a black square, else its paper.
    Colour unmarkedColour() const { return isBlack() ? colours::Black : paper; }
    // The colour the cell shows.
    Colour backColour() const { return marked ? colours::SelectedColour : unmarkedColour(); }
};

namespace cellrecord {
// Record "1" is a black square with empty text; anything else is an ordinary cell
// whose text is the record upper-cased.
Cell toCell(const QString &record);
// A black square, marked or not, is stored as "1", any other cell as its text.
QString fromCell(const Cell &cell);
// The records of cells 1..700, in order.
QStringList fromCells(std::span<const Cell, cellindex::Count> cells);
} // namespace cellrecord

class GridModel {
public:
    GridModel();

    const Cell &cell(int index) const { return m_cells[index - 1]; }
    QString text(int index) const { return cell(index).text; }
    Colour backColour(int index) const { return cell(index).backColour(); }

    // Sets a cell's text; once the cells are loaded, the text rule runs over all cells.
    void setText(int index, const QString &text);
    // Gives a cell what a back colour stands for, in place of any mark: black a black square,
    // grey a marked ordinary cell, any other colour an ordinary cell of that colour.
    void setBackColour(int index, Colour colour);
    // The selection trace: marks the cell, whatever its kind.
    void mark(int index);

    // Unmarks every marked cell: an ordinary one turns white, a black square shows black again.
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
