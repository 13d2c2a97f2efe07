// A grid as one web page that readers solve in their browser.
//
// The page is a single HTML file with its style and its script written inside it: no
// network, no outside script, font or picture, so it works opened from the disk as well as
// put on any web site. It draws the grid as our print does (row numbers on the left, column
// letters above), lists the definitions of every row and column beside the grid on a wide
// screen and under it on a narrow one, and lets the reader fill it in: a click or a tap
// picks a cell, letters fold as the grid window folds them (É gives E; œ is no letter),
// arrows and Backspace move, « Vérifier » marks the wrong letters, « Solution » shows them
// all. The reader's letters are kept in the browser's local storage under a key made from
// the grid, so two pages never share their letters.
//
// The solution travels inside the page, each letter shifted along the alphabet by an amount
// that depends on its cell: whoever reads the page's source does not see the answers at a
// glance, but this is no protection against a reader who wants them.
//
// Everything the grid brings (title, author, definitions) is written as HTML-escaped text,
// never inside the script.
#pragma once

#include "core/grid/GridDocument.h"
#include "core/storage/Status.h"

#include <QByteArray>
#include <QString>

namespace vorane::webpage {

// The page of a grid (its used part, its letters as the solution, its definitions), in UTF-8.
// An empty title reads « Mots croisés »; an empty author leaves the author's line out.
QByteArray webPage(const GridDocument &grid, const QString &title, const QString &author);

// The letters of a grid's cells as the page hides them: row by row, '#' a black square,
// '.' a cell without a single letter A..Z, any other character a letter shifted by the
// cell's own amount. `seed` (1..25) is the page's own first shift.
QString hiddenSolution(const UsedGrid &grid, int seed);
// The letters back from hiddenSolution, '.' and '#' kept as they are.
QString revealedSolution(const QString &hidden, int seed);

// Writes the page at `path` in one step: a failure says why (see fileproblems::reasonText)
// and leaves any file already there as it was.
Status writeWebPage(const QString &path, const GridDocument &grid, const QString &title, const QString &author);

} // namespace vorane::webpage
