// The grid filler: what a fill keeps and avoids, its messages, and the command-line tool.
#include "core/storage/Dictionary.h"
#include "core/storage/WordScores.h"
#include "core/words/Filler.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vorane;
using namespace vorane::fill;

namespace {

Grid gridOf(const QStringList &rows)
{
    Grid grid;
    grid.rows = int(rows.size());
    grid.columns = int(rows.first().size());
    for (const QString &row : rows)
        grid.cells += row.toStdString();
    return grid;
}

QStringList rowsOf(const Grid &grid)
{
    QStringList rows;
    for (int r = 0; r < grid.rows; ++r)
        rows << QString::fromLatin1(grid.cells.data() + r * grid.columns, grid.columns);
    return rows;
}

Lexicon lexiconOf(const QStringList &words)
{
    Lexicon lexicon;
    for (const QString &word : words)
        lexicon.add(word);
    lexicon.seal();
    return lexicon;
}

// The searchable words of the built dictionary, every word alike, loaded once.
const Lexicon &frenchWords()
{
    static const Lexicon lexicon = [] {
        Status status;
        const auto dictionary = Dictionary::open(test::builtDataDirectory() + QStringLiteral("/crucidic.don"), &status);
        QStringList words;
        for (int length = schema::MinWordLength; length <= schema::MaxWordLength; ++length)
            words << dictionary->words(length, dictionary->match(QString(length, QLatin1Char('_')), length));
        return lexiconOf(words);
    }();
    return lexicon;
}

// The built dictionary's words with their scores.
const Lexicon &scoredFrenchWords()
{
    static const std::shared_ptr<const Lexicon> lexicon = [] {
        Status status;
        const auto dictionary = Dictionary::open(test::builtDataDirectory() + QStringLiteral("/crucidic.don"), &status);
        return Lexicon::of(dictionary);
    }();
    return *lexicon;
}

QString faultsOf(const Grid &before, const Outcome &outcome, const Lexicon &lexicon)
{
    QStringList faults;
    for (const std::string &fault : fillFaults(before, outcome.grid, lexicon))
        faults << QString::fromStdString(fault);
    return faults.join(QStringLiteral("; "));
}

// As root the tool could read any file: it runs as "nobody" then, as an author would.
void runAsOrdinaryUser(QProcess &process)
{
    if (::geteuid() != 0)
        return;
    process.setChildProcessModifier([] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(126);
    });
}

} // namespace

class FillerTests : public QObject {
    Q_OBJECT
private slots:
    void smallGrids_data();
    void smallGrids();
    void betterWordsFirst_data();
    void betterWordsFirst();
    void fewerRareWords();
    void neverProposed_data();
    void neverProposed();
    void frenchFillsAreValid_data();
    void frenchFillsAreValid();
    void stopAndTimeLimitLeaveTheGrid();
    void sideBySideSearches();
    void whatAFailedFillSays();
    void suggestedBlackSquare_data();
    void suggestedBlackSquare();
    void someCellsAndWhatTheyForce();
    void editorCells_data();
    void editorCells();
    void commandLine_data();
    void commandLine();
    void badInput_data();
    void badInput();
};

