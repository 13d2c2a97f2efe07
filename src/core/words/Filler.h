// Filling a grid: words for every empty cell, so that every run of 3 to 20 cells is a word.
//
// How it works: each run of 3 to 20 cells that is not yet complete is a slot; its domain is
// the words of its length that fit its letters, kept as a sparse set (the words still
// possible at the front, a position map beside them) so that removing a word and putting
// every removed word back are both constant time. Each empty cell keeps the letters still
// possible there, a 26-bit mask. Narrowing a slot narrows the letters of its cells, which
// narrows the crossing slots, until nothing changes (arc consistency on the crossings).
// The search then takes the slot with the fewest words left, tries its words in an order
// drawn from the seed, and undoes what a failed try narrowed from a trail. The search
// restarts with a node budget that grows each time (the Luby sequence), so a run of bad
// early choices does not sink a whole fill, and it stays complete: the budget grows past
// any search, so a fill is found whenever one exists and a grid with none is proved so.
//
// A complete run is kept as it stands, word or not; its word, when it is one, is used and
// cannot appear again. No word appears twice in a fill. Runs of 1 or 2 cells are free; a
// cell that only such runs cross gets a letter drawn from the seed. A run of more than 20
// cells with an empty cell has no fill at all: no word is that long.
//
// Words may carry scores (storage/WordScores.h), as their source gives them: their place in
// a fill's order, the author's own words first, then the common words by frequency, the
// rare words, the rare verb forms, the literary forms, and last the words never proposed
// (slurs and obscenities). The search then runs first among the common words alone, then
// with the rare words, then with the rare verb forms, each time for a bounded number of
// tries; and last among every word but those never proposed, for as long as the fill may
// take. Every search tries the better words first at every step (the seeded order among
// words of the same score). A search that finds a fill holding words below the common
// ones goes on from it for a few tries a run, among the fills with fewer such words only
// (branch and bound: the rare words placed and the open runs left with no common word
// count against the best fill so far), and gives the best it found. So a fill takes rare
// and literary forms only where the crossings leave nothing better, and the last search,
// as wide as one without scores but for the words never proposed, keeps every other fill
// reachable and a grid with none proved so. A word never proposed is in a fill only when
// the author typed it (a complete run is kept), made it their own, or filled with every
// word alike (Options::everyWord).
#pragma once

#include "core/editor/Runs.h"
#include "core/storage/Schema.h"

#include <QString>

#include <memory>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vorane {
class WordSource;
struct UsedGrid;
}

namespace vorane::fill {

// The words a fill may use, by length (3..20), as capitals A..Z.
class Lexicon {
public:
    // Adds a word of capitals A..Z; a word of another length, or with another character, is
    // left out. The same word twice is kept once.
    void add(const QString &word);
    void add(const std::string &word);
    // Ends the adding: sorts each length's words out of duplicates.
    void seal();

    int count(int length) const;
    // The letters (0 = A) of word `number` of a length.
    const std::uint8_t *letters(int length, int number) const;
    // The number of a word of the given length, or -1.
    int find(int length, const std::uint8_t *letters) const;
    std::string word(int length, int number) const;

    // Gives every word its score, 0..255, higher taken first; the lexicon must be sealed.
    // Without it every word scores alike.
    void setScores(const std::function<int(const std::string &word)> &scoreOf);
    bool scored() const { return m_scored; }
    int score(int length, int number) const;

    // The words a search of the source reaches, with the scores the source gives them when
    // it scores its words, made once for each source and shared; any thread.
    static std::shared_ptr<const Lexicon> of(const std::shared_ptr<const WordSource> &source);

private:
    // Adds a word of capitals A..Z with its score, as add() does.
    void append(const std::string &word, std::uint8_t score);
    // The word in capitals A..Z, or empty when it holds another character.
    static std::string folded(const QString &word);

    struct Column {
        std::vector<std::uint8_t> letters; // count * length
        std::vector<std::uint8_t> scores;  // one a word, read when scored
        int count = 0;
    };
    Column m_columns[schema::MaxWordLength + 1];
    bool m_sealed = false;
    bool m_scored = false;
};

// The grid: rows x columns cells row by row, counted from 0 at the top left; '#' a black
// square, '.' an empty cell, A..Z a placed letter. Any other character is a placed sign no
// word holds.
struct Grid {
    int rows = 0;
    int columns = 0;
    std::string cells;

    // The used part of an editor's board: a black square '#', an empty cell '.', a letter
    // as the search folds it, anything else '?' (a typed "1" too: the cell is black only
    // once the grid is saved and read again, as the live check reads it meanwhile).
    static Grid of(const runs::Board &board);
    // The cell of a grid of rows x columns at an editor's cell (CellIndex), or -1 outside
    // it; and the editor's cell at a cell of a grid of that many columns.
    static int cellAt(int index, int rows, int columns);
    static int indexAt(int cell, int columns);

