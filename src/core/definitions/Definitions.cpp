// Definition tables: trimming and printed blocks.
#include "core/definitions/Definitions.h"

#include "core/storage/Schema.h"

#include <algorithm>
#include <utility>

namespace vorane::definitions {

// Puts the cursor on the first record and steps it past `keep` records, stopping early at the end
// of the table. It then deletes from there, once per iteration, and returns the first failing
// status. With keep 0, deleting starts at the first record.
Status TrimDefinitions(DataControl &table, int keep)
{
    if (Status first = table.moveFirst(); !first)
        return first;
    for (int i = 0; i < keep && !table.eof(); ++i)
        if (Status moved = table.moveNext(); !moved)
            return moved;
    // A pass deletes at most DeletedPerPass (30) records. If more than 30 records follow the kept
    // ones, the rest stay in the table after this call.
    for (int i = 0; i < DeletedPerPass; ++i) {
        if (table.eof())
            break;
        if (Status deleted = table.deleteCurrent(); !deleted)
            return deleted;
    }
    return Status::success();
}

// Reads the label and the definition at each cursor position, from the first record, into rows.
// The block is then built by the overload that takes rows already read.
QString printedBlock(DataControl &table, const QString &heading, const QString &definitionField, const QString &lineBreak)
{
    QList<LabelledDefinition> rows;
    table.moveFirst();
    for (int lines = 0; lines < MaxPrintedLines && !table.eof(); ++lines) {
        rows.append({table.value(schema::LabelField), table.value(definitionField)});
        // The empty row is kept in rows, but printedCount stops before it, so it is not printed.
        // Nothing after it would be printed either, so reading stops here.
        if (rows.last().definition.isEmpty())
            break;
        table.moveNext();
    }
    return printedBlock(rows, heading, lineBreak);
}

namespace {

const QString Indent = QStringLiteral("  ");

// "  <N°> - <definition>", its definition starting after the dash.
PrintedLine definitionLine(const LabelledDefinition &row)
{
    static const QString Separator = QStringLiteral(" - ");
    // The definition's column in the whole line. For label "12" it is 2 + 2 + 3 = 7, just after "
    // 12 - ". An empty label gives 0.
    const int start = row.label.isEmpty() ? 0 : int(Indent.size() + row.label.size() + Separator.size());
    return {Indent + row.label + Separator + row.definition, start};
}

// How many rows a printed block carries: from the first, at most 28, up to the first
// empty definition.
int printedCount(const QList<LabelledDefinition> &rows)
{
    int count = 0;
    // With definitions at rows 0 to 4 and an empty one at row 5, count is 5. Forty written rows
    // give 28.
    while (count < MaxPrintedLines && count < rows.size() && !rows[count].definition.isEmpty())
        ++count;
    return count;
}

} // namespace

QList<PrintedLine> printedLines(const QList<LabelledDefinition> &rows, const QString &heading)
{
    // The heading, then a line of two spaces, come before any record line.
    QList<PrintedLine> lines{{heading, 0}, {Indent, 0}};
    for (int line = 0; line < printedCount(rows); ++line)
        lines.append(definitionLine(rows[line]));
    return lines;
}

LeftOut leftOutOfPrint(const QList<LabelledDefinition> &rows)
{
    const int printed = printedCount(rows);
    LeftOut leftOut;
    // Only written definitions after the printed rows are listed; empty rows among them are
    // skipped.
    for (int row = printed; row < rows.size(); ++row)
        if (!rows[row].definition.isEmpty())
            leftOut.labels << rows[row].label;
    // If labels is non-empty and fewer than 28 rows were printed, the count stopped at an empty
    // definition at rows[printed]. That row exists and gives the reason. If 28 rows were printed,
    // the limit is the reason and emptyLabel stays unset.
    if (!leftOut.labels.isEmpty() && printed < MaxPrintedLines)
        leftOut.emptyLabel = rows[printed].label;
    return leftOut;
}

QString leftOutNotice(const QList<LabelledDefinition> &horizontal, const QList<LabelledDefinition> &vertical)
{
    QStringList blocks;
    for (const auto &[name, rows] : {std::pair(QStringLiteral("horizontales"), &horizontal), std::pair(QStringLiteral("verticales"), &vertical)}) {
        const LeftOut leftOut = leftOutOfPrint(*rows);
        if (leftOut.labels.isEmpty())
            continue;
        // The reason names the empty row's label when there is one, and otherwise the 28-line
        // limit.
        const QString why = leftOut.emptyLabel
            ? QStringLiteral("car l'impression s'arrête à la %1, qui est vide").arg(*leftOut.emptyLabel)
            : QStringLiteral("au-delà des %1 lignes de la page").arg(MaxPrintedLines);
        blocks << QStringLiteral("%1 %2, %3").arg(name, leftOut.labels.join(QStringLiteral(", ")), why);
    }
    if (blocks.isEmpty())
        return QString();
    return QStringLiteral("Des définitions écrites ne seront pas imprimées :\n%1.\n"
                          "Pour les imprimer, écrivez les définitions vides, ou exportez la grille en PDF (Ctrl+Maj+P).")
        .arg(blocks.join(QStringLiteral(" ;\n")));
}

QString rowsText(const QStringList &horizontal, const QStringList &vertical)
{
    QStringList rows;
    if (!horizontal.isEmpty())
        rows << QStringLiteral("horizontales %1").arg(horizontal.join(QStringLiteral(", ")));
    if (!vertical.isEmpty())
        rows << QStringLiteral("verticales %1").arg(vertical.join(QStringLiteral(", ")));
    return rows.join(QStringLiteral(" ; "));
}

QString clipboardText(const QList<LabelledDefinition> &horizontal, const QList<LabelledDefinition> &vertical)
{
    QStringList lines;
    for (const auto &[heading, rows] : {std::pair(HorizontalHeading, &horizontal), std::pair(VerticalHeading, &vertical)}) {
        if (rows->isEmpty())
            continue;
        // trimmed() drops the two leading spaces of the printed heading. Every row follows it,
        // empty definitions included, with no 28-line limit.
        lines << heading.trimmed();
        for (const auto &row : *rows)
            lines << row.label + QStringLiteral(" - ") + row.definition;
    }
    return lines.join(QLatin1Char('\n'));
}

QList<PrintedLine> exportedLines(const QList<LabelledDefinition> &rows, const QString &heading, int count)
{
    QList<PrintedLine> lines{{heading, 0}, {Indent, 0}};
    // The count is the least of count, 28 and the number of rows. An empty definition shows as its
    // indented label alone, so the written rows after it are still exported.
    for (int line = 0; line < std::min({count, MaxPrintedLines, int(rows.size())}); ++line) {
        const LabelledDefinition &row = rows[line];
        lines.append(row.definition.isEmpty() ? PrintedLine{Indent + row.label, 0} : definitionLine(row));
    }
    return lines;
}

QString printedBlock(const QList<LabelledDefinition> &rows, const QString &heading, const QString &lineBreak)
{
    QStringList texts;
    // Only the texts are kept; each line's definitionStart is dropped.
    for (const PrintedLine &line : printedLines(rows, heading))
        texts << line.text;
    return texts.join(lineBreak);
}

} // namespace vorane::definitions
