// Grids for the web page's tests and for the tool that writes a page for the browser test.
#pragma once

#include "core/grid/GridDocument.h"

#include <QStringList>

namespace vorane::test {

// A 7 x 8 grid: words, black squares, empty cells, an accented letter (É in NEZ), and
// definitions holding accents, quotes and markup; row 2 without a definition.
GridDocument smallWebGrid();
// Its rows as text: '#' a black square, '.' an empty cell, letters folded.
QStringList smallWebRows();

// A grid of `rows` x `columns` full of letters between black squares (about one cell in
// nine), every row and column with a definition of ordinary length.
GridDocument fullWebGrid(int rows, int columns);

} // namespace vorane::test
