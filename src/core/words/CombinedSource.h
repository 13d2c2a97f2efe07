// The dictionary with the author's own words: one word source, numbered as one list per length.
//
// How it works: the base (the loaded dictionary) is kept as it is, index and all. Each
// length the author touched gets a small table beside it: the base numbers of the words
// never to be proposed (hidden), and the added words, each with the base number it goes
// before (its place in the base's order, found by halving), and the base numbers of the
// words the author made their own though the base holds them (a fill takes them first,
// a word the base never proposes included). A length's list is the base
// list with the hidden words left out and each added word at its place:
//
//     slot d (d = 0 .. n): the added words whose place is d, then base word d unless hidden
//
// so the first number of slot d is d - (hidden before d) + (added placed before d). A
// search asks the base, drops the hidden numbers, shifts the others and merges in the
// added words that fit, in one pass; a number is turned back into a word by halving over
// the slots. Made from long lists, the words of a length are placed by one walk down the
// base's column rather than one halving each. A change copies one length's table and
// shares everything else, so it costs nothing like a reload whatever the dictionary's size; every change gives a new source,
// and whoever keeps something made from a source (the filler's lexicon) sees a new one.
#pragma once

#include "core/words/WordSource.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace vorane {

class CombinedSource final : public WordSource {
public:
    // The base with the added words (those it does not hold already) and without the
    // removed ones. Words are given as the dictionary holds them (capitals A..Z).
    static std::shared_ptr<const CombinedSource> make(std::shared_ptr<const WordSource> base, const QStringList &added,
                                                      const QStringList &removed);

    // Copies with one word's standing changed: only its length's table is copied.
    std::shared_ptr<const CombinedSource> withAdded(const QString &word, bool added) const;
    std::shared_ptr<const CombinedSource> withRemoved(const QString &word, bool removed) const;

    const std::shared_ptr<const WordSource> &base() const { return m_base; }
    // True when the base lists the word, proposed or not.
    bool baseHolds(const QString &word) const;
    // The words of a list the base lists, sorted, without duplicates: one pass for a long list.
    QStringList baseHeld(const QStringList &words) const;
    // True when a search finds the word.
    bool holds(const QString &word) const;
    // True when the base holds the word and never proposes it to a fill (a slur, an
    // obscenity): the author's adding it makes it theirs.
    bool baseNeverProposes(const QString &word) const;

    int count(int length) const override;
    QString word(int length, std::uint32_t number) const override;
    QStringList words(int length, std::span<const std::uint32_t> numbers) const override;
    WordNumbers match(const QString &pattern, int length) const override;
    bool anyFits(const QString &pattern, int length) const override;
    // The base's scores; the author's own words, added or held by the base, come first
    // (wordscores::order::Own).
    bool scored() const override;
    std::vector<std::uint8_t> scores(int length, std::span<const std::uint32_t> numbers) const override;

    explicit CombinedSource(std::shared_ptr<const WordSource> base);

private:
    struct Added {
        std::uint32_t place; // the base number it goes before
        QString word;
        bool operator<(const Added &other) const { return place != other.place ? place < other.place : word < other.word; }
    };
    struct Layer {
        std::vector<std::uint32_t> hidden; // base numbers, ascending
        std::vector<std::uint32_t> own;    // base numbers of the author's own words, ascending
        std::vector<Added> added;          // by place, then word
        std::uint32_t hiddenBefore(std::uint32_t d) const;
        std::uint32_t addedBefore(std::uint32_t d) const;
    };

    // Where each of a sorted list of words of one length goes in the base: the base number
    // it goes before and how many base words it is (0 when the base lacks it).
    using Located = std::function<void(const QString &word, std::uint32_t place, std::uint32_t equal)>;
    void locate(int length, const QStringList &sorted, const Located &located) const;
    // A list's words by length, each length sorted without duplicates.
    static std::array<QStringList, 21> byLength(const QStringList &words);

    // Where a number below count(length) of a length the author touched leads: an added
    // word, or a base number.
    struct Origin {
        const Added *added = nullptr;
        std::uint32_t base = 0;
    };
    Origin originOf(const Layer &table, int length, std::uint32_t number) const;

    const Layer *layer(int length) const;
    std::uint32_t baseCount(int length) const;
    std::uint32_t placeOf(const QString &word) const;
    static bool inRange(int length);

    std::shared_ptr<const WordSource> m_base;
    std::array<std::shared_ptr<const Layer>, 21> m_layers{};
};

} // namespace vorane