// What a fill keeps, what it may not do, and the run a failed fill names.
void FillerTests::smallGrids_data()
{
    QTest::addColumn<QStringList>("grid");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QStringList>("filled");  // the one fill, or empty when none exists
    QTest::addColumn<QString>("message");     // when none exists

    const QStringList square{QStringLiteral("BAT"), QStringLiteral("ONE"), QStringLiteral("WET"),
                             QStringLiteral("BOW"), QStringLiteral("ANE"), QStringLiteral("TET")};
    QTest::newRow("one fill, fixed by a placed letter")
        << QStringList{"...", "O..", "..."} << square << QStringList{"BAT", "ONE", "WET"} << QString();
    QTest::newRow("a placed letter rules out the transposed fill")
        << QStringList{"...", "A..", "..."} << square << QStringList{"BOW", "ANE", "TET"} << QString();
    QTest::newRow("no word repeated: a symmetric square needs each word twice")
        << QStringList{"...", "...", "..."} << QStringList{"CAT", "ARE", "TEN"} << QStringList()
        << QString();
    QTest::newRow("runs of one and two cells are free")
        << QStringList{"...", "#.#", "#.#"} << QStringList{"CAT", "ARE"} << QStringList{"CAT", "#R#", "#E#"} << QString();
    QTest::newRow("a complete run that is not a word is kept")
        << QStringList{"XYZ", ".#.", ".#."} << QStringList{"XIS", "ZOO"} << QStringList{"XYZ", "I#O", "S#O"} << QString();
    QTest::newRow("a kept word is not used again")
        << QStringList{"XIS", ".#.", ".#."} << QStringList{"XIS", "SOS"} << QStringList() << QString();
    // Eight runs, seven words: each try uses a word the other runs lose, and the last runs
    // find none left only thousands of tries deep, past the budget of the first restarts.
    QTest::newRow("eight runs, seven words: proved to have no fill past the first restarts")
        << QStringList{"...#...", "#######", "...#...", "#######", "...#...", "#######", "...#..."}
        << QStringList{"ABC", "DEF", "GHI", "JKL", "MNO", "PQR", "STU"} << QStringList() << QString();
    QTest::newRow("a row no word fits is named")
        << QStringList{"Q..", "###", "###"} << QStringList{"CAT"} << QStringList()
        << QStringLiteral("Aucun remplissage possible : ligne 1, Q__.");
    QTest::newRow("a column no word fits is named")
        << QStringList{"##R", "##.", "##S", "##.", "##.", "##A"} << QStringList{"CAT", "RAT"} << QStringList()
        << QStringLiteral("Aucun remplissage possible : colonne C, R_S__A.");
    // No word has more than 20 letters: a longer run with an empty cell has no fill, and is
    // named before any other; complete, it is kept as any typed non-word is.
    const QString longest = QStringLiteral("Impasse : %1, %2 cases : aucun mot n'a plus de 20 lettres.");
    QTest::newRow("an empty row of 25 cells is refused")
        << QStringList{QString(25, u'.'), QString(25, u'#')} << square << QStringList() << longest.arg("ligne 1").arg(25);
    QTest::newRow("a partly filled row of 21 cells is refused, before a run no word fits")
        << QStringList{QStringLiteral("Q..#") + QString(17, u'#'), QStringLiteral("A") + QString(20, u'.')} << square
        << QStringList() << longest.arg("ligne 2").arg(21);
    QTest::newRow("an empty column of 22 cells is refused")
        << QStringList(22, QStringLiteral("#.#")) << square << QStringList() << longest.arg("colonne B").arg(22);
    QTest::newRow("a complete row of 21 letters is kept")
        << QStringList{"ANTICONSTITUTIONNELSS", "BAT" + QString(18, u'#')} << square
        << QStringList{"ANTICONSTITUTIONNELSS", "BAT" + QString(18, u'#')} << QString();
}

void FillerTests::smallGrids()
{
    QFETCH(QStringList, grid);
    QFETCH(QStringList, words);
    QFETCH(QStringList, filled);
    QFETCH(QString, message);
    const Grid before = gridOf(grid);
    // The same answers when every word has the lowest score: a fill searched among the
    // better words first widens to them all.
    Lexicon scoredLow = lexiconOf(words);
    scoredLow.setScores([](const std::string &) { return wordscores::order::LiteraryOnly; });
    for (const Lexicon &lexicon : {lexiconOf(words), scoredLow})
    for (std::uint64_t seed : {1, 2, 3}) {
        Options options;
        options.seed = seed;
        // Far longer than any of these grids takes: a grid with no fill is proved so, the
        // time never runs out.
        options.timeLimit = std::chrono::seconds(10);
        const Outcome outcome = fillGrid(before, lexicon, options);
        if (filled.isEmpty()) {
            QCOMPARE(outcome.result, Result::NoFill);
            QCOMPARE(rowsOf(outcome.grid), grid);
            if (!message.isEmpty())
                QCOMPARE(noFillMessage(outcome), message);
        } else {
            QCOMPARE(outcome.result, Result::Filled);
            QCOMPARE(rowsOf(outcome.grid), filled);
            QCOMPARE(faultsOf(before, outcome, lexicon), QString());
        }
    }
}

// With scores, a fill takes the best words that fit, whatever the seed; every word alike,
// any word; a run that only a poor word fits still gets it.
void FillerTests::betterWordsFirst_data()
{
    QTest::addColumn<QStringList>("grid");
    QTest::addColumn<bool>("everyWord");
    QTest::addColumn<QStringList>("fills"); // every fill the seeds give, sorted

    const QStringList square{"...", "...", "..."};
    QTest::newRow("good words first") << QStringList{"....", "####"} << false << QStringList{"BEAU"};
    QTest::newRow("every word alike") << QStringList{"....", "####"} << true << QStringList{"BEAU", "FUMA", "TRUC"};
    QTest::newRow("only a literary form fits") << QStringList{"F...", "####"} << false << QStringList{"FUMA"};
    QTest::newRow("a rare word where a good one would block")
        << QStringList{"...#", "#.##", "#.##"} << false << QStringList{"TRU#/#A##/#A##"};
}

