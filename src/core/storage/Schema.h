// The fixed table and field names of grid files and of the dictionary.
// Every identifier that reaches SQL comes from here, never from outside input.
#pragma once

#include <QString>
#include <QStringList>

namespace vorane::schema {

inline const QString Parametres = QStringLiteral("Parametres");
inline const QString Cases = QStringLiteral("Cases");
inline const QString DefH = QStringLiteral("DefH");
inline const QString DefV = QStringLiteral("DefV");
inline const QString Abcd = QStringLiteral("Abcd");
// The grid's title and author, a table of its own that the grid's tables never refer to.
inline const QString Proprietes = QStringLiteral("Proprietes");

inline const QString RowsField = QStringLiteral("N ligne");
inline const QString ColumnsField = QStringLiteral("N colonne");
inline const QString TextField = QStringLiteral("Texte");
inline const QString LabelField = QStringLiteral("N°");
inline const QString DefHField = QStringLiteral("Définitions horizontales");
inline const QString DefVField = QStringLiteral("Définitions verticales");
inline const QString TitleField = QStringLiteral("Titre");
inline const QString AuthorField = QStringLiteral("Auteur");

inline constexpr int CellCount = 700;
inline constexpr int MinRows = 7, MaxRows = 28;
inline constexpr int MinColumns = 7, MaxColumns = 25;
inline constexpr int MinWordLength = 3, MaxWordLength = 20;
inline constexpr int MaxScannedRecords = 200000;

// Dictionary column of the words of one length: "3" .. "20".
inline QString lengthColumn(int length) { return QString::number(length); }

// The fields each table must have, in the order the template creates them.
QStringList fieldsOf(const QString &table);

// True for a table or field name that belongs to one of the fixed layouts.
bool isKnownTable(const QString &table);
bool isKnownField(const QString &table, const QString &field);

// A text as a field stores it: an empty text is stored as empty text, never as NULL, so
// that every empty cell and definition is stored the same way (NULL still reads as empty).
inline QString storedText(const QString &text) { return text.isNull() ? QStringLiteral("") : text; }

// Quotes a fixed identifier for SQL ("N ligne" -> "\"N ligne\"").
QString quoted(const QString &identifier);

} // namespace vorane::schema
