// A grid as an ipuz file (the open JSON format for crosswords), both ways.
//
// Written: the used size, the black squares, the letters as the solution, and one clue a
// row ("Across:Horizontalement") and one a column ("Down:Verticalement"), each numbered
// as the print numbers them (rows 1, 2..., columns 1, 2... labelled A, B...) and giving
// the cells of its row or column. Read: a plain crossword of 7 to 25 columns and 7 to 28
// rows; clues one a word (numbered the American way) are gathered per row and column in
// the order of their words, « 1. clue. 2. clue. », so that none is dropped. What a grid
// cannot hold (several letters in a cell, circles, another kind of clue) is listed, never
// silently lost.
#pragma once

#include "core/grid/GridDocument.h"
#include "core/grid/GridProperties.h"
#include "core/storage/Status.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace vorane::ipuz {

inline const QString Suffix = QStringLiteral("ipuz");
// An ipuz file larger than this is not a grid of at most 25 x 28 cells.
inline constexpr qint64 MaxFileBytes = 4 * 1024 * 1024;
inline const QString AcrossKey = QStringLiteral("Across:Horizontalement");
inline const QString DownKey = QStringLiteral("Down:Verticalement");

// The ipuz text of a grid: `properties.title` as its title (empty: none), the author when
// there is one.
QByteArray toIpuz(const GridDocument &grid, const GridProperties &properties);

// A grid read from an ipuz text.
struct Reading {
    GridDocument grid;            // size, cells, and the definitions of its rows and columns
    GridProperties properties;    // the file's title and author
    QStringList notKept;          // one French line per kind of thing the grid could not keep
};

// Reads an ipuz text; a text that is not a crossword Vorane can hold gives nothing and
// the French reason in `error`.
std::optional<Reading> fromIpuz(const QByteArray &bytes, QString *error);

// The one message that tells what an import could not keep; empty when it kept everything.
QString notKeptMessage(const QStringList &notKept);

// Writes a grid as an ipuz file, whole or not at all.
Status exportFile(const GridDocument &grid, const GridProperties &properties, const QString &path);
// Reads an ipuz file (at most MaxFileBytes).
std::optional<Reading> readFile(const QString &path, QString *error);
// Makes a new grid file at `gridPath` from the template and what was read: the template's
// copy is filled beside it and put in place only once whole; on failure nothing is left
// there (a file already at `gridPath` stays as it was).
Status makeGridFile(const Reading &reading, const QString &templatePath, const QString &gridPath);

} // namespace vorane::ipuz
