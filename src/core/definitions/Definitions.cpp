// Definition tables: trimming and printed blocks.
#include "core/definitions/Definitions.h"

#include "core/storage/Schema.h"

namespace vorane::definitions {

Status TrimDefinitions(DataControl &table, int keep)
{
    if (Status first = table.moveFirst(); !first)
        return first;
    for (int i = 0; i < keep && !table.eof(); ++i)
        if (Status moved = table.moveNext(); !moved)
            return moved;
    for (int i = 0; i < DeletedPerPass; ++i) {
        if (table.eof())
            break;
        if (Status deleted = table.deleteCurrent(); !deleted)
            return deleted;
    }
    return Status::success();
}

QString printedBlock(DataControl &table, const QString &heading, const QString &definitionField, const QString &lineBreak)
{
    QList<LabelledDefinition> rows;
    table.moveFirst();
    for (int lines = 0; lines < MaxPrintedLines && !table.eof(); ++lines) {
        rows.append({table.value(schema::LabelField), table.value(definitionField)});
        if (rows.last().definition.isEmpty())
            break;
        table.moveNext();
    }
    return printedBlock(rows, heading, lineBreak);
}

QList<PrintedLine> printedLines(const QList<LabelledDefinition> &rows, const QString &heading)
{
    static const QString Indent = QStringLiteral("  ");
    static const QString Separator = QStringLiteral(" - ");
    QList<PrintedLine> lines{{heading, 0}, {Indent, 0}};
    for (int line = 0; line < MaxPrintedLines && line < rows.size(); ++line) {
        const LabelledDefinition &row = rows[line];
        if (row.definition.isEmpty())
            break;
        const int start = row.label.isEmpty() ? 0 : int(Indent.size() + row.label.size() + Separator.size());
        lines.append({Indent + row.label + Separator + row.definition, start});
    }
    return lines;
}

QString printedBlock(const QList<LabelledDefinition> &rows, const QString &heading, const QString &lineBreak)
{
    QStringList texts;
    for (const PrintedLine &line : printedLines(rows, heading))
        texts << line.text;
    return texts.join(lineBreak);
}

} // namespace vorane::definitions
