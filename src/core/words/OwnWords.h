// The author's own words: the words added to the dictionary and the words never to be proposed.
//
// Both lists hold words as the dictionary stores them (capitals A..Z, 3 to 20 letters),
// sorted. They are kept in one UTF-8 text file of the user's, one word a line, a word
// never to be proposed written after a "-":
//
//     # Mes mots de Vorane : un mot par ligne ; « - » devant un mot à ne plus proposer.
//     ELODIE
//     -ZYTHUM
//
// Blank lines and lines starting with "#" are skipped. A file that is not UTF-8, or
// holds a line that is no word, is damaged: it is not used, and never overwritten
// without a copy kept beside it (core/words/OwnWordsStore.h).
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace vorane::ownwords {

// A line as the dictionary would hold it: accents off, capitals A..Z, 3 to 20 letters
// (the rule vorane-mkdata applies to its word list); nothing for a line that cannot be a
// word (a digit, an apostrophe, a hyphen, a space inside, too short or too long).
std::optional<QString> fold(const QString &line);

struct Lists {
    QStringList added;   // sorted, no duplicate
    QStringList removed; // sorted, no duplicate

    bool empty() const { return added.isEmpty() && removed.isEmpty(); }
    bool operator==(const Lists &) const = default;
};

// Puts a word into a sorted list, or takes it out; false when the list already was so.
bool insertSorted(QStringList &list, const QString &word);
bool eraseSorted(QStringList &list, const QString &word);
bool containsSorted(const QStringList &list, const QString &word);

// The file's text.
QByteArray format(const Lists &lists);

// What a file's text holds: the lists, or where it is damaged.
struct Parsed {
    Lists lists;
    bool damaged = false;
    int badLine = 0;  // 1-based; 0 when the text as a whole is not UTF-8
};
Parsed parse(const QByteArray &text);

// An imported list: the words its lines fold to, in the order of the file, and the lines
// that cannot be words.
struct Imported {
    QStringList words;
    QList<std::pair<int, QString>> ignored; // line number (1-based), line as written
};
Imported importLines(const QByteArray &text);

// "3 lignes ignorées : « l'eau » (ligne 4), ..."; empty when none was.
QString ignoredReport(const QList<std::pair<int, QString>> &ignored);

} // namespace vorane::ownwords
