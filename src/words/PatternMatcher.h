// The pattern search over one length column of the dictionary.
//
// A pattern has L positions; "_" is open, any other character is fixed. A word fits when,
// testing positions from L down to 1, each fixed position k holds the same character as
// the word's k-th character, capitals and small letters alike. A word shorter than k
// fails a fixed position k; positions beyond L are never looked at, so a longer word
// whose first L characters fit is listed. Results come in stored order, duplicates kept.
//
// How the fast search works: each column keeps, per position and letter A..Z, the
// ascending list of the words holding that letter there. A pattern whose fixed
// characters are all letters is answered by intersecting those lists, smallest first;
// any other fixed character (a digit, an accented letter) falls back to testing every
// word. Both give exactly the words, and the order, of the plain record-by-record scan.
#pragma once

#include "storage/Dictionary.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace vorane {

class DataControl;

// "0 mot", "1 mot", "2 mots", ...
QString countCaption(qsizetype n);

// True when the word fits the first L positions of the pattern.
bool wordFits(const QString &word, const QString &pattern, int length);

// The fast search: the numbers of the fitting words in the column, ascending.
std::vector<std::uint32_t> PatternMatch(const WordColumn &column, const QString &pattern, int length);

// The plain search: every word of the column tested in turn. Reference and baseline.
std::vector<std::uint32_t> plainScan(const WordColumn &column, const QString &pattern, int length);

// The record-by-record scan through a cursor on Abcd: reads column L of each record
// until the first empty value, the end of the table or the 200000th record, then puts
// the cursor back on the first record.
QStringList DictionaryScan(DataControl &abcd, const QString &pattern, int length);

// The words at the given numbers.
QStringList wordsAt(const WordColumn &column, const std::vector<std::uint32_t> &numbers);

} // namespace vorane
