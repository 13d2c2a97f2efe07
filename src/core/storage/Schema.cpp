// The fixed layouts of grid files and of the dictionary.
#include "core/storage/Schema.h"

namespace vorane::schema {

QStringList fieldsOf(const QString &table)
{
    if (table == Parametres)
        return {RowsField, ColumnsField};
    if (table == Cases)
        return {TextField};
    if (table == DefH)
        return {LabelField, DefHField};
    if (table == DefV)
        return {LabelField, DefVField};
    if (table == Proprietes)
        return {TitleField, AuthorField};
    if (table == Abcd) {
        QStringList columns;
        for (int n = MinWordLength; n <= MaxWordLength; ++n)
            columns << lengthColumn(n);
        return columns;
    }
    return {};
}

bool isKnownTable(const QString &table)
{
    return table == Parametres || table == Cases || table == DefH || table == DefV || table == Abcd || table == Proprietes;
}

bool isKnownField(const QString &table, const QString &field)
{
    return fieldsOf(table).contains(field);
}

QString quoted(const QString &identifier)
{
    QString escaped = identifier;
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace vorane::schema