void FillerTests::betterWordsFirst()
{
    QFETCH(QStringList, grid);
    QFETCH(bool, everyWord);
    QFETCH(QStringList, fills);
    // BEAU good, TRUC rare, FUMA a literary form; RAA the only down word of three.
    const QStringList words{"BEAU", "TRUC", "FUMA", "RAA", "BEA", "TRU"};
    using namespace wordscores;
    const std::map<std::string, int> scores{{"BEAU", order::Common},         {"TRUC", order::Rare},
                                            {"FUMA", order::LiteraryOnly}, {"RAA", order::Rare},
                                            {"BEA", order::Common},          {"TRU", order::Rare}};
    Lexicon lexicon = lexiconOf(words);
    lexicon.setScores([&scores](const std::string &word) { return scores.at(word); });
    QSet<QString> found;
    for (std::uint64_t seed = 1; seed <= 24; ++seed) {
        Options options;
        options.seed = seed;
        options.everyWord = everyWord;
        const Outcome outcome = fillGrid(gridOf(grid), lexicon, options);
        QCOMPARE(outcome.result, Result::Filled);
        found << rowsOf(outcome.grid).join(QLatin1Char('/')).remove(QStringLiteral("/####"));
    }
    QStringList sorted(found.begin(), found.end());
    sorted.sort();
    QCOMPARE(sorted, fills);
}

// A fill that needs rare words looks on for one with fewer: here the common word that the
// first run tries first leaves only rare words to both runs crossing it, a rare word there
// leaves them common ones. With every word alike both fills come.
void FillerTests::fewerRareWords()
{
    Lexicon lexicon = lexiconOf({"XAY", "ZAW", "XBB", "YCC", "ZDD", "WEE"});
    lexicon.setScores([](const std::string &word) {
        return word == "XAY" || word == "ZDD" || word == "WEE" ? wordscores::order::Common : wordscores::order::Rare;
    });
    const Grid grid = gridOf({"...", ".#.", ".#."});
    QSet<QString> scored, alike;
    for (std::uint64_t seed = 1; seed <= 16; ++seed) {
        Options options;
        options.seed = seed;
        options.threads = 1 + int(seed % 2);
        for (const bool everyWord : {false, true}) {
            options.everyWord = everyWord;
            const Outcome outcome = fillGrid(grid, lexicon, options);
            QCOMPARE(outcome.result, Result::Filled);
            QVERIFY(fillFaults(grid, outcome.grid, lexicon).empty());
            (everyWord ? alike : scored) << rowsOf(outcome.grid).join(QLatin1Char('/'));
        }
    }
    QCOMPARE(scored, QSet<QString>{QStringLiteral("ZAW/D#E/D#E")});
    QCOMPARE(alike, (QSet<QString>{QStringLiteral("ZAW/D#E/D#E"), QStringLiteral("XAY/B#C/B#C")}));
}

// A word never proposed (a slur) is in a fill only when the author typed it, made it their
// own, or filled with every word alike; a grid that needs it otherwise has no fill.
void FillerTests::neverProposed_data()
{
    QTest::addColumn<QStringList>("grid");
    QTest::addColumn<int>("slurOrder"); // the slur's place in the order: never proposed, or the author's own
    QTest::addColumn<bool>("everyWord");
    QTest::addColumn<QStringList>("filled"); // empty: no fill
    QTest::addColumn<QString>("message");

    using namespace wordscores;
    QTest::newRow("refused by default, the run named")
        << QStringList{"PED.", "####"} << order::NeverProposed << false << QStringList()
        << QStringLiteral("Aucun remplissage possible : ligne 1, PED_.");
    QTest::newRow("taken with every word alike")
        << QStringList{"PED.", "####"} << order::NeverProposed << true << QStringList{"PEDE", "####"} << QString();
    QTest::newRow("typed by the author: kept")
        << QStringList{"PEDE", "B..."} << order::NeverProposed << false << QStringList{"PEDE", "BEAU"} << QString();
    QTest::newRow("the author's own word: taken first")
        << QStringList{"....", "####"} << order::Own << false << QStringList{"PEDE", "####"} << QString();
    QTest::newRow("another word where one fits")
        << QStringList{"....", "####"} << order::NeverProposed << false << QStringList{"BEAU", "####"} << QString();
}

