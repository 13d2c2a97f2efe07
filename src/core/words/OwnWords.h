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

#include <atomic>
#include <functional>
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

// Sorts a list and drops its duplicates: once for a whole list, never word by word.
void sortUnique(QStringList &list);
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

// How far a long piece of work has come, read from another thread, and the wish to stop it.
struct Progress {
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
    std::atomic<bool> stop{false};
};

// An imported list: the words its lines fold to, in the order of the file, and the lines
// that cannot be words.
//
// Each line is read as UTF-8 when it is UTF-8. A file where no line is UTF-8 beyond plain
// ASCII but some are not UTF-8 at all is a Latin-1 or Windows-1252 file: it is read as
// Windows-1252 throughout. In a file that mixes both, the lines that are not UTF-8 are
// left out and named.
struct Imported {
    QStringList words;
    QList<std::pair<int, QString>> ignored; // line number (1-based), line as written
    QList<int> notUtf8;                     // lines left out for their bytes (1-based)
    bool windows1252 = false;               // the whole file was read as Windows-1252
    bool stopped = false;                   // `progress->stop` came before the end
};
Imported importLines(const QByteArray &text, Progress *progress = nullptr);

// "3 lignes ignorées : « l'eau » (ligne 4), ..."; empty when none was.
QString ignoredReport(const QList<std::pair<int, QString>> &ignored);
// "2 lignes ignorées, qui ne sont pas en UTF-8 : lignes 4, 9"; empty when none was.
QString notUtf8Report(const QList<int> &lines);

// The imported words joined to the lists: a removed word is proposed again, a word neither
// in the dictionary (`inDictionary`) nor added yet is added; every other word, or a word
// met again, is known. Sorted merges: the cost grows with the lists' size, not its square.
struct Merged {
    Lists lists;
    int added = 0;
    int known = 0;
};
Merged mergeImported(const Lists &lists, QStringList words, const std::function<bool(const QString &)> &inDictionary);

} // namespace vorane::ownwords
