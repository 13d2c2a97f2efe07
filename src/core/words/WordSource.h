// The words every search looks in, behind one interface.
//
// How it works: a source lists the words of each length 3 to 20 in its own stored order
// and numbers them 0, 1, 2... in that order. A search answers with the numbers of the
// fitting words, ascending: a cheap handle that a word list shows row by row without
// copying a string, asking the source for the words it draws. Whatever a source combines
// (the loaded dictionary alone today) it numbers as one list, so the callers never know
// where a word comes from. One call answers a whole search or a whole list: nothing is
// asked of a source word by word in a search.
//
// A source may also score its words: how gladly a fill takes each one, its place in a fill's
// order (wordscores::order in storage/WordScores.h, higher taken first; 0 a word the fill
// never proposes). A source that scores none leaves the fill taking every word alike.
#pragma once

#include "core/words/WordNumbers.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace vorane {

class WordSource {
public:
    virtual ~WordSource() = default;

    // How many words of that length the source lists; 0 outside 3..20.
    virtual int count(int length) const = 0;
    // Word `number` of that length; empty outside the list.
    virtual QString word(int length, std::uint32_t number) const = 0;
    // The words at the given numbers of that length, in the given order.
    virtual QStringList words(int length, std::span<const std::uint32_t> numbers) const = 0;

    // The numbers of the words of that length fitting the pattern ("_" open), ascending:
    // the pattern search of words/PatternMatcher.h, duplicates and stored order kept.
    virtual WordNumbers match(const QString &pattern, int length) const = 0;
    // True when at least one word of that length fits the pattern (a dead end is a run
    // where none does).
    virtual bool anyFits(const QString &pattern, int length) const = 0;

    // True when the source scores its words; else a fill takes every word alike.
    virtual bool scored() const { return false; }
    // The scores of the words at the given numbers of that length, in the given order
    // (wordscores::order, higher taken first); empty when the source scores no word.
    virtual std::vector<std::uint8_t> scores(int /*length*/, std::span<const std::uint32_t> /*numbers*/) const { return {}; }

protected:
    WordSource() = default;
    WordSource(const WordSource &) = default;
    WordSource &operator=(const WordSource &) = default;
};

// Runs `use` with the word source once it is there (null when it cannot be read): how a
// window waits for the words it searches.
using SourceWait = std::function<void(std::function<void(std::shared_ptr<const WordSource>)> use)>;

} // namespace vorane