void FillerTests::neverProposed()
{
    QFETCH(QStringList, grid);
    QFETCH(int, slurOrder);
    QFETCH(bool, everyWord);
    QFETCH(QStringList, filled);
    QFETCH(QString, message);
    Lexicon lexicon = lexiconOf({"PEDE", "BEAU", "FUMA"});
    lexicon.setScores([slurOrder](const std::string &word) {
        return word == "PEDE" ? slurOrder : word == "BEAU" ? wordscores::order::Common : wordscores::order::Rare;
    });
    for (std::uint64_t seed : {1, 2, 3}) {
        Options options;
        options.seed = seed;
        options.everyWord = everyWord;
        const Outcome outcome = fillGrid(gridOf(grid), lexicon, options);
        if (filled.isEmpty()) {
            QCOMPARE(outcome.result, Result::NoFill);
            QCOMPARE(noFillMessage(outcome), message);
        } else {
            QCOMPARE(outcome.result, Result::Filled);
            QCOMPARE(rowsOf(outcome.grid), filled);
        }
    }
}

// Fills of French grids with the built dictionary: every run a word, no word twice, placed
// letters kept; the same seed gives the same fill, another seed another.
void FillerTests::frenchFillsAreValid_data()
{
    QTest::addColumn<QStringList>("grid");
    QTest::addColumn<bool>("fewFills"); // two seeds may well find the same one
    QTest::newRow("9 x 9, 12 black squares")
        << QStringList{".........", ".#...#...", "....#....", "...#.....", ".........", ".....#...", "....#....", "...#...#.", "........."} << false;
    QTest::newRow("7 x 7, a placed word")
        << QStringList{"CHAPEAU", "...#...", ".......", "..#.#..", ".......", "...#...", "......."} << true;
    QTest::newRow("11 x 8 with runs of one and two cells")
        << QStringList{"........", ".#..#...", "...#..#.", "#.......", "..#..#..", ".....#..", "#...#...", "...#....", ".#......", "....#..#", "........"} << false;
}

void FillerTests::frenchFillsAreValid()
{
    QFETCH(QStringList, grid);
    QFETCH(bool, fewFills);
    const Grid before = gridOf(grid);
    // Every word alike, and the good words first.
    for (const Lexicon *words : {&frenchWords(), &scoredFrenchWords()}) {
        QStringList fills;
        for (std::uint64_t seed : {7, 8}) {
            Options options;
            options.seed = seed;
            const Outcome outcome = fillGrid(before, *words, options);
            QCOMPARE(outcome.result, Result::Filled);
            QVERIFY(outcome.grid.cells.find('.') == std::string::npos);
            QCOMPARE(faultsOf(before, outcome, *words), QString());
            fills << rowsOf(outcome.grid).join(QLatin1Char('/'));
        }
        Options again;
        again.seed = 7;
        QCOMPARE(rowsOf(fillGrid(before, *words, again).grid).join(QLatin1Char('/')), fills[0]);
        QVERIFY(fewFills || fills[0] != fills[1]);
    }
}

// Stopping or running out of time gives the grid back as it was, with one search or several.
void FillerTests::stopAndTimeLimitLeaveTheGrid()
{
    const Grid open = gridOf(QStringList(7, QString(7, QLatin1Char('.'))));
    for (int threads : {1, 2}) {
        std::atomic<bool> stop{true};
        Options stopped;
        stopped.stop = &stop;
        stopped.threads = threads;
        Outcome outcome = fillGrid(open, frenchWords(), stopped);
        QCOMPARE(outcome.result, Result::Stopped);
        QCOMPARE(outcome.grid.cells, open.cells);

        Options limited;
        limited.timeLimit = std::chrono::milliseconds(0);
        limited.threads = threads;
        outcome = fillGrid(open, frenchWords(), limited);
        QCOMPARE(outcome.result, Result::TimedOut);
        QCOMPARE(outcome.grid.cells, open.cells);
    }
    QCOMPARE(timedOutMessage(std::chrono::seconds(60)), QStringLiteral("Remplissage arrêté après 60 s, sans solution."));
}

