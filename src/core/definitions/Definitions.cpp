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

QString printedBlock(const QList<LabelledDefinition> &rows, const QString &heading, const QString &lineBreak)
{
    QString block = heading + lineBreak + QStringLiteral("  ");
    for (int line = 0; line < MaxPrintedLines && line < rows.size(); ++line) {
        if (rows[line].definition.isEmpty())
            break;
        block += lineBreak + QStringLiteral("  ") + rows[line].label + QStringLiteral(" - ") + rows[line].definition;
    }
    return block;
}

int definitionStart(const QString &line)
{
    static const QString Indent = QStringLiteral("  ");
    static const QString Separator = QStringLiteral(" - ");
    if (!line.startsWith(Indent))
        return 0;
    // The first separator after the number: a definition may hold " - " itself.
    const qsizetype at = line.indexOf(Separator, Indent.size());
    return at > Indent.size() ? int(at + Separator.size()) : 0;
}

} // namespace vorane::definitions
