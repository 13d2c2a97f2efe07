// The search from the grid: tracing a run, its completion and messages, the lists, placing a word.
#include "EditorFixture.h"

#include "core/startup/Globals.h"
#include "core/storage/Dictionary.h"
#include "core/words/GridSearch.h"
#include "core/words/PatternMatcher.h"
#include "core/words/WordListModel.h"
#include "ui/ImageButton.h"
#include "windows/editor/GridCell.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QtTest>

using namespace vorane;

namespace {

// Builds the inclusive run first..last in ascending order, so range(26, 28) gives {26, 27, 28}; a
// first above last gives an empty list.
QList<int> range(int first, int last)
{
    QList<int> cells;
    for (int i = first; i <= last; ++i)
        cells << i;
    return cells;
}

// Copies the cells into a std::vector so they compare directly with the window's SelectedCells.
std::vector<int> indexes(const QList<int> &cells)
{
    return std::vector<int>(cells.begin(), cells.end());
}

// Scans every index from 1 to 700, the 28 rows of 25 cells the window lays out, and stops at the
// first marked cell; indexes beyond the opened grid are scanned too.
bool anyMarked(frmVorane *window)
{
    for (int i = 1; i <= 700; ++i)
        if (window->grid().cell(i).isMarked())
            return true;
    return false;
}


} // namespace

class SearchTests : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init before and cleanup after each test function, once per data row, so every
    // test starts from a freshly set-up fixture.
    void init() { m_fixture.setUp(); }
    void cleanup() { m_fixture.tearDown(); }

    void markedCellsAreReadInCellOrder_data();
    void markedCellsAreReadInCellOrder();
    void traceMarksOnlyWhileTracing();
    void traceWithTheButtonHeldThroughTheWindowSystem();
    void fastTraceMarksTheCellsOnTheWay();
    void refusedAndOverlongRuns_data();
    void refusedAndOverlongRuns();
    void listsMoveDownAtEachCompletion();
    void resultsAreThoseOfThePlainScan_data();
    void resultsAreThoseOfThePlainScan();
    void clickedWordIsPlaced();
    void keyboardChangePlacesTheWord();
    void nothingPlacedAfterAPress();
    void blackSquareUnderTheTrace();
    void missingDictionarySaysSoOnce();

private:
    test::EditorFixture m_fixture;
};

// The sweep is the order the pointer crosses the cells, and the cells column is the order expected
// afterwards; with 25 indexes to a row, {51, 26, 1} climbs column 1, and {101, 3, 32} is read as
// 3, 32, 101 with its letter last, giving the pattern "__S".
void SearchTests::markedCellsAreReadInCellOrder_data()
{
    QTest::addColumn<QList<int>>("sweep");
    QTest::addColumn<int>("letterCell");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QList<int>>("cells");
    QTest::addColumn<QStringList>("words");
    const QStringList startsWithA = {QStringLiteral("ABC"), QStringLiteral("aXe"), QStringLiteral("AIL")};
    QTest::newRow("left to right") << QList<int>{1, 2, 3} << 1 << "A" << QList<int>{1, 2, 3} << startsWithA;
    QTest::newRow("right to left") << QList<int>{3, 2, 1} << 1 << "A" << QList<int>{1, 2, 3} << startsWithA;
    QTest::newRow("bottom to top") << QList<int>{51, 26, 1} << 1 << "S" << QList<int>{1, 26, 51}
                                   << QStringList{QStringLiteral("SOS"), QStringLiteral("SOT")};
    QTest::newRow("scattered cells") << QList<int>{101, 3, 32} << 101 << "S" << QList<int>{3, 32, 101}
                                     << QStringList{QStringLiteral("SOS")};
}