// Searches side by side: the same seed and thread count give the same fill, a valid one;
// a grid with no fill is proved so by them as by one.
void FillerTests::sideBySideSearches()
{
    const Grid before = gridOf({".........", ".#...#...", "....#....", "...#.....", ".........", ".....#...", "....#....",
                                "...#...#.", "........."});
    for (const Lexicon *words : {&frenchWords(), &scoredFrenchWords()})
        for (std::uint64_t seed : {5, 6}) {
            Options options;
            options.seed = seed;
            options.threads = 2;
            const Outcome first = fillGrid(before, *words, options);
            QCOMPARE(first.result, Result::Filled);
            QCOMPARE(faultsOf(before, first, *words), QString());
            for (int again = 0; again < 3; ++again)
                QCOMPARE(rowsOf(fillGrid(before, *words, options).grid), rowsOf(first.grid));
        }
    Options options;
    options.threads = 2;
    const Grid eightRuns = gridOf({"...#...", "#######", "...#...", "#######", "...#...", "#######", "...#..."});
    QCOMPARE(fillGrid(eightRuns, lexiconOf({"ABC", "DEF", "GHI", "JKL", "MNO", "PQR", "STU"}), options).result, Result::NoFill);
}

// A fill that ends without one says whether none exists or time ran out, and the run the
// search ran out of words in most often.
void FillerTests::whatAFailedFillSays()
{
    Outcome outcome;
    outcome.result = Result::TimedOut;
    outcome.failedRun = runs::Span{runs::Direction::Across, 3, 1, 13};
    outcome.failures = 12;
    QCOMPARE(failureMessage(outcome, std::chrono::seconds(60)),
             QStringLiteral("Remplissage arrêté après 60 s, sans solution.\nIl n'est pas prouvé qu'aucun remplissage n'existe.\n"
                            "La suite la plus difficile : ligne 3, 13 cases."));
    outcome.failedRun = runs::Span{runs::Direction::Down, 1, 6, 9};
    QCOMPARE(hardestRunSentence(outcome), QStringLiteral("La suite la plus difficile : colonne F, 9 cases."));
    outcome.failures = 0;
    QCOMPARE(failureMessage(outcome, std::chrono::seconds(20)),
             QStringLiteral("Remplissage arrêté après 20 s, sans solution.\nIl n'est pas prouvé qu'aucun remplissage n'existe."));

    // A search that ran out of words counts where: eight runs, seven words.
    Options options;
    options.threads = 2;
    const Outcome proved = fillGrid(gridOf({"...#...", "#######", "...#...", "#######", "...#...", "#######", "...#..."}),
                                    lexiconOf({"ABC", "DEF", "GHI", "JKL", "MNO", "PQR", "STU"}), options);
    QCOMPARE(proved.result, Result::NoFill);
    QVERIFY(proved.failures > 0);
    QCOMPARE(proved.failedRun.length, 3);

    // Proved: the message names the run, as it always has.
    outcome.result = Result::NoFill;
    outcome.failedPattern = "R_S__A___";
    QCOMPARE(failureMessage(outcome, std::chrono::seconds(60)), QStringLiteral("Aucun remplissage possible : colonne F, R_S__A___."));
}

// A grid with no fill gets a black square that makes it fillable: never on a placed letter,
// beside another black square only when no other cell will do.
void FillerTests::suggestedBlackSquare_data()
{
    QTest::addColumn<QStringList>("grid");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("filled");

    QTest::newRow("a row no word fits, split where it shortens most")
        << QStringList{"QQQQQ..", "#######"} << QStringList{"CAT"} << QStringLiteral("Case noire suggérée : ligne 1, colonne F")
        << QStringList{"QQQQQ#?", "#######"};
    QTest::newRow("a placed word kept whole")
        << QStringList{"....CAT", "#######"} << QStringList{"CAT", "DOG"} << QStringLiteral("Case noire suggérée : ligne 1, colonne D")
        << QStringList{"DOG#CAT", "#######"};
    QTest::newRow("beside a black square when nothing else will do")
        << QStringList{"#...", "#.##", "#.##", "####"} << QStringList{"ABC"} << QStringLiteral("Case noire suggérée : ligne 1, colonne B")
        << QStringList{"##??", "#?##", "#?##", "####"};
}

