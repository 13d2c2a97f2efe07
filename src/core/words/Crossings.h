// Dead ends: the listed words that leave a crossing run with no word to fill it.
//
// How it works: a search from the grid lists the words that fit the marked cells. For
// each word, its letters are put into those cells (on a copy of the grid), and every
// other run of 3 to 20 cells that passes through a marked cell is read into a pattern:
// the word's letters where it crosses, the grid's letters elsewhere, "_" for an empty
// cell. The word source is asked whether at least one word fits that pattern; a run with
// no open cell must itself be a word. The first run left with no fitting word makes the
// word a dead end. Most crossing runs meet the marked cells once, so a run sees at most
// 26 different patterns over a whole list: the first word that needs such a run asks
// the 26 questions at once, one for each letter at the crossing cell, and keeps the
// answers as a 26-bit mask of the letters that may stand there; each word is then one
// bit test per crossing run. A run met in several cells (a part of a line was marked)
// keeps its answers by pattern instead.
//
// CrossingMarker runs the check in short slices on the event loop, so the list shows at
// once and its marks follow; starting another check abandons the one under way.
#pragma once

#include "core/editor/Runs.h"
#include "core/words/WordSource.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

namespace vorane::crossings {

// Does at least one word of this length fit this pattern ("_" open)?
using AnyFits = std::function<bool(const QString &pattern, int length)>;

// The question asked of a word source (the loaded dictionary); no word fits without one.
AnyFits sourceFits(std::shared_ptr<const WordSource> source);

// The first crossing run a word leaves without a fitting word.
struct DeadEnd {
    QString run;     // "colonne C", "ligne 3"
    QString pattern; // the run with the word's letters in it, "R_S__A"

    // "Impasse : colonne C, R_S__A, aucun mot"
    QString tooltip() const;
};

class CrossingCheck {
public:
    // cells: where a listed word's letters go, the k-th letter into the k-th cell.
    CrossingCheck(const runs::Board &board, const std::vector<int> &cells, AnyFits fits);

    // Nothing when every crossing run keeps a fitting word.
    std::optional<DeadEnd> check(const QString &word);
    // The dead end's tooltip, as check() would give it; empty when there is none. A run
    // met in one cell keeps its tooltip for each letter, so a long list builds few texts.
    QString tooltip(const QString &word);

    // The runs checked, in the order they are asked about.
    std::vector<runs::Run> crossingRuns() const;
    // Whether both checks ask the same: the same crossing runs holding the same letters
    // outside the marked cells (what the marked cells hold is the listed word's, not theirs).
    bool asksAsWell(const CrossingCheck &other) const;

    // Asks the 26 letters of a crossing cell at once (the default); off, every pattern is
    // asked and kept on its own, as a word needs it.
    void setLetterMasks(bool on) { m_letterMasks = on; }

private:
    struct Crossing {
        runs::Run run;
        QString pattern;              // the run as the grid holds it, "_" where the word goes
        std::vector<int> letterAt;    // per cell of the run: the word's letter number, or -1
        int single = -1;              // the one cell of the run the word writes into, or -1
        std::optional<std::uint32_t> mask; // for `single`: bit c set when letter 'A' + c leaves a word
        std::array<QString, 26> tooltips;  // for `single`: the tooltip of each letter ruled out, once made
        QHash<QString, bool> answers; // pattern -> fits
    };
    bool fits(Crossing &crossing, const QString &word);
    bool fitsAsPattern(Crossing &crossing, const QString &word);
    // The letters that may stand in the one cell where the run is met, asked once.
    std::uint32_t maskOf(Crossing &crossing);
    // The letter (0 = A) a word puts in the one cell where the run is met, when the masks
    // answer for it; -1 otherwise.
    int maskedLetter(const Crossing &crossing, const QString &word) const;
    QString patternWith(const Crossing &crossing, const QString &word) const;

    std::vector<Crossing> m_crossings;
    AnyFits m_fits;
    bool m_letterMasks = true;
};

// Every dead end of a list at once: the row of each word that is one, and its tooltip.
QHash<int, QString> deadEnds(CrossingCheck &check, const QStringList &words);

// Checks a whole list in slices on the event loop and reports its dead ends by row.
class CrossingMarker : public QObject {
    Q_OBJECT
public:
    explicit CrossingMarker(QObject *parent = nullptr);
    ~CrossingMarker() override;

    // Starts checking the words, abandoning any check under way.
    void start(CrossingCheck check, QStringList words);
    // Stops the check under way; nothing more is reported for it.
    void abandon();
    bool running() const { return m_check.has_value(); }

    // A slice checks words for a few milliseconds, or this many words (0: no limit).
    void setSliceWords(int words) { m_sliceWords = words; }

signals:
    void deadEnd(int row, const QString &tooltip);
    void finished();

private:
    void slice();

    std::optional<CrossingCheck> m_check;
    QStringList m_words;
    int m_next = 0;
    quint64 m_generation = 0;
    static constexpr int SliceBudgetUs = 4000; // a slice's time (microseconds)
    int m_sliceWords = 0;
    QTimer *m_timer = nullptr;
};

} // namespace vorane::crossings
