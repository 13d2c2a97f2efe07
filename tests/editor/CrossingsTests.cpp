// Beyond the traced run: dead ends marked in the result list, the run under the cursor (F2, F3), undo and redo.
#include "EditorFixture.h"

#include "core/words/Crossings.h"
#include "core/words/GridSearch.h"
#include "core/words/WordListModel.h"
#include "ui/ImageButton.h"
#include "ui/Messages.h"
#include "windows/editor/GridCell.h"
#include "windows/editor/ResultListView.h"

#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolTip>
#include <QtTest>

using namespace vorane;

using Records = QMap<int, QString>;

namespace {

// 7 by 7. Row 2 runs across A..C (26, 27, 28) up to the black D2 (29); column A runs down
// 1, 26, 51 (black A4), column B 2, 27, 52 (black B4), column C 28, 53 (black C1 and C4).
// A2 holds A, B3 holds L, C3 holds E. Row 3 runs across all seven columns.
QMap<int, QString> crossingGrid()
{
    return {{3, "1"}, {29, "1"}, {76, "1"}, {77, "1"}, {78, "1"}, {26, "A"}, {52, "L"}, {53, "E"}};
}

ResultListView *results(frmVorane *window)
{
    return static_cast<ResultListView *>(window->List1);
}

QStringList deadEnds(frmVorane *window)
{
    QStringList out;
    for (int row = 0; row < window->resultList()->rowCount(); ++row)
        out << results(window)->deadEnd(row);
    return out;
}

bool waitForTheCheck(frmVorane *window)
{
    return QTest::qWaitFor([&] { return !window->crossingMarker()->running(); }, 5000);
}


QString runCells(frmVorane *window, QList<int> cells)
{
    QString out;
    for (int i : cells)
        out += window->grid().text(i).isEmpty() ? QStringLiteral("_") : window->grid().text(i);
    return out;
}

} // namespace

class CrossingsTests : public QObject {
    Q_OBJECT

private slots:
    void init() { m_fixture.setUp(); }
    void cleanup() { m_fixture.tearDown(); }

    void deadEndsFollowTheList();
    void tooltipNamesTheBlockedRun();
    void aNewSearchDropsTheOldMarks();
    void runUnderTheCursor_data();
    void runUnderTheCursor();
    void runUnderTheCursorPlacesAWord();
    void undoAndRedoEachChange();

private:
    frmVorane *openCrossingGrid(int rows = 7, int columns = 7, const QMap<int, QString> &records = crossingGrid())
    {
        return m_fixture.openGrid(rows, columns, std::map<int, QString>(records.toStdMap()));
    }

    test::EditorFixture m_fixture;
};

void CrossingsTests::deadEndsFollowTheList()
{
    frmVorane *window = openCrossingGrid();
    m_fixture.traceRun(window, {26, 27, 28});
    // The list is there at once, in the matcher's order and count; no mark yet.
    QCOMPARE(window->resultList()->words(), (QStringList{"ABC", "aXe", "AIL"}));
    QCOMPARE(window->Label10->text(), QStringLiteral("3 mots"));
    QCOMPARE(results(window)->deadEndCount(), 0);
    QVERIFY(waitForTheCheck(window));
    QCOMPARE(window->resultList()->words(), (QStringList{"ABC", "aXe", "AIL"}));
    QCOMPARE(deadEnds(window), (QStringList{"Impasse : colonne B, _BL, aucun mot", "Impasse : colonne B, _XL, aucun mot", ""}));
    // The list of the search before stays plain.
    QCOMPARE(static_cast<ResultListView *>(window->List2)->deadEndCount(), 0);
    QCOMPARE(window->session().stepCount(), 0); // marks are not changes of the grid
}