void FillerTests::suggestedBlackSquare()
{
    QFETCH(QStringList, grid);
    QFETCH(QStringList, words);
    QFETCH(QString, message);
    QFETCH(QStringList, filled);
    const Grid before = gridOf(grid);
    const Lexicon lexicon = lexiconOf(words);
    Options options;
    options.timeLimit = std::chrono::seconds(10);
    options.threads = 2;
    const Outcome failed = fillGrid(before, lexicon, options);
    QCOMPARE(failed.result, Result::NoFill);

    // No candidate covers a letter; those beside a black square come last.
    bool beside = false;
    for (const std::vector<int> &candidate : blackCandidates(before, failed)) {
        for (int cell : candidate)
            QCOMPARE(before.cells[std::size_t(cell)], '.');
        const int cell = candidate.front(), r = cell / before.columns, c = cell % before.columns;
        const bool touches = (r > 0 && before.at(r - 1, c) == '#') || (r + 1 < before.rows && before.at(r + 1, c) == '#')
                             || (c > 0 && before.at(r, c - 1) == '#') || (c + 1 < before.columns && before.at(r, c + 1) == '#');
        if (candidate.size() == 1) {
            QVERIFY(!beside || touches);
            beside = beside || touches;
        }
    }

    const Suggestion suggestion = suggestBlack(before, lexicon, options, failed);
    QVERIFY(suggestion.found);
    QCOMPARE(suggestionMessage(suggestion, before.columns), message);
    QCOMPARE(suggestion.outcome.result, Result::Filled);
    Grid withBlack = before;
    for (int cell : suggestion.cells)
        withBlack.cells[std::size_t(cell)] = '#';
    QCOMPARE(faultsOf(withBlack, suggestion.outcome, lexicon), QString());
    const QStringList rows = rowsOf(suggestion.outcome.grid);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            if (filled[r][c] != QLatin1Char('?'))
                QCOMPARE(rows[r][c], filled[r][c]);
}

// The editor's used grid as the filler reads it, and its cells (CellIndex) as the filler's.
void FillerTests::editorCells_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("cell"); // in the 3 x 4 used part; -1 outside it
    QTest::newRow("first cell") << cellindex::of(1, 1) << 0;
    QTest::newRow("end of the first row") << cellindex::of(1, 4) << 3;
    QTest::newRow("last cell") << cellindex::of(3, 4) << 11;
    QTest::newRow("a column past the used part") << cellindex::of(2, 5) << -1;
    QTest::newRow("a row past the used part") << cellindex::of(4, 1) << -1;
    QTest::newRow("no cell") << 0 << -1;
    QTest::newRow("past the 700 cells") << cellindex::Count + 1 << -1;
}

void FillerTests::editorCells()
{
    QFETCH(int, index);
    QFETCH(int, cell);
    QCOMPARE(Grid::cellAt(index, 3, 4), cell);
    if (cell >= 0)
        QCOMPARE(Grid::indexAt(cell, 4), index);

    GridModel model;
    model.setText(cellindex::of(1, 1), QStringLiteral("é"));
    model.setBackColour(cellindex::of(1, 2), colours::Black);
    model.setText(cellindex::of(2, 3), QStringLiteral("7"));
    model.setText(cellindex::of(3, 4), QStringLiteral("z"));
    model.setText(cellindex::of(3, 1), QStringLiteral("1")); // typed: a sign, as the live check reads it
    model.setText(cellindex::of(1, 5), QStringLiteral("Q")); // outside the used part
    const Grid grid = Grid::of(runs::Board::of(model, 3, 4));
    QCOMPARE(grid.rows, 3);
    QCOMPARE(grid.columns, 4);
    QCOMPARE(QString::fromStdString(grid.cells), QStringLiteral("E#..") + QStringLiteral("..?.") + QStringLiteral("?..Z"));
}

// Filling a run writes that run and the cells its word decides, nothing else.
void FillerTests::someCellsAndWhatTheyForce()
{
    // A 3 x 3 square beside a run of four cells. The square's words have one arrangement
    // and its transpose (the words of two squares are there); the run has two words with
    // no letter in common, so nothing the square holds decides any of its cells.
    const QStringList known{"BAT", "ONE", "WET", "BOW", "ANE", "TET", "SAD", "ERA", "TEN",
                            "SET", "ARE", "DAN", "ABER", "BEAU"};
    const Lexicon lexicon = lexiconOf(known);
    const Grid before = gridOf({"...#....", "...#####", "...#####"});
    for (std::uint64_t seed : {1, 2, 3, 4}) {
        Options options;
        options.seed = seed;
        const Outcome outcome = fillCells(before, {0, 1, 2}, lexicon, options);
        QCOMPARE(outcome.result, Result::Filled);
        const QStringList rows = rowsOf(outcome.grid);
        QStringList left, right;
        for (const QString &row : rows) {
            left << row.left(3);
            right << row.mid(4);
        }
        // The first run's word decides its whole square; the other run stays empty.
        QVERIFY2(right == (QStringList{"....", "####", "####"}), qPrintable(rows.join(QLatin1Char('/'))));
        QVERIFY2(!left.join(QString()).contains(QLatin1Char('.')), qPrintable(rows.join(QLatin1Char('/'))));
        QStringList words = left;
        for (int c = 0; c < 3; ++c)
            words << QString(left[0][c]) + left[1][c] + left[2][c];
        for (const QString &word : words)
            QVERIFY2(known.contains(word), qPrintable(word));
        QCOMPARE(QSet<QString>(words.begin(), words.end()).size(), 6);
    }
}

