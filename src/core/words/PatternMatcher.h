// The pattern search over one length column of the dictionary.
//
// A pattern has L positions; "_" is open, any other character is fixed. A word fits when,
// testing positions from L down to 1, each fixed position k holds the same character as
// the word's k-th character, capitals and small letters alike. A word shorter than k
// fails a fixed position k; positions beyond L are never looked at, so a longer word
// whose first L characters fit is listed. Results come in stored order, duplicates kept.
//
// A search reaches the first 200000 words of a column, as the record-by-record scan does.
//
// How the fast search works (the index is described in storage/WordColumn.h): one fixed
// letter is its list, widened to 32-bit numbers. With more, the letters are taken rarest
// first: when the rarest is rare enough, its list is walked and each word tested on the
// other letters (a bit of their bitset, or the word's byte); otherwise the letters'
// bitsets are ANDed a 64-bit word at a time. A fixed character that is not a letter a..z
// once case-folded (a digit, an accented letter) falls back to testing every word as
// text. All give exactly the words, and the order, of the plain scan.
#pragma once

#include "core/storage/WordColumn.h"
#include "core/words/WordNumbers.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <span>
#include <vector>

namespace vorane {

class DataControl;

// "0 mot", "1 mot", "2 mots", ...
QString countCaption(qsizetype n);

// True when the word fits the first L positions of the pattern.
bool wordFits(const QString &word, const QString &pattern, int length);

// The fast search: the numbers of the fitting words in the column, ascending.
WordNumbers PatternMatch(const WordColumn &column, const QString &pattern, int length);

// True when at least one word of the column fits: the fast search, stopping at the first.
bool anyFits(const WordColumn &column, const QString &pattern, int length);

// The plain search: every word of the column tested in turn, its bytes against the
// pattern's letters (the text test for other characters). Reference and baseline.
std::vector<std::uint32_t> plainScan(const WordColumn &column, const QString &pattern, int length);

// The record-by-record scan through a cursor on Abcd: reads column L of each record
// until the first empty value, the end of the table or the 200000th record, then puts
// the cursor back on the first record.
QStringList DictionaryScan(DataControl &abcd, const QString &pattern, int length);

// The words at the given numbers.
QStringList wordsAt(const WordColumn &column, std::span<const std::uint32_t> numbers);

} // namespace vorane