    // Row and column from 0.
    char at(int row, int column) const { return cells[std::size_t(row * columns + column)]; }
};

enum class Result { Filled, NoFill, TimedOut, Stopped };

struct Options {
    std::uint64_t seed = 1;
    std::chrono::milliseconds timeLimit{60000};
    // Every word alike, whatever the lexicon's scores, those never proposed included.
    bool everyWord = false;
    // Set from another thread to stop the fill; it then ends with Stopped.
    const std::atomic<bool> *stop = nullptr;
    // Searches run side by side, each on a thread of its own (see fillGrid); 0: one a core
    // (QThread::idealThreadCount()).
    int threads = 0;
    // The next run to fill is the one with the fewest words left for the times it and the
    // runs crossing it ran out of words; off: the fewest words left.
    bool failureWeighted = false;
};

struct Outcome {
    Result result = Result::NoFill;
    Grid grid;                 // the filled grid when Filled, else the grid as given
    runs::Span failedRun;      // NoFill, TimedOut, Stopped: the run the search found hardest
                               // to fill (the one that ran out of words most often)
    std::string failedPattern; // its letters in the grid as given, '_' for an empty cell
    std::uint64_t failures = 0; // how often that run ran out of words
    std::uint64_t nodes = 0;   // words tried
    int restarts = 0;
};

// Progress, readable from another thread while a fill runs.
struct Progress {
    std::atomic<int> runs{0};   // runs to fill
    std::atomic<int> filled{0}; // the most runs filled at once so far
};

// The runs a fill of the grid has to fill: those of 3 to 20 cells with an empty cell.
int runsToFill(const Grid &grid);

// The searches a fill runs side by side: options.threads, or one a core.
int threadsOf(const Options &options);

// Fills the grid; the lexicon must be sealed.
//
// With more than one thread the fill is a portfolio: the search seeded with options.seed
// and others whose seeds are drawn from it run side by side. The fill returned is the one
// found in the fewest words tried, the lowest-numbered search among equals (search 0 is
// the one a single thread runs): a search stops once it has tried more words than the
// best fill found so far needed, so it can no longer win, and the others' pace does not
// change the answer. The same seed and thread count give the same fill whenever it is
// found within the time limit. A search that proves no fill exists ends them all.
Outcome fillGrid(const Grid &grid, const Lexicon &lexicon, const Options &options, Progress *progress = nullptr);

// Fills the given cells (0-based, row by row) and those their letters force: a whole fill
// is found first, so what is written can always be completed; then only the given cells
// take their letters from it, and the empty cells whose letter no longer has any choice
// once those are placed take theirs. The other cells stay empty.
Outcome fillCells(const Grid &grid, const std::vector<int> &cells, const Lexicon &lexicon, const Options &options,
                  Progress *progress = nullptr);

// The runs of 3 to 20 cells whose letters do not make a word of the lexicon, complete or
// not, and the words found twice: empty for a valid fill. Letters placed in `before` must
// be unchanged in `after`.
std::vector<std::string> fillFaults(const Grid &before, const Grid &after, const Lexicon &lexicon);

// « Aucun remplissage possible : colonne C, R_S__A. », or for a run longer than any word
// « Impasse : ligne 1, 25 cases : aucun mot n'a plus de 20 lettres. »
QString noFillMessage(const Outcome &outcome);
// « Remplissage arrêté après 60 s, sans solution. »
QString timedOutMessage(std::chrono::milliseconds limit);
// What the author is told of a fill that ended without one: noFillMessage() for a grid
// proved to have none; for one out of time, timedOutMessage() followed by what is known,
// a sentence a line (the message box shows its lines as they are written):
// « … sans solution. Il n'est pas prouvé qu'aucun remplissage n'existe. La suite la plus
// difficile : ligne 3, 13 cases. »
QString failureMessage(const Outcome &outcome, std::chrono::milliseconds limit);
// « La suite la plus difficile : ligne 3, 13 cases. », or empty when no run ran out of words.
QString hardestRunSentence(const Outcome &outcome);

// Where a black square would let a grid be filled.
struct Suggestion {
    bool found = false;
    std::vector<int> cells; // the black squares, 1 or 2, 0-based row by row
    Outcome outcome;        // Filled: the grid with those black squares, filled
    int next = 0;           // the candidate to try for another suggestion
    int tried = 0;          // candidates tried
};
// The cells a black square may go on, one or two, in the order they are tried: those that
// most shorten the grid's hardest runs first (long runs, stacked beside other long runs,
// and the run the failed fill found hardest), cells beside a black square last. Cells
// holding a letter are never taken.
std::vector<std::vector<int>> blackCandidates(const Grid &grid, const Outcome &failed);
// Tries the candidates from `from` on, each with a share of options.timeLimit, until one
// fills; options.timeLimit bounds the whole.
Suggestion suggestBlack(const Grid &grid, const Lexicon &lexicon, const Options &options, const Outcome &failed, int from = 0);
// « Case noire suggérée : ligne 7, colonne F », or for two « Cases noires suggérées : ligne 7,
// colonne F et ligne 3, colonne B ».
QString suggestionMessage(const Suggestion &suggestion, int columns);

} // namespace vorane::fill