// vorane-fill's output, exit statuses and messages.
void FillerTests::commandLine_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("error"); // part of the message on standard error

    const QString seven = QStringLiteral("CHAPEAU\n...#...\n.......\n..#.#..\n.......\n...#...\n.......\n");
    QTest::newRow("filled") << seven << QStringList{"--seed", "3"} << 0 << QString();
    QTest::newRow("filled, every word alike") << seven << QStringList{"--seed", "3", "--every-word"} << 0 << QString();
    QTest::newRow("no fill") << QStringLiteral("QQQQQQ.\n.......\n.......\n.......\n.......\n.......\n.......\n")
                             << QStringList() << 4 << QStringLiteral("Aucun remplissage possible : ligne 1, QQQQQQ_.");
    QTest::newRow("time limit") << QString(QString(7, QLatin1Char('.')) + QLatin1Char('\n')).repeated(7)
                                << QStringList{"--time-limit", "0.05"} << 3 << QStringLiteral("Remplissage arrêté après");
    QTest::newRow("time limit, several searches") << QString(QString(7, QLatin1Char('.')) + QLatin1Char('\n')).repeated(7)
                                << QStringList{"--time-limit", "0.05", "--threads", "2"} << 3
                                << QStringLiteral("Il n'est pas prouvé qu'aucun remplissage n'existe.");
    QTest::newRow("filled with two searches") << seven << QStringList{"--seed", "3", "--threads", "2"} << 0 << QString();
    QTest::newRow("no fill, a black square suggested")
        << QStringLiteral("QQQQQ..\n") + QStringLiteral("#######\n").repeated(6) << QStringList{"--suggest"} << 0
        << QStringLiteral("Aucun remplissage possible : ligne 1, QQQQQ__.\nCase noire suggérée : ligne 1, colonne F\n");
    QTest::newRow("bad thread count") << seven << QStringList{"--threads", "0"} << 2 << QStringLiteral("--threads 0 : il faut un nombre de 1 à 64.");
    QTest::newRow("a sign in the grid") << QStringLiteral(".......\n.......\n..?....\n.......\n.......\n.......\n.......\n")
                                        << QStringList() << 2 << QStringLiteral("Ligne 3, colonne 3 : « ? »");
    QTest::newRow("lines of two lengths") << QStringLiteral(".......\n.......\n........\n.......\n.......\n.......\n.......\n")
                                          << QStringList() << 2 << QStringLiteral("Ligne 3 : 8 cases au lieu de 7.");
    QTest::newRow("too small") << QStringLiteral("......\n......\n......\n") << QStringList() << 2
                               << QStringLiteral("La grille a 3 lignes et 6 colonnes");
    QTest::newRow("missing dictionary") << seven << QStringList{"--dictionary", "absent.don"} << 2
                                        << QStringLiteral("Dictionnaire illisible");
    QTest::newRow("unknown option") << seven << QStringList{"--vite"} << 2 << QStringLiteral("Argument incorrect : --vite");
    QTest::newRow("a row longer than any word")
        << QString(QString(25, QLatin1Char('.')) + QLatin1Char('\n') + QString(25, QLatin1Char('#')) + QLatin1Char('\n')).repeated(4)
        << QStringList() << 4 << QStringLiteral("Impasse : ligne 1, 25 cases : aucun mot n'a plus de 20 lettres.");
}