void CrossingsTests::tooltipNamesTheBlockedRun()
{
    frmVorane *window = openCrossingGrid();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    m_fixture.traceRun(window, {26, 27, 28});
    QVERIFY(waitForTheCheck(window));
    auto tipAt = [&](int row) {
        const QRect rect = window->List1->visualRect(window->List1->model()->index(row, 0));
        QHelpEvent help(QEvent::ToolTip, rect.center(), window->List1->viewport()->mapToGlobal(rect.center()));
        QApplication::sendEvent(window->List1->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    QCOMPARE(tipAt(2), QString()); // a word that keeps its crossings fillable has none
    QCOMPARE(tipAt(1), QStringLiteral("Impasse : colonne B, _XL, aucun mot"));
    QCOMPARE(tipAt(0), QStringLiteral("Impasse : colonne B, _BL, aucun mot"));
    QToolTip::hideText();
}

void CrossingsTests::aNewSearchDropsTheOldMarks()
{
    frmVorane *window = openCrossingGrid();
    window->crossingMarker()->setSliceWords(1);
    m_fixture.traceRun(window, {26, 27, 28});
    // The next search comes before the first check has marked anything.
    window->searchRunThrough(27, runs::Direction::Down);
    QCOMPARE(window->resultList()->words(), QStringList{"AIL"});
    QVERIFY(waitForTheCheck(window));
    QCOMPARE(deadEnds(window), QStringList{"Impasse : ligne 3, _LE____, aucun mot"});
    QCOMPARE(static_cast<ResultListView *>(window->List2)->deadEndCount(), 0);
}

void CrossingsTests::runUnderTheCursor_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<Records>("records");
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("key");
    QTest::addColumn<QList<int>>("cells");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    const QMap<int, QString> crossing = crossingGrid();
    QTest::newRow("F2: the run across") << 7 << 7 << crossing << 27 << int(Qt::Key_F2) << QList<int>{26, 27, 28}
                                        << QStringList{"ABC", "aXe", "AIL"} << "" << "";
    QTest::newRow("F3: the run down") << 7 << 7 << crossing << 27 << int(Qt::Key_F3) << QList<int>{2, 27, 52}
                                      << QStringList{"AIL"} << "" << "";
    QTest::newRow("two cells") << 7 << 7 << crossing << 53 << int(Qt::Key_F3) << QList<int>{} << QStringList{}
                               << gridsearch::TooShort << ui::Attention;
    QTest::newRow("a black square") << 7 << 7 << crossing << 29 << int(Qt::Key_F2) << QList<int>{} << QStringList{}
                                    << gridsearch::NeedsLetter << ui::Attention;
    QTest::newRow("25 cells") << 7 << 25 << QMap<int, QString>{{151, "A"}} << 160 << int(Qt::Key_F2)
                              << QList<int>{151, 152, 153, 154, 155, 156, 157, 158, 159, 160, 161, 162, 163,
                                            164, 165, 166, 167, 168, 169, 170, 171, 172, 173, 174, 175}
                              << QStringList{} << gridsearch::OverTwenty << ui::Remarque;
    QTest::newRow("28 cells") << 28 << 7 << QMap<int, QString>{{7, "A"}} << 682 << int(Qt::Key_F3) << QList<int>{}
                              << QStringList{} << gridsearch::TooLong << ui::Attention;
}

void CrossingsTests::runUnderTheCursor()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(Records, records);
    QFETCH(int, cell);
    QFETCH(int, key);
    QFETCH(QList<int>, cells);
    QFETCH(QStringList, words);
    QFETCH(QString, message);
    QFETCH(QString, title);
    frmVorane *window = openCrossingGrid(rows, columns, records);
    window->Text2[cell]->setFocus();
    QTest::keyClick(window->Text2[cell], Qt::Key(key));

    QCOMPARE(m_fixture.dialogs->shown.size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty()) {
        QCOMPARE(m_fixture.dialogs->shown[0].text, message);
        QCOMPARE(m_fixture.dialogs->shown[0].title, title);
    }
    QCOMPARE(window->selection().SelectedCells, std::vector<int>(cells.begin(), cells.end()));
    QCOMPARE(window->resultList()->words(), words);
    QCOMPARE(window->Label6->text(), QStringLiteral("Sélectionnez un mot dans la liste."));
    QCOMPARE(window->SelectionState(), 0);
    // The run a word can go into shows grey, as a traced run; a refused one shows nothing.
    for (int i = 1; i <= cellindex::Count; ++i)
        QCOMPARE(window->grid().cell(i).isMarked(), cells.contains(i));
    // The keys stay with the grid.
    QCOMPARE(window->focusWidget(), window->Text2[cell]);
    QCOMPARE(window->session().stepCount(), 0);
}

void CrossingsTests::runUnderTheCursorPlacesAWord()
{
    frmVorane *window = openCrossingGrid();
    window->Text2[27]->setFocus();
    // F3 right after F2 searches the other direction, and the marks follow.
    QTest::keyClick(window->Text2[27], Qt::Key_F2);
    QTest::keyClick(window->focusWidget(), Qt::Key_F3);
    QCOMPARE(window->selection().SelectedCells, (std::vector<int>{2, 27, 52}));
    QVERIFY(window->grid().cell(52).isMarked());
    QVERIFY(!window->grid().cell(26).isMarked());
    QTest::keyClick(window->focusWidget(), Qt::Key_F2);
    QCOMPARE(window->selection().SelectionPattern, QStringLiteral("A__"));
    test::clickWord(window, 2);
    // The word shows in the marked run; a press on a cell ends the run, and its marks.
    QVERIFY(window->grid().cell(28).isMarked());
    m_fixture.press(window, 40);
    for (int i : {26, 27, 28})
        QVERIFY(!window->grid().cell(i).isMarked());
    QCOMPARE(runCells(window, {26, 27, 28}), QStringLiteral("AIL"));
    // A second press of the key reads the run afresh: the pattern does not grow.
    window->Text2[27]->setFocus();
    QTest::keyClick(window->Text2[27], Qt::Key_F2);
    QCOMPARE(window->selection().SelectionPattern, QStringLiteral("AIL"));
    QCOMPARE(window->resultList()->words(), QStringList{"AIL"});
    QCOMPARE(window->previousResultList()->words(), (QStringList{"ABC", "aXe", "AIL"}));
}