void SearchTests::markedCellsAreReadInCellOrder()
{
    QFETCH(QList<int>, sweep);
    QFETCH(int, letterCell);
    QFETCH(QString, letter);
    QFETCH(QList<int>, cells);
    QFETCH(QStringList, words);
    frmVorane *window = m_fixture.openGrid(7, 7, {{letterCell, letter}});
    m_fixture.traceRun(window, sweep);

    QVERIFY(m_fixture.dialogs->shown.isEmpty());
    // Whatever the sweep's direction, the run is stored in ascending cell order, as the
    // right-to-left row shows.
    QCOMPARE(window->selection().SelectedCells, indexes(cells));
    // The hidden list shows the cells as decimal texts.
    QCOMPARE(window->List3->model()->rowCount(), cells.size());
    QCOMPARE(window->List3->model()->index(0, 0).data().toString(), QString::number(cells.first()));
    QCOMPARE(window->resultList()->words(), words);
    // The count caption follows the number of words, e.g. "3 mots" for the three words starting
    // with A.
    QCOMPARE(window->Label10->text(), countCaption(words.size()));
    QCOMPARE(window->Label6->text(), QStringLiteral("Sélectionnez un mot dans la liste."));
    // A completed run leaves the tracing state, drops the selection image's border, clears the
    // marks and hands the focus to cmdFocus.
    QCOMPARE(window->SelectionState(), 0);
    QCOMPARE(window->Image3->borderStyle(), 0);
    QVERIFY(!anyMarked(window));
    QCOMPARE(window->focusWidget(), window->cmdFocus);
}

// Moves count only between a press and the completing press: a drag over cells marks none before
// the selection tool is picked, nor after it is picked but before a press.
void SearchTests::traceMarksOnlyWhileTracing()
{
    frmVorane *window = m_fixture.openGrid();
    m_fixture.dragOver(window, 1, 2);
    QVERIFY(!anyMarked(window));
    window->Image3->click();
    m_fixture.dragOver(window, 1, 2);
    QVERIFY(!anyMarked(window));

    // Tracing: a move with or without a button marks the cell under the pointer.
    m_fixture.press(window, 1);
    // The press starts tracing state 2, which the completing press later turns back to 0.
    QCOMPARE(window->SelectionState(), 2);
    m_fixture.dragOver(window, 1, 30);
    QTest::mouseMove(window->Text2[4]);
    QCOMPARE(window->grid().backColour(30), colours::SelectedColour);
    QCOMPARE(window->grid().backColour(4), colours::SelectedColour);
    // The pressed cell itself still shows the window background here, while the cells reached by
    // moves are marked.
    QCOMPARE(window->grid().backColour(1), colours::WindowBackground);
}

void SearchTests::traceWithTheButtonHeldThroughTheWindowSystem()
{
    // Moves after a press go to the pressed cell; the cell under the pointer is the one marked.
    frmVorane *window = m_fixture.openGrid(7, 7, {{28, QStringLiteral("S")}});
    // Waiting for exposure gives the window a native handle, so the events below go through Qt's
    // own delivery to the widget under or grabbing the pointer.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->Image3->click();
    QWindow *handle = window->windowHandle();
    auto at = [window](int index, int dx = 0) { return window->Text2[index]->geometry().center() + QPoint(dx, 0); };
    QTest::mousePress(handle, Qt::LeftButton, {}, at(26));
    // A move of two pixels inside the pressed cell must neither add it twice nor break the run.
    QTest::mouseMove(handle, at(26, 2));
    QTest::mouseMove(handle, at(27));
    QTest::mouseMove(handle, at(28));
    // The release only ends the drag; the press of the following click at 28 is what completes the
    // run.
    QTest::mouseRelease(handle, Qt::LeftButton, {}, at(28));
    QTest::mouseClick(handle, Qt::LeftButton, {}, at(28));
    QCOMPARE(window->selection().SelectedCells, indexes({26, 27, 28}));
    QCOMPARE(window->selection().SelectionPattern, QStringLiteral("__S"));
    QCOMPARE(window->resultList()->words(), QStringList{QStringLiteral("SOS")});
}

