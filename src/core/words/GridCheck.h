// The grid checking itself: the runs no word can fill any more, the complete runs that are
// not words, and the figures of the grid's report.
//
// How it works: every run of 3 cells or more of the used grid is read into a pattern ("_"
// for an empty cell) and the word source is asked whether a word fits it. A run with an
// empty cell that no word fits is an impasse; a complete run that is not a word is outside
// the dictionary. A run longer than the longest word needs no question: with an empty cell
// it is an impasse, complete it is outside the dictionary. After a change only the runs through a changed cell are asked again, and,
// where a black square came or went, the runs through its neighbours in its row and
// column, whose ends it moved. Answers are kept by pattern, so undoing a change or typing
// a letter back costs no question. Nothing here is stored with the grid: it is read from
// the cells each time.
#pragma once

#include "core/editor/Runs.h"
#include "core/words/Crossings.h"
#include "core/words/WordSource.h"

#include <QHash>
#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace vorane::gridcheck {

enum class Fault : std::uint8_t { None, NotAWord, Impasse };

struct RunFault {
    runs::Run run;
    QString pattern; // "R_S__A", "XQZ"
    Fault fault = Fault::None;

    // « Impasse : ligne 4, R_S__A, aucun mot » or « Hors dictionnaire : colonne C, XQZ »;
    // for an open run longer than any word « Impasse : ligne 1, 25 cases : aucun mot n'a
    // plus de 20 lettres. »
    QString tooltip() const;
    // The run as the report lists it: « ligne 4, R_S__A », « ligne 1, 25 cases : aucun mot
    // n'a plus de 20 lettres ».
    QString reportLine() const;
};

class LiveCheck {
public:
    // Without a question to ask (no word source yet) no run is at fault.
    explicit LiveCheck(crossings::AnyFits fits = {});

    // A new word source: the answers kept so far are dropped; call reset() after.
    void setFits(crossings::AnyFits fits);
    bool active() const { return static_cast<bool>(m_fits); }

    // Checks every run of the board afresh.
    void reset(const runs::Board &board);
    // Checks again the runs the changed cells touch; a board of another size is checked
    // afresh. Returns the cells whose fault changed (to be drawn again).
    std::vector<int> update(const runs::Board &board, const std::vector<int> &changed);
    // Drops every fault; returns the cells that had one.
    std::vector<int> clear();

    // The runs at fault, across before down, each by its first cell.
    std::vector<RunFault> faults() const;
    // The stronger fault of the runs through a cell (an impasse before a non-word).
    Fault faultAt(int index) const { return cellindex::valid(index) ? m_cellFault[index - 1] : Fault::None; }
    // Why a cell is marked, a line per run at fault through it; empty when it is not.
    QString tooltipAt(int index) const;

    // Questions asked of the word source so far (each pattern once).
    int questions() const { return m_questions; }

private:
    using Key = std::pair<int, int>; // direction, first cell
    std::optional<RunFault> checkRun(const runs::Board &board, const runs::Run &run);
    bool fits(const QString &pattern, int length);
    std::vector<int> cellsOfFaults() const;
    void indexCells();

    crossings::AnyFits m_fits;
    runs::Board m_board;
    std::map<Key, RunFault> m_faults;
    std::array<Fault, cellindex::Count> m_cellFault{};
    QHash<QString, bool> m_answers;
    int m_questions = 0;
};

// The words of the grid's complete runs by what the word source's scores say of each: common,
// rare (rare verb forms included), literary forms, never proposed (slurs, obscenities), the
// author's own; a run that is no word of the source is in none.
struct WordKinds {
    bool scored = false; // false when the source scores no word: nothing is counted
    int common = 0;
    int rare = 0;
    int literary = 0;
    int neverProposed = 0;
    int own = 0;
    // The words named, each with its run, in the order of the runs (across before down).
    std::vector<std::pair<QString, runs::Run>> rareWords, literaryWords, neverProposedWords;

    // « Mots courants : 40 ; rares : 3 ; formes littéraires : 1 ; jamais proposés : 0 ; à vous : 2. »
    QString summary() const;
};
WordKinds wordKinds(const runs::Board &board, const WordSource &source);

// The figures of the grid's report.
struct Report {
    struct Counts {
        int across = 0;
        int down = 0;
        int total() const { return across + down; }
    };
    // The same word in two complete runs.
    struct Twice {
        QString word;
        runs::Run first, second;
        // « MER : ligne 2 et colonne F »
        QString text() const;
    };

    int columns = 0;
    int rows = 0;
    int cells = 0;  // used cells
    int blacks = 0; // black squares among them
    double blackPercent() const { return cells > 0 ? 100.0 * blacks / cells : 0.0; }
    Counts words;    // runs of 3 cells or more
    Counts complete; // of those, every cell holding a letter
    Counts open;     // of those, with an empty cell
    Counts pairs;    // runs of 2 cells
    Counts singles;  // runs of 1 cell
    std::vector<Twice> twice;
    std::vector<RunFault> notWords;
    std::vector<RunFault> impasses;
    WordKinds kinds; // without a word source, nothing counted
};

// The report of the board, its faults as the check last found them, its words' kinds as the
// source scores them (when there is one).
Report report(const runs::Board &board, const LiveCheck &check, const WordSource *source = nullptr);

} // namespace vorane::gridcheck