void CrossingsTests::undoAndRedoEachChange()
{
    frmVorane *window = openCrossingGrid();
    EditSession &history = window->session();
    auto ctrl = [&](QWidget *target, Qt::Key key, Qt::KeyboardModifiers extra = {}) {
        QTest::keyClick(target, key, Qt::ControlModifier | extra);
    };

    // Two letters, a black square, an eraser press, then four words tried on the same run.
    window->Text2[10]->setFocus();
    QTest::keyClicks(window->Text2[10], QStringLiteral("v"));
    QTest::keyClicks(window->Text2[10], QStringLiteral("v")); // the same letter again changes nothing: no step
    window->Text2[11]->setFocus();
    QTest::keyClicks(window->Text2[11], QStringLiteral("o"));
    window->Image4->click();
    m_fixture.press(window, 12);
    window->Image2->click();
    m_fixture.press(window, 53);
    QCOMPARE(history.stepCount(), 4);
    window->Text2[27]->setFocus();
    QTest::keyClick(window->Text2[27], Qt::Key_F2);
    QCOMPARE(history.stepCount(), 4); // marking the run is no step
    test::clickWord(window, 2);
    test::clickWord(window, 0);
    // Walking the list with the keys places each word in turn: still the same one step.
    QTest::keyClick(window->List1, Qt::Key_Down);
    QCOMPARE(runCells(window, {26, 27, 28}), QStringLiteral("AXE"));
    QTest::keyClick(window->List1, Qt::Key_Down);
    QCOMPARE(history.stepCount(), 5);
    QCOMPARE(runCells(window, {10, 11, 12, 53, 26, 27, 28}), QStringLiteral("VO__AIL"));
    QVERIFY(window->grid().cell(12).isBlack());

    window->Image9->click();
    QCOMPARE(window->Modified(), 0);
    // From the focus button: one undo takes every word tried away.
    ctrl(window->cmdFocus, Qt::Key_Z);
    QCOMPARE(runCells(window, {26, 27, 28}), QStringLiteral("A__"));
    QCOMPARE(window->Modified(), 1);
    QCOMPARE(m_fixture.storedCell(27), QStringLiteral("I")); // the file keeps what was saved
    // From a cell: the cell's own text editing does not take the key.
    ctrl(window->Text2[10], Qt::Key_Z);
    QCOMPARE(window->grid().text(53), QStringLiteral("E"));
    QCOMPARE(window->grid().text(10), QStringLiteral("V"));
    for (int i = 0; i < 3; ++i)
        ctrl(window->cmdFocus, Qt::Key_Z);
    QCOMPARE(runCells(window, {10, 11, 12, 53}), QStringLiteral("___E"));
    QVERIFY(!window->grid().cell(12).isBlack());

    // Redo by either key, then save what the screen shows.
    ctrl(window->Text2[10], Qt::Key_Z, Qt::ShiftModifier);
    ctrl(window->cmdFocus, Qt::Key_Y);
    ctrl(window->cmdFocus, Qt::Key_Z, Qt::ShiftModifier);
    QCOMPARE(runCells(window, {10, 11, 53}), QStringLiteral("VOE"));
    QVERIFY(window->grid().cell(12).isBlack());
    window->Image9->click();
    QCOMPARE(window->Modified(), 0);
    QCOMPARE(m_fixture.storedCell(10), QStringLiteral("V"));
    QCOMPARE(m_fixture.storedCell(12), QStringLiteral("1"));
    QCOMPARE(m_fixture.storedCell(53), QStringLiteral("E"));
    QCOMPARE(m_fixture.storedCell(27), QString());
    ctrl(window->cmdFocus, Qt::Key_Y);
    QCOMPARE(window->Modified(), 1);
    QCOMPARE(m_fixture.storedCell(53), QStringLiteral("E"));
    QCOMPARE(window->grid().text(53), QString());
}

QTEST_MAIN(CrossingsTests)
#include "CrossingsTests.moc"