void SearchTests::fastTraceMarksTheCellsOnTheWay()
{
    // A quick sweep reports its first move beyond the pressed cell: the cells on the way,
    // the pressed one included, are part of the run all the same.
    frmVorane *window = m_fixture.openGrid(7, 7, {{26, QStringLiteral("S")}});
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->Image3->click();
    QWindow *handle = window->windowHandle();
    auto at = [window](int index) { return window->Text2[index]->geometry().center(); };
    QTest::mousePress(handle, Qt::LeftButton, {}, at(26));
    // The single move jumps from 26 straight to 28, so cell 27 is in the run only because the gap
    // is filled in.
    QTest::mouseMove(handle, at(28));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, at(28));
    QTest::mouseClick(handle, Qt::LeftButton, {}, at(28));
    QCOMPARE(window->selection().SelectedCells, indexes({26, 27, 28}));
    QCOMPARE(window->selection().SelectionPattern, QStringLiteral("S__"));
}

// keepsPrevious tells whether the earlier results survive in the previous list, and selectedCells
// how many cells stay selected after the message.
void SearchTests::refusedAndOverlongRuns_data()
{
    QTest::addColumn<QList<int>>("sweep");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("keepsPrevious");
    QTest::addColumn<int>("selectedCells");
    // Row 2 of a 25 x 28 grid, whose first cell holds a letter unless the run avoids it.
    QTest::newRow("no letter") << range(28, 30) << gridsearch::NeedsLetter << "ATTENTION" << false << 0;
    QTest::newRow("two cells") << range(26, 27) << gridsearch::TooShort << "ATTENTION" << true << 0;
    QTest::newRow("26 cells") << range(26, 51) << gridsearch::TooLong << "ATTENTION" << true << 0;
    // Runs of 21 to 25 cells draw a REMARQUE instead of an ATTENTION and keep their cells
    // selected, unlike the refused rows, which keep none.
    QTest::newRow("21 cells") << range(26, 46) << gridsearch::OverTwenty << "REMARQUE" << true << 21;
    QTest::newRow("25 cells") << range(26, 50) << gridsearch::OverTwenty << "REMARQUE" << true << 25;
}

void SearchTests::refusedAndOverlongRuns()
{
    QFETCH(QList<int>, sweep);
    QFETCH(QString, message);
    QFETCH(QString, title);
    QFETCH(bool, keepsPrevious);
    QFETCH(int, selectedCells);
    // Cells 1, 26 and 51 start the first three rows; the letter A lets the first run {1, 2, 3}
    // find words before the run under test.
    frmVorane *window = m_fixture.openGrid(28, 25, {{1, QStringLiteral("A")}, {26, QStringLiteral("E")}, {51, QStringLiteral("R")}});
    m_fixture.traceRun(window, {1, 2, 3});
    const QStringList firstResults = window->resultList()->words();
    QVERIFY(!firstResults.isEmpty());
    // The records snapshot shows that no refused or remarked run writes into the grid.
    const QStringList letters = window->grid().records();

    m_fixture.traceRun(window, sweep);
    QCOMPARE(m_fixture.dialogs->shown.size(), 1);
    QCOMPARE(m_fixture.dialogs->shown[0].text, message);
    QCOMPARE(m_fixture.dialogs->shown[0].title, title);
    // The first run's "3 mots" caption moves down in every row, even in the no-letter row, where
    // the moved list itself ends empty.
    QCOMPARE(window->Label11->text(), QStringLiteral("3 mots"));
    QCOMPARE(window->previousResultList()->words(), keepsPrevious ? firstResults : QStringList());
    QVERIFY(window->resultList()->words().isEmpty());
    QVERIFY(window->Label10->text().isEmpty());
    QCOMPARE(int(window->selection().SelectedCells.size()), selectedCells);
    QCOMPARE(window->List3->model()->rowCount(), selectedCells);
    QVERIFY(!anyMarked(window));
    QCOMPARE(window->grid().records(), letters);
    QCOMPARE(window->SelectionState(), 0);
    QCOMPARE(window->focusWidget(), window->cmdFocus);
}

