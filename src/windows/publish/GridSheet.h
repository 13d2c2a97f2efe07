// The pages an author hands in: the blank grid with its definitions, the solution, the grid alone.
//
// How it works: a sheet is an A4 page measured in millimetres from its top left corner.
// The layout (where the cells, the row numbers, the column letters and the two definition
// blocks stand) is computed first, in millimetres, against the device's own font metrics;
// the drawing then turns millimetres into device units and paints lines, filled squares
// and text, never a bitmap, so a PDF page (QPdfWriter) and an SVG picture (QSvgGenerator)
// stay vector and their text can be searched and copied. Every file is made in memory and
// written in one step, so a failed export leaves no half-written file behind.
#pragma once

#include "core/grid/GridDocument.h"
#include "core/storage/Status.h"

#include <QList>
#include <QRectF>
#include <QString>

class QPaintDevice;
class QPainter;

namespace vorane::publish {

// The used part of a grid, as the sheets draw it.
using SheetGrid = UsedGrid;

// Where things stand on one page, in millimetres from the page's top left corner.
struct SheetLayout {
    double cell = 0;         // side of a cell
    QRectF cells;            // the cells, without the row numbers and column letters
    QRectF horizontalBlock;  // the horizontal definitions (page 1 only)
    QRectF verticalBlock;    // the vertical definitions (page 1 only)
    double definitionPoints = 0;
};

class GridSheet {
public:
    static constexpr double PageWidth = 210;
    static constexpr double PageHeight = 297;
    static constexpr double Margin = 15;
    static constexpr double MinimumCell = 3;
    static constexpr double SuggestedCell = 8;

    GridSheet(SheetGrid grid, double cellMillimetres);
    // The document's used part, with its definitions' printed blocks.
    GridSheet(const GridDocument &document, double cellMillimetres);

    // The definitions of the rows and of the columns, in stored order: each block lists
    // those of the grid's rows (or columns), an empty one as its number alone.
    void setDefinitions(const QList<definitions::LabelledDefinition> &horizontal,
                        const QList<definitions::LabelledDefinition> &vertical);

    // The grid's title and author, printed under the grid on every page; none by default,
    // and the pages are then as without them.
    void setCaption(const QString &title, const QString &author);
    // The height the caption takes under the grid, 0 without one.
    double captionHeight() const;

    // The largest cell with which the grid alone fits the page between the margins.
    static double largestCell(int rows, int columns);

    // Page 1: the blank grid above its definitions, the cell made smaller only when the
    // definitions cannot fit under it. Page 2, and the grid alone: centred on the page.
    SheetLayout blankPageLayout() const;
    SheetLayout gridPageLayout() const;

    // Two pages: the blank grid with the definitions, then the solution. A failure says
    // why in one sentence (see fileproblems::reasonText) and leaves no file behind.
    Status writePdf(const QString &path) const;
    // The grid alone on an A4 picture, blank or with its letters.
    Status writeSvg(const QString &path, bool withLetters) const;

private:
    SheetLayout blankPageLayout(QPaintDevice &device) const;
    void drawGrid(QPainter &painter, const SheetLayout &layout, bool withLetters) const;
    void drawDefinitions(QPainter &painter, const SheetLayout &layout) const;
    void drawCaption(QPainter &painter, const SheetLayout &layout) const;

    SheetGrid m_grid;
    double m_cell;
    QList<definitions::PrintedLine> m_horizontal;
    QList<definitions::PrintedLine> m_vertical;
    QStringList m_caption; // the title's line and the author's, those given
};

} // namespace vorane::publish
