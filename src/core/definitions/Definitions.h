// Trimming the definition tables to the grid's size, and the printed blocks.
#pragma once

#include "core/storage/DataControl.h"
#include "core/storage/Status.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vorane::definitions {

inline const QString HorizontalHeading = QStringLiteral("  HORIZONTALEMENT:");
inline const QString VerticalHeading = QStringLiteral("  VERTICALEMENT:");
inline constexpr int MaxPrintedLines = 28;
inline constexpr int DeletedPerPass = 30;

// The row definitions (DefH, printed under HORIZONTALEMENT) or the column ones (DefV).
enum class Direction { Horizontal, Vertical };
inline const QString &headingOf(Direction direction)
{
    return direction == Direction::Horizontal ? HorizontalHeading : VerticalHeading;
}

// Keeps the first `keep` records; deletes at most 30 records after them in one pass.
Status TrimDefinitions(DataControl &table, int keep);

// The printed block of a table: the heading, a line of two spaces, then one line
// "  <N°> - <definition>" per record from the first, at most 28, stopping at the first
// empty definition or the end of the table. Lines are joined with lineBreak.
QString printedBlock(DataControl &table, const QString &heading, const QString &definitionField, const QString &lineBreak);

// One record of a definitions table as the window shows it.
struct LabelledDefinition {
    QString label;
    QString definition;
    bool operator==(const LabelledDefinition &) const = default;
};

// One line of a printed block, with where its definition begins: the length of
// "  <N°> - ", so that a definition wrapped onto more rows goes on under its own text.
// 0 for the heading, the line of two spaces and a record without a label.
struct PrintedLine {
    QString text;
    int definitionStart = 0;
    bool operator==(const PrintedLine &) const = default;
};

// The lines of a printed block from rows already read, in stored order.
QList<PrintedLine> printedLines(const QList<LabelledDefinition> &rows, const QString &heading);
// The same block as one text, its lines joined with lineBreak.
QString printedBlock(const QList<LabelledDefinition> &rows, const QString &heading, const QString &lineBreak);

// The written definitions a printed block leaves out, in stored order, and why: the
// first empty definition it stops at (its label), or none when it stops at its 28 lines.
struct LeftOut {
    QStringList labels;
    std::optional<QString> emptyLabel;
};
LeftOut leftOutOfPrint(const QList<LabelledDefinition> &rows);
// What the author reads before the blocks of these rows are printed: which written
// definitions the page will not carry, and why. Empty when it carries them all.
QString leftOutNotice(const QList<LabelledDefinition> &horizontal, const QList<LabelledDefinition> &vertical);

// The labels of rows of both tables as one phrase: "horizontales 2, 5 ; verticales C".
// A table without any is left out; empty when neither has any.
QString rowsText(const QStringList &horizontal, const QStringList &vertical);
// Rows of both tables as plain text the author can take away: each table's heading
// ("HORIZONTALEMENT:"), then a line "<N°> - <definition>" per row; a table without any is
// left out. Lines end with a bare line feed.
QString clipboardText(const QList<LabelledDefinition> &horizontal, const QList<LabelledDefinition> &vertical);

// The lines of an exported block: the first `count` records (the grid's rows or columns,
// at most 28), an empty definition as its number alone, so that none written after it is
// lost; the heading and the wrapped rows' starts as in the printed block.
QList<PrintedLine> exportedLines(const QList<LabelledDefinition> &rows, const QString &heading, int count);

} // namespace vorane::definitions