void SearchTests::listsMoveDownAtEachCompletion()
{
    // The letter C at 26 starts row 2, so the second run reads "C__" and finds the single word
    // "CAB".
    frmVorane *window = m_fixture.openGrid(7, 7, {{1, QStringLiteral("A")}, {26, QStringLiteral("C")}});
    m_fixture.traceRun(window, {1, 2, 3});
    // The first completion moves an empty list and an empty caption.
    QVERIFY(window->previousResultList()->words().isEmpty());
    QVERIFY(window->Label11->text().isEmpty());
    const QStringList first = window->resultList()->words();

    m_fixture.traceRun(window, {26, 27, 28});
    QCOMPARE(window->previousResultList()->words(), first);
    QCOMPARE(window->Label11->text(), QStringLiteral("3 mots"));
    QCOMPARE(window->resultList()->words(), QStringList{QStringLiteral("CAB")});
    QCOMPARE(window->Label10->text(), QStringLiteral("1 mot"));
}

void SearchTests::resultsAreThoseOfThePlainScan_data()
{
    QTest::addColumn<QString>("pattern");
    // Every pattern is laid out from cell 26, the first cell of row 2, with its letters in place
    // and its blanks left empty.
    for (const char *p : {"A__", "_A_", "__S", "S_T", "X__", "R__E", "_A_E", "__RTE", "CHEM___", "A___________________"})
        QTest::newRow(p) << QString::fromLatin1(p);
}

void SearchTests::resultsAreThoseOfThePlainScan()
{
    QFETCH(QString, pattern);
    // Only the pattern's letters become records, e.g. "S_T" puts S at 26 and T at 28.
    std::map<int, QString> records;
    for (int k = 0; k < pattern.size(); ++k)
        if (pattern[k] != QLatin1Char('_'))
            records[26 + k] = pattern[k];
    frmVorane *window = m_fixture.openGrid(28, 25, records);
    // range(26, 25 + size) covers exactly as many cells as the pattern has characters, e.g. 26 to
    // 28 for a three-letter pattern.
    m_fixture.traceRun(window, range(26, 25 + int(pattern.size())));
    QVERIFY(m_fixture.dialogs->shown.isEmpty());

    // The reference is the dictionary column for the run's length, scanned with plainScan; the
    // window must list the same words in the same order, and its caption must count them.
    const WordColumn &column = window->dictionary()->column(int(pattern.size()));
    const auto expected = plainScan(column, pattern, int(pattern.size()));
    QCOMPARE(window->resultList()->words(), wordsAt(column, expected));
    QCOMPARE(window->Label10->text(), countCaption(qsizetype(expected.size())));
}

void SearchTests::clickedWordIsPlaced()
{
    frmVorane *window = m_fixture.openGrid(7, 7, {{1, QStringLiteral("A")}});
    // The run is traced backwards, yet the word is written from cell 1 on, as the cells are held
    // in ascending order.
    m_fixture.traceRun(window, {3, 2, 1});
    // Clearing the modified flag first shows that placing the word alone sets it again.
    window->session().setModified(false);
    // Row 1 is "aXe", written capitalised as A, X, E.
    test::clickWord(window, 1);
    QCOMPARE(window->Text2[1]->text(), QStringLiteral("A"));
    QCOMPARE(window->Text2[2]->text(), QStringLiteral("X"));
    QCOMPARE(window->Text2[3]->text(), QStringLiteral("E"));
    // A placed word is a change of the grid.
    QCOMPARE(window->Modified(), 1);
    // Placing the word ends the collecting of cells.
    QCOMPARE(window->selection().CollectingCells, 0);

    // Another word overwrites the same cells.
    test::clickWord(window, 2);
    // records() is indexed from 0 for cell 1, so mid(0, 3) holds cells 1 to 3, now the row 2 word
    // "AIL".
    QCOMPARE(window->grid().records().mid(0, 3), (QStringList{QStringLiteral("A"), QStringLiteral("I"), QStringLiteral("L")}));
}

