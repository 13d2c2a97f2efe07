// Making the data files: the grid template and the dictionary.
#pragma once

#include "core/storage/Status.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace vorane::datafiles {

// A word of a list as the dictionary stores it: letters folded to capitals A..Z without
// accents (é→E, ç→C, œ→OE, æ→AE). No value for a word holding anything but letters
// (hyphen, apostrophe, space, digit) or a letter that does not fold into A..Z.
std::optional<QString> dictionaryForm(const QString &word);

// A line of a word list as the dictionary keeps it: spaces around dropped, folded as
// above, 3 to 20 letters; no value for a line the dictionary leaves out. The one rule for
// vorane-mkdata's lists and the author's own words.
std::optional<QString> listWord(const QString &line);

// Sorted, duplicate-free columns by length (3..20) from a UTF-8 list, one word a line.
std::map<int, QStringList> columnsFromList(const QByteArray &utf8List);

// Writes the grid template: Parametres 7 and 7, 700 empty Cases, DefH labelled
// "1".."28" and DefV labelled "A".."Y", definitions empty. Replaces the file whole.
Status writeTemplate(const QString &path);

// Writes a dictionary: table Abcd with one column per length 3..20; record r holds
// the r-th word of every column, or NULL below a column's end. Words are written as
// given, in the order given. Replaces the file whole.
Status writeDictionary(const QString &path, const std::map<int, QStringList> &columns);

} // namespace vorane::datafiles
