// Reading a marked run into a pattern with its outcome, and placing a chosen word into the run.
#include "core/editor/Runs.h"
#include "core/words/GridSearch.h"

#include <QTest>

using namespace vorane;
using gridsearch::Outcome;

// Lets Outcome values travel through QTest data columns, as outcomes_data does with
// addColumn<Outcome>.
Q_DECLARE_METATYPE(vorane::gridsearch::Outcome)

namespace {

// Copies the cell numbers into a std::vector<int>, the form QCOMPARE needs to match them against
// RunState::SelectedCells.
std::vector<int> indexes(const QList<int> &cells)
{
    return std::vector<int>(cells.begin(), cells.end());
}

// A loaded grid holding the given letters.
void load(GridModel &grid, const QList<std::pair<int, QString>> &letters)
{
    // One empty record per cell; cell numbers start at 1, so cell n goes to records[n - 1], and
    // each given index must lie between 1 and cellindex::Count.
    QStringList records(cellindex::Count, QString());
    for (const auto &[index, text] : letters)
        records[index - 1] = text;
    grid.loadRecords(records);
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows for the test
// of the same name.
class GridSearchTests : public QObject {
    Q_OBJECT

private slots:
    void readInCellOrder_data();
    void readInCellOrder();
    void outcomes_data();
    void outcomes();
    void placeWord_data();
    void placeWord();
    void placedWordIsNormalised();
    void accentedLettersReadFolded();
};

// The run is read in CellIndex order whatever order the cells were swept in.
void GridSearchTests::readInCellOrder_data()
{
    QTest::addColumn<QList<int>>("swept");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QList<int>>("cells");
    // Letters: 27 R, 28 A, 30 E, 53 O, 700 Z; 29 and 78 are empty.
    QTest::newRow("left to right") << QList<int>{28, 29, 30} << "A_E" << QList<int>{28, 29, 30};
    QTest::newRow("right to left") << QList<int>{30, 29, 28} << "A_E" << QList<int>{28, 29, 30};
    // Cells 3, 28, 53 and 78 lie 25 apart, so they form one column read downward; 3 and 78 are
    // empty, which gives _AO_.
    QTest::newRow("top to bottom") << QList<int>{3, 28, 53, 78} << "_AO_" << QList<int>{3, 28, 53, 78};
    QTest::newRow("bottom to top") << QList<int>{78, 53, 28, 3} << "_AO_" << QList<int>{3, 28, 53, 78};
    // The cells need not touch: 1, 27 and 700 are read in ascending order as empty, R and Z.
    QTest::newRow("scattered cells form one pattern") << QList<int>{700, 1, 27} << "_RZ" << QList<int>{1, 27, 700};
    // Cell 25 closes the first row of 25 and 26 opens the second; only 27 holds a letter, so the
    // pattern is __R.
    QTest::newRow("end of a row then start of the next") << QList<int>{26, 25, 27} << "__R" << QList<int>{25, 26, 27};
}

void GridSearchTests::readInCellOrder()
{
    QFETCH(QList<int>, swept);
    QFETCH(QString, pattern);
    QFETCH(QList<int>, cells);
    GridModel grid;
    // The letters listed in readInCellOrder_data; each row marks a different sweep over them.
    load(grid, {{27, "R"}, {28, "A"}, {30, "E"}, {53, "O"}, {700, "Z"}});
    for (int i : swept)
        grid.mark(i);
    gridsearch::RunState state;
    // A successful read also sets CollectingCells to 1, the state that placeWord later returns to
    // 0.
    QCOMPARE(gridsearch::readMarkedRun(grid, state), Outcome::Search);
    QCOMPARE(state.SelectionPattern, pattern);
    QCOMPARE(state.SelectedCells, indexes(cells));
    QCOMPARE(state.CollectingCells, 1);
    // Reading leaves the cells as they were; clearing the marks is the caller's step.
    for (int i : cells)
        QVERIFY(grid.cell(i).isMarked());
}

void GridSearchTests::outcomes_data()
{
    QTest::addColumn<int>("count");      // cells marked from cell 1 on
    QTest::addColumn<bool>("withLetter"); // cell 1 holds "P"
    QTest::addColumn<Outcome>("outcome");
    // The rows walk the length limits: 0 to 2 cells fail, 3 to 20 search, 21 to 25 still search
    // but report OverTwenty, and 26 or more are refused; with no letter the run is refused
    // whatever its length.
    QTest::newRow("nothing marked") << 0 << false << Outcome::NoLetter;
    QTest::newRow("three empty cells") << 3 << false << Outcome::NoLetter;
    QTest::newRow("one cell with a letter") << 1 << true << Outcome::TooShort;
    QTest::newRow("two cells with a letter") << 2 << true << Outcome::TooShort;
    QTest::newRow("three cells") << 3 << true << Outcome::Search;
    QTest::newRow("twenty cells") << 20 << true << Outcome::Search;
    QTest::newRow("twenty-one cells") << 21 << true << Outcome::OverTwenty;
    QTest::newRow("twenty-five cells") << 25 << true << Outcome::OverTwenty;
    QTest::newRow("twenty-six cells") << 26 << true << Outcome::TooLong;
    QTest::newRow("every cell") << 700 << true << Outcome::TooLong;
}

void GridSearchTests::outcomes()
{
    QFETCH(int, count);
    QFETCH(bool, withLetter);
    QFETCH(Outcome, outcome);
    GridModel grid;
    load(grid, withLetter ? QList<std::pair<int, QString>>{{1, "P"}} : QList<std::pair<int, QString>>{});
    // Marks cells 1 to count, so when there is a letter the run always starts on the P.
    for (int i = 1; i <= count; ++i)
        grid.mark(i);
    gridsearch::RunState state;
    QCOMPARE(gridsearch::readMarkedRun(grid, state), outcome);
    // OverTwenty fills the run state just as Search does; every other outcome leaves the pattern
    // and the cell list empty.
    const bool accepted = outcome == Outcome::Search || outcome == Outcome::OverTwenty;
    if (accepted) {
        // For count 3 the expected pattern is "P__": the P from cell 1, then one underscore for
        // each empty cell.
        QCOMPARE(state.SelectionPattern, QStringLiteral("P") + QString(count - 1, QLatin1Char('_')));
        QCOMPARE(int(state.SelectedCells.size()), count);
        QCOMPARE(state.SelectedCells.front(), 1);
        QCOMPARE(state.SelectedCells.back(), count);
    } else {
        QCOMPARE(state.SelectionPattern, QString());
        QVERIFY(state.SelectedCells.empty());
    }
}

void GridSearchTests::placeWord_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QList<int>>("cells");      // cells looked at afterwards
    QTest::addColumn<QStringList>("expected"); // their texts
    QTest::newRow("fills the run in order")
        << QList<int>{28, 29, 30} << "AIL" << QList<int>{28, 29, 30} << QStringList{"A", "I", "L"};
    QTest::newRow("scattered run")
        << QList<int>{5, 300, 700} << "BOA" << QList<int>{5, 300, 700} << QStringList{"B", "O", "A"};
    // A cell number of 0 ends the run: only cell 10 gets a letter, while 12, listed after the
    // zero, and 11, never listed, stay empty.
    QTest::newRow("stops at a zero entry")
        << QList<int>{10, 0, 12} << "ECU" << QList<int>{10, 11, 12} << QStringList{"E", "", ""};
    // A word shorter than the run leaves the cells it does not reach empty.
    QTest::newRow("shorter word empties the rest")
        << QList<int>{40, 41, 42, 43} << "OUI" << QList<int>{40, 41, 42, 43} << QStringList{"O", "U", "I", ""};
    QTest::newRow("longer word: extra letters dropped")
        << QList<int>{40, 41, 42} << "OURS" << QList<int>{40, 41, 42, 43} << QStringList{"O", "U", "R", ""};
    QTest::newRow("no cells: nothing written")
        << QList<int>{} << "AIL" << QList<int>{1} << QStringList{""};
    // Thirty cells, 101 to 130, with a thirty-letter word: only the first 25 get a letter,
    // upper-cased, and cell 126 stays empty.
    QList<int> thirty;
    QList<int> cells26;
    for (int i = 1; i <= 30; ++i)
        thirty << 100 + i;
    for (int i = 1; i <= 26; ++i)
        cells26 << 100 + i;
    QStringList written(25, QStringLiteral("Q"));
    written << QString();
    QTest::newRow("at most 25 cells") << thirty << QString(30, QLatin1Char('q')) << cells26 << written;
}

void GridSearchTests::placeWord()
{
    QFETCH(QList<int>, selected);
    QFETCH(QString, word);
    QFETCH(QList<int>, cells);
    QFETCH(QStringList, expected);
    GridModel grid;
    // Every cell starts empty, so any text a cell shows afterwards was written by placeWord.
    load(grid, {});
    gridsearch::RunState state;
    // The run is set by hand instead of being read, with CollectingCells at 1 as readMarkedRun
    // leaves it.
    state.SelectedCells = indexes(selected);
    state.CollectingCells = 1;
    gridsearch::placeWord(grid, state, word);
    QStringList seen;
    for (int i : cells)
        seen << grid.text(i);
    QCOMPARE(seen, expected);
    // placeWord ends the collecting state but keeps the cells, so another word can go into the
    // same run.
    QCOMPARE(state.CollectingCells, 0);
    QCOMPARE(state.SelectedCells, indexes(selected)); // kept for another word
}

void GridSearchTests::placedWordIsNormalised()
{
    GridModel grid;
    // The lower-case "a" in cell 2 reads as A in the pattern.
    load(grid, {{2, "a"}});
    grid.mark(1);
    grid.mark(2);
    grid.mark(3);
    gridsearch::RunState state;
    QCOMPARE(gridsearch::readMarkedRun(grid, state), Outcome::Search);
    QCOMPARE(state.SelectionPattern, QStringLiteral("_A_"));
    // The marks are cleared before placing, since reading leaves them for the caller.
    grid.ClearMarks();
    gridsearch::placeWord(grid, state, QStringLiteral("bal"));
    // Placed letters are upper-cased: "bal" fills cells 1 to 3 with B, A and L.
    QCOMPARE(grid.records().mid(0, 3), (QStringList{"B", "A", "L"}));
    gridsearch::placeWord(grid, state, QStringLiteral("cas")); // another word overwrites the same cells
    QCOMPARE(grid.records().mid(0, 3), (QStringList{"C", "A", "S"}));
}

void GridSearchTests::accentedLettersReadFolded()
{
    // A grid saved with accented letters: the search and the runs read them as the
    // dictionary writes them; the cells keep what they hold.
    GridModel grid;
    // Cell 30 holds a digit and lies outside the marked run of 26 to 29, whose empty cell 27 reads
    // as _.
    load(grid, {{26, QStringLiteral("é")}, {28, QStringLiteral("ç")}, {29, QStringLiteral("Ÿ")}, {30, QStringLiteral("1")}});
    for (int i : {26, 27, 28, 29})
        grid.mark(i);
    gridsearch::RunState state;
    QCOMPARE(gridsearch::readMarkedRun(grid, state), Outcome::Search);
    // é, ç and Ÿ fold to E, C and Y in the pattern.
    QCOMPARE(state.SelectionPattern, QStringLiteral("E_CY"));
    // The cell itself keeps its accent, shown upper-case as É.
    QCOMPARE(grid.text(26), QStringLiteral("É"));
    // The run board folds letters in the same way, and an empty cell gives '_'.
    const auto board = runs::Board::of(grid, 7, 7);
    QCOMPARE(board.patternChar(26), QLatin1Char('E'));
    QCOMPARE(board.patternChar(28), QLatin1Char('C'));
    QCOMPARE(board.patternChar(27), QLatin1Char('_'));
}

int runGridSearchTests(int argc, char **argv)
{
    // Called by the rules test runner's main, which counts a nonzero result as a failed class.
    GridSearchTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "GridSearchTests.moc"