void SearchTests::keyboardChangePlacesTheWord()
{
    frmVorane *window = m_fixture.openGrid(7, 7, {{1, QStringLiteral("A")}});
    m_fixture.traceRun(window, {1, 2, 3});
    // Taking the focus picks no word.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    window->Text2[1]->setFocus();
    // Tab from cell 1 reaches List1, as the focus chain puts the lists between cells 1 and 2.
    QTest::keyClick(window->Text2[1], Qt::Key_Tab);
    QCOMPARE(window->focusWidget(), window->List1);
    QCOMPARE(window->grid().text(2), QString());
    test::clickWord(window, 0);
    QCOMPARE(window->grid().text(2), QStringLiteral("B"));
    // Moving the current row with the keyboard places the new word, "aXe", over the one clicked.
    QTest::keyClick(window->List1, Qt::Key_Down);
    QCOMPARE(window->List1->currentIndex().row(), 1);
    QCOMPARE(window->grid().text(2), QStringLiteral("X"));
}

void SearchTests::nothingPlacedAfterAPress()
{
    frmVorane *window = m_fixture.openGrid(7, 7, {{1, QStringLiteral("A")}});
    m_fixture.traceRun(window, {1, 2, 3});
    // A press after a completed run starts a new one and drops the cells of the old run, so a word
    // picked afterwards has nowhere to go.
    m_fixture.press(window, 30);
    QVERIFY(window->selection().SelectedCells.empty());
    QCOMPARE(window->List3->model()->rowCount(), 0);
    const QStringList before = window->grid().records();
    test::clickWord(window, 0);
    QCOMPARE(window->grid().records(), before);
}

void SearchTests::blackSquareUnderTheTrace()
{
    // The record "1" makes cell 2 a black square under a run that starts from the S at cell 1.
    frmVorane *window = m_fixture.openGrid(7, 7, {{1, QStringLiteral("S")}, {2, QStringLiteral("1")}});
    window->Image3->click();
    m_fixture.press(window, 1);
    for (int i : {1, 2, 3})
        m_fixture.dragOver(window, 1, i);
    QCOMPARE(window->grid().backColour(2), colours::SelectedColour);

    // While marked it is still stored as a black square.
    window->Image9->click();
    QCOMPARE(m_fixture.storedCell(2), QStringLiteral("1"));
    QCOMPARE(m_fixture.storedCell(1), QStringLiteral("S"));

    // Its empty text enters the pattern; once the marks are cleared it is black again.
    m_fixture.press(window, 3);
    QCOMPARE(window->selection().SelectionPattern, QStringLiteral("S__"));
    // After completion, cell 2 is again both a black square and drawn in black.
    QVERIFY(window->grid().cell(2).isBlack());
    QCOMPARE(window->Text2[2]->backColour(), colours::Black);
    QCOMPARE(window->resultList()->words(), (QStringList{QStringLiteral("SOS"), QStringLiteral("SOT")}));
}

void SearchTests::missingDictionarySaysSoOnce()
{
    // The fixture is rebuilt with its second flag false, after which the window binds yet has no
    // Data3.
    m_fixture.tearDown();
    m_fixture.setUp(true, false);
    frmVorane *window = m_fixture.openGrid(7, 7, {{1, QStringLiteral("A")}});
    QVERIFY(window->bindStatus());
    QVERIFY(!window->Data3);
    m_fixture.traceRun(window, {1, 2, 3});
    QCOMPARE(m_fixture.dialogs->shown.size(), 1);
    QCOMPARE(m_fixture.dialogs->shown[0].title, QStringLiteral("ERREUR"));
    // The ERREUR message names the path of crucidic.don given by globals().dataFile.
    QVERIFY(m_fixture.dialogs->shown[0].text.contains(globals().dataFile(QStringLiteral("crucidic.don"))));
    QVERIFY(window->resultList()->words().isEmpty());
    QVERIFY(!anyMarked(window));

    // A second run brings no further message and still finds no words.
    m_fixture.traceRun(window, {1, 2, 3});
    QVERIFY(m_fixture.dialogs->shown.isEmpty());
    QVERIFY(window->resultList()->words().isEmpty());
    // The editor still works.
    window->Image9->click();
    QCOMPARE(m_fixture.storedCell(1), QStringLiteral("A"));
}

// QTEST_MAIN builds the main function that runs every slot above; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(SearchTests)
#include "SearchTests.moc"
