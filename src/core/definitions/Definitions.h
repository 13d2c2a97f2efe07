// Trimming the definition tables to the grid's size, and the printed blocks.
#pragma once

#include "core/storage/DataControl.h"
#include "core/storage/Status.h"

#include <QList>
#include <QString>

namespace vorane::definitions {

inline const QString HorizontalHeading = QStringLiteral("  HORIZONTALEMENT:");
inline const QString VerticalHeading = QStringLiteral("  VERTICALEMENT:");
inline constexpr int MaxPrintedLines = 28;
inline constexpr int DeletedPerPass = 30;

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
};
// The same block from rows already read, in stored order.
QString printedBlock(const QList<LabelledDefinition> &rows, const QString &heading, const QString &lineBreak);

// Where the definition begins in a line "  <N°> - <definition>" of a printed block: the
// length of "  <N°> - ". 0 for the heading and the line of two spaces.
int definitionStart(const QString &line);

} // namespace vorane::definitions