void FillerTests::commandLine()
{
    QFETCH(QString, grid);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("grille.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(grid.toUtf8());
    file.close();
    QFile::copy(test::builtDataDirectory() + QStringLiteral("/crucidic.don"), dir.filePath(QStringLiteral("crucidic.don")));

    QProcess fill;
    fill.setWorkingDirectory(dir.path());
    fill.start(QStringLiteral(VORANE_FILL_PROGRAM), options << file.fileName());
    QVERIFY(fill.waitForFinished(60000));
    const QString out = QString::fromUtf8(fill.readAllStandardOutput());
    const QString err = QString::fromUtf8(fill.readAllStandardError());
    QCOMPARE(fill.exitCode(), exitCode);
    if (exitCode == 0) {
        const Grid before = gridOf(grid.trimmed().split(QLatin1Char('\n')));
        Outcome outcome;
        outcome.grid = gridOf(out.trimmed().split(QLatin1Char('\n')));
        QCOMPARE(outcome.grid.rows, before.rows);
        QCOMPARE(faultsOf(before, outcome, frenchWords()), QString());
        QVERIFY2(err.contains(error), qPrintable(err));
    } else {
        QVERIFY2(err.contains(error), qPrintable(err));
        QVERIFY(out.isEmpty());
    }
}

// What vorane-fill refuses, each time with a French reason and exit status 2, never blocking
// or reading without end. "@" stands for a folder that holds a good grid (grille.txt), the
// dictionary, a pipe (tube), a file no one may read (secret.txt, secret.don), a file far
// too large for a grid (grande.txt) and a folder (dossier).
void FillerTests::badInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");

    QTest::newRow("a pipe as the grid") << QStringList{"@/tube"}
                                        << QStringLiteral("« @/tube » n'est pas un fichier ordinaire (tube, périphérique...)");
    QTest::newRow("a device as the grid") << QStringList{"/dev/zero"}
                                          << QStringLiteral("« /dev/zero » n'est pas un fichier ordinaire");
    QTest::newRow("standard input as the grid") << QStringList{"-"}
                                                << QStringLiteral("« - » (l'entrée standard) n'est pas accepté.");
    QTest::newRow("a missing grid") << QStringList{"@/absente.txt"} << QStringLiteral("La grille « @/absente.txt » est introuvable.");
    QTest::newRow("a folder as the grid") << QStringList{"@/dossier"} << QStringLiteral("« @/dossier » est un dossier, pas une grille.");
    QTest::newRow("an unreadable grid") << QStringList{"@/secret.txt"}
                                        << QStringLiteral("La grille « @/secret.txt » n'est pas lisible : vous n'avez pas le droit de la lire.");
    QTest::newRow("a file far too large for a grid")
        << QStringList{"@/grande.txt"} << QStringLiteral("« @/grande.txt » fait 65537 octets : une grille en texte en fait au plus 65536.");
    QTest::newRow("an unreadable dictionary") << QStringList{"--dictionary", "@/secret.don", "@/grille.txt"}
                                              << QStringLiteral("Vous n'avez pas le droit de lire le fichier « @/secret.don ».");
    QTest::newRow("a pipe as the dictionary") << QStringList{"--dictionary", "@/tube", "@/grille.txt"}
                                              << QStringLiteral("« @/tube » n'est pas un fichier.");
    for (const char *limit : {"1e300", "inf", "nan", "0", "-5", "86401", "trois"})
        QTest::addRow("time limit %s", limit)
            << QStringList{"--time-limit", limit, "@/grille.txt"}
            << QStringLiteral("--time-limit %1 : il faut un nombre de secondes, plus de 0 et au plus 86400 (un jour).").arg(limit);
}

void FillerTests::badInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(QStringLiteral("grille.txt"), QByteArray(".......\n").repeated(7));
    write(QStringLiteral("grande.txt"), QByteArray(65537, '.'));
    write(QStringLiteral("secret.txt"), QByteArray(".......\n").repeated(7));
    QVERIFY(QFile::copy(test::builtDataDirectory() + QStringLiteral("/crucidic.don"), dir.filePath(QStringLiteral("crucidic.don"))));
    QVERIFY(QFile::copy(dir.filePath(QStringLiteral("crucidic.don")), dir.filePath(QStringLiteral("secret.don"))));
    for (const char *name : {"secret.txt", "secret.don"})
        QVERIFY(QFile::setPermissions(dir.filePath(QLatin1String(name)), {}));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("dossier")));
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("tube"))).constData(), 0644), 0);
    // Another user may go through the folder but not read the secrets.
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                                  | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup));
    arguments.replaceInStrings(QStringLiteral("@"), dir.path());
    error.replace(QStringLiteral("@"), dir.path());

    QProcess fill;
    fill.setWorkingDirectory(dir.path());
    runAsOrdinaryUser(fill);
    fill.start(QStringLiteral(VORANE_FILL_PROGRAM), arguments);
    const bool ended = fill.waitForFinished(20000);
    if (!ended)
        fill.kill();
    QVERIFY2(ended, "vorane-fill did not end");
    const QString err = QString::fromUtf8(fill.readAllStandardError());
    QCOMPARE(fill.exitStatus(), QProcess::NormalExit);
    QCOMPARE(fill.exitCode(), 2);
    QVERIFY2(err.contains(error), qPrintable(err));
    QVERIFY(fill.readAllStandardOutput().isEmpty());
}

QTEST_GUILESS_MAIN(FillerTests)
#include "FillerTests.moc"
