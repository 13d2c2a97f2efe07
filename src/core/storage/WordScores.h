// Word scores: how gladly a fill takes each dictionary word, from public data on French use.
//
// How it works: a word is good when it is among the forms people use most (a frequency
// list made from film subtitles). A word that is not is rare; rarer still when it is a
// verb form, and rarest when it is a form of the passé simple or the imparfait du
// subjonctif and of no other tense of any verb (a conjugation table tells), the forms
// an editor throws out of a printed grid. A good word also has its frequency step, from
// its rank in the frequency list: the more used, the higher. Apart from the scores, a few
// words are never proposed: slurs and obscenities, a list reviewed by hand (data/scores,
// never-proposed.txt). The scores sit in the dictionary file, in a table of their own that
// only the filler reads; a word the table does not list, as every word of a dictionary
// made without the data and every word the author adds, is good.
#pragma once

#include "core/storage/Status.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <set>
#include <string>
#include <unordered_map>

namespace vorane {
class Dictionary;
}

namespace vorane::wordscores {

// The table in the dictionary file: a row a length (Longueur), with the listed words of that
// length sorted end to end (Mots, capitals A..Z) and an entry byte each (Cotes).
inline const QString Table = QStringLiteral("Cotes");

enum Score : int { LiteraryOnly = 0, RareVerbForm = 1, Rare = 2, Good = 3 };

// Frequency steps: 1 for the least used forms of the frequency list, up to StepCount.
inline constexpr int StepCount = 15;

struct Entry {
    int score = Good;
    bool literary = false;      // a form of the passé simple or imparfait du subjonctif only
    bool frequent = false;      // among the frequency list's forms
    bool neverProposed = false; // a slur or an obscenity: the filler never proposes it
    int step = 0;               // frequent: 1..StepCount, the more used the higher; else 0
};

// A word's place in a fill's order, as a word source gives it (WordSource::scores), higher
// tried first: a never-proposed word lowest, then literary-only forms, rare verb forms and
// rare words (a literary form among the good words, FUT, with them), then the good words by
// frequency step, and the author's own words first.
namespace order {
inline constexpr int NeverProposed = 0;
inline constexpr int LiteraryOnly = 1;
inline constexpr int RareVerbForm = 2;
inline constexpr int Rare = 3;
inline constexpr int Common = 4; // a good word: Common + its frequency step
inline constexpr int Own = Common + StepCount + 1;
} // namespace order

// The place of a word with that entry in a fill's order.
int orderOf(const Entry &entry);
// The frequency step of the form at `rank` (0 the most used) in the frequency list.
int stepOf(int rank);

struct Scores {
    std::unordered_map<std::string, Entry> words; // capitals A..Z, as the sources make them

    // As a dictionary file stores them: for each length, the listed words sorted, end to
    // end, and an entry byte each (the score in bits 0-1, literary in bit 2, never proposed
    // in bit 3, the frequency step in bits 4-7).
    struct Column {
        std::string words;
        std::string entries;
    };
    static constexpr int ColumnCount = 21; // lengths 0..20
    Column columns[ColumnCount];

    // True when no word is listed either way.
    bool empty() const;
    // A word's entry; a word not listed is good (and counted as frequent).
    Entry of(const std::string &word) const;
};

// What the sources say of French forms, folded as the dictionary stores them (capitals
// A..Z, 3 to 20 letters): the lists a dictionary's words are scored from, whatever its words.
struct Lists {
    std::set<std::string> frequent;     // the frequency list's forms
    std::set<std::string> literaryOnly; // forms of the passé simple or the imparfait du subjonctif only
    std::set<std::string> verbForms;    // every other form of a verb, infinitives included
    // The rank of each frequent form in the frequency list, 0 the most used (the list's
    // order, each form once); a form without a rank counts as the least used.
    std::unordered_map<std::string, int> ranks;
    std::set<std::string> neverProposed; // slurs and obscenities, reviewed by hand

    // True when no list holds a word: every word scores alike.
    bool empty() const;
};

// The lists as the repository keeps them: a text file each in one folder, one word a line,
// sorted (the frequent forms the most used first); lines starting with '#' are notes
// (sources, licences, when it was made).
inline constexpr const char *ListFileNames[] = {"frequent.txt", "literary-only.txt", "verb-forms.txt"};
// Beside them, the words never proposed, reviewed by hand (data/scores/README.md); a folder
// without it proposes every word.
inline constexpr const char *NeverProposedFileName = "never-proposed.txt";

// The forms of a frequency list (a JSON array of words), folded as the dictionary stores
// them; forms that do not fold (apostrophe, hyphen) are left out.
QStringList frequentForms(const QByteArray &json, Status *status);

// The lists from the sources. `conjugations` is a JSON object from each verb to its tenses
// ("J" passé simple, "T" imparfait du subjonctif, the others), each a list of forms ("NA"
// for none). Either source may be empty: it then tells nothing.
Lists listsFrom(const QStringList &frequent, const QByteArray &conjugations, Status *status);

// What the lists say of each dictionary word.
Scores classify(const QStringList &dictionaryWords, const Lists &lists);
// The same straight from the sources.
Scores classify(const QStringList &dictionaryWords, const QStringList &frequent, const QByteArray &conjugations,
                Status *status);

// Writes the lists made from the sources into `folder` (not the never-proposed words, made
// by hand), each file starting with its notes (one '#' line each), the ListFileNames' order.
Status writeLists(const QString &folder, const Lists &lists, const QStringList (&notes)[3]);

// The lists kept in `folder`; a failure names a file that is missing or a line that is not
// a word as the dictionary stores it.
Lists readLists(const QString &folder, Status *status);

// Writes the scores into the dictionary file, replacing the table: only the words not
// plainly good are stored.
Status write(const QString &dictionaryPath, const Scores &scores);

// The scores stored in a dictionary file; empty, and a success, when it has none.
std::shared_ptr<const Scores> read(const QString &dictionaryPath, Status *status);

// The scores of a loaded dictionary, read once while its file is unchanged; empty when
// the file has none or cannot be read. Any thread.
std::shared_ptr<const Scores> of(const Dictionary &dictionary);

// What a tool tells its user when a dictionary has no scores, in French and English;
// empty when it has them.
QString unscoredNote(const Dictionary &dictionary);

} // namespace vorane::wordscores
