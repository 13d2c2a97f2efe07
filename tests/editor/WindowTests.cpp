// The grid window opening and laying itself out, its tools, toolbar, help line and keys.
#include "EditorFixture.h"

#include "core/startup/Globals.h"
#include "core/words/WordListModel.h"
#include "ui/Forms.h"
#include "ui/ImageButton.h"
#include "ui/Look.h"
#include "ui/Messages.h"
#include "ui/Seams.h"
#include "windows/editor/GridCell.h"
#include "windows/startup/FrmAtt.h"
#include "windows/startup/FrmVerHor.h"
#include "windows/words/FrmDic.h"
#include "windows/words/FrmMot.h"

#include <QDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QWindow>
#include <QtTest>

#include <memory>

using namespace vorane;

namespace {

// Where the user comes back to the grid window from.
enum class Origin { ProgramWindow, MessageBox, NamedDialog, NamedWidget, OtherProgram };

} // namespace

// Registers Origin with the meta-type system, without which QTest::addColumn<Origin> and QFETCH
// cannot carry it in the data rows.
Q_DECLARE_METATYPE(Origin)

class WindowTests : public QObject {
    Q_OBJECT

private slots:
    void init() { m_fixture.setUp(); }
    void cleanup() { m_fixture.tearDown(); }

    void loadStepBindsAndWaits();
    void layoutFollowsTheSize_data();
    void layoutFollowsTheSize();
    void layoutClosesTheWindowsInFront();
    void recordsBecomeCells_data();
    void recordsBecomeCells();
    void textRuleAfterLoading_data();
    void textRuleAfterLoading();
    void pointerIsThePencil_data();
    void pointerIsThePencil();
    void pickingAToolSetsFlagsBordersAndPointer_data();
    void pickingAToolSetsFlagsBordersAndPointer();
    void selectionHelpShownTwiceThenNever();
    void eraserEmptiesCellsAndTypingGoesNowhere();
    void blackSquareKeepsTheText();
    void anyMouseButtonPresses_data();
    void anyMouseButtonPresses();
    void windowImagesAndTheirHighlight();
    void wordSearchImageKeepsTheTool();
    void dictionaryImageDropsTheTool();
    void arrowKeys_data();
    void arrowKeys();
    void focusOrder();
    void helpLine();
    void comingBackToTheWindow_data();
    void comingBackToTheWindow();

private:
    test::EditorFixture m_fixture;
};

// Loading goes in timed steps driven by ui::OneShot::advance rather than by real time: the cells
// fill when Timer2's 150 units pass, and the window shows when Timer1's 4000 do.
void WindowTests::loadStepBindsAndWaits()
{
    // The record "a" must come out as "A" once the cells are filled.
    m_fixture.prepareGrid(7, 7, {{1, QStringLiteral("a")}});
    frmVorane *window = ui::load<frmVorane>();
    QVERIFY(window->bindStatus());
    QCOMPARE(window->windowTitle(), m_fixture.gridPath);
    QVERIFY(window->Data3);
    QCOMPARE(window->Timer1->interval(), 4000);
    QCOMPARE(window->Timer2->interval(), 150);
    QCOMPARE(window->Label1->text(), QStringLiteral("7"));
    QCOMPARE(window->Label2->text(), QStringLiteral("7"));
    // Right after load the cells are not filled yet, though the counts and the size are already
    // set.
    QVERIFY(!window->grid().CellsLoaded());
    // The size applies ui::tw to 4065 by 4455, less 90 and 375 for the window's border and
    // caption.
    QCOMPARE(window->size(), QSize(ui::tw(4065 - 90), ui::tw(4455 - 375)));

    // At 150 the cell step runs once and Timer2 stops, but the window is still hidden.
    ui::OneShot::advance(150);
    QVERIFY(window->grid().CellsLoaded());
    QCOMPARE(window->Text2[1]->text(), QStringLiteral("A"));
    QVERIFY(!window->Timer2->armed());
    QVERIFY(!window->isVisible());

    // 150 + 3849 = 3999 stays hidden; the next unit reaches 4000, counted from the load, and shows
    // the window, after which Timer1 stops too.
    ui::OneShot::advance(3849);
    QVERIFY(!window->isVisible());
    ui::OneShot::advance(1);
    QVERIFY(window->isVisible());
    QVERIFY(!window->Timer1->armed());
    QCOMPARE(window->windowIcon().isNull(), false);
    QCOMPARE(window->focusWidget(), window->cmdFocus);
}

// The width grows by 250 a column from 7 to 15 columns (5050 to 7050) and by 240 a column from 15
// to 25 (7050 to 9450); the number of rows changes no size.
void WindowTests::layoutFollowsTheSize_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("width");
    QTest::newRow("7 x 7") << 7 << 7 << 5050;
    QTest::newRow("12 rows, 9 columns") << 12 << 9 << 5550;
    QTest::newRow("15 columns") << 20 << 15 << 7050;
    QTest::newRow("16 columns") << 20 << 16 << 7290;
    QTest::newRow("24 columns") << 28 << 24 << 9210;
    QTest::newRow("25 x 28") << 28 << 25 << 9450;
}

void WindowTests::layoutFollowsTheSize()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(int, width);
    frmVorane *window = m_fixture.openGrid(rows, columns);
    // The globals hold the counts as floats, so the ints are converted for the comparison.
    QCOMPARE(globals().RowCount, float(rows));
    QCOMPARE(globals().ColumnCount, float(columns));
    // The sizes count the window's border and caption.
    QCOMPARE(window->width(), ui::tw(width - 90));
    // The height is 7470 whatever the row count.
    QCOMPARE(window->height(), ui::tw(7470 - 375));

    // Rows beyond the grid are hidden whole; only column ColumnCount + 1 is hidden, the
    // columns after it stay as cells beyond the right edge.
    int wrong = 0;
    // cellindex maps each of the 700 indexes to its row and to its column of 25; e.g. with 7
    // columns, column 8 is hidden and columns 9 to 25 stay shown.
    for (int i = 1; i <= 700; ++i) {
        const bool hidden = cellindex::rowOf(i) > rows || (columns < 25 && cellindex::columnOf(i) == columns + 1);
        if (window->Text2[i]->isHidden() != hidden)
            ++wrong;
    }
    QCOMPARE(wrong, 0);
    // Row labels past the last row are hidden; of the 25 column labels, only index columns, the
    // one past the last column, is hidden.
    for (int k = 0; k < 28; ++k)
        QCOMPARE(window->Label3[k]->isHidden(), k >= rows);
    for (int k = 0; k < 25; ++k)
        QCOMPARE(window->Label31[k]->isHidden(), k == columns);

    // Only grids of 23 columns or fewer have a column columns + 2; its first-row cell lies within
    // one column's width, tw(240), of the right edge or past it.
    if (columns + 2 <= 25) {
        GridCell *beyond = window->Text2[cellindex::of(1, columns + 2)];
        QVERIFY(!beyond->isHidden());
        QVERIFY(beyond->x() >= window->width() - ui::tw(240));
    }
    // What lies beyond the right edge is never seen.
    QVERIFY(window->cmdFocus->x() >= window->width());
    QVERIFY(window->Label1->x() >= window->width());
}

// The waiting window frmAtt stays loaded while the grid window loads, and it is unloaded, along
// with frmVerHor, by the 4000 step that shows the grid.
void WindowTests::layoutClosesTheWindowsInFront()
{
    ui::load<frmAtt>()->show();
    m_fixture.prepareGrid(9, 11);
    frmVorane *window = ui::load<frmVorane>();
    QVERIFY(ui::loaded<frmAtt>());
    ui::OneShot::advance(4000);
    QVERIFY(!ui::loaded<frmAtt>());
    QVERIFY(!ui::loaded<frmVerHor>());
    QVERIFY(window->isVisible());
}

void WindowTests::recordsBecomeCells_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("black");
    // A record is capitalised whole, so "abc" gives "ABC"; only "1" becomes a black square, with
    // empty text.
    QTest::newRow("1 is a black square") << "1" << "" << true;
    QTest::newRow("small letter shown capital") << "e" << "E" << false;
    QTest::newRow("several letters kept whole") << "abc" << "ABC" << false;
    QTest::newRow("empty") << "" << "" << false;
}

void WindowTests::recordsBecomeCells()
{
    QFETCH(QString, record);
    QFETCH(QString, text);
    QFETCH(bool, black);
    frmVorane *window = m_fixture.openGrid(7, 7, {{9, record}});
    QCOMPARE(window->Text2[9]->text(), text);
    QCOMPARE(window->grid().cell(9).isBlack(), black);
    QCOMPARE(window->Text2[9]->backColour() == colours::Black, black);
}

void WindowTests::textRuleAfterLoading_data()
{
    // A key typed after a click on the left or the right of the letter; "composed" comes
    // from a dead key through the input method.
    QTest::addColumn<QString>("before");
    // key 0 sends typed as one key event, -1 commits typed through a QInputMethodEvent, and any
    // other value presses that key with no text; rightSide sets which edge of the cell is clicked.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("rightSide");
    QTest::addColumn<QString>("after");
    QTest::newRow("a into an empty cell") << "" << "a" << 0 << false << "A";
    QTest::newRow("b after A replaces it") << "A" << "b" << 0 << true << "B";
    QTest::newRow("b before A replaces it") << "A" << "b" << 0 << false << "B";
    // Accented letters keep their base capital; the ligatures, the digits including 1, and the
    // signs are refused and leave the cell as it was.
    QTest::newRow("é becomes E") << "" << QStringLiteral("é") << 0 << false << "E";
    QTest::newRow("ç after A becomes C") << "A" << QStringLiteral("ç") << 0 << true << "C";
    QTest::newRow("ÿ becomes Y") << "A" << QStringLiteral("ÿ") << 0 << false << "Y";
    QTest::newRow("ê composed from a dead key") << "A" << QStringLiteral("ê") << -1 << true << "E";
    QTest::newRow("œ refused") << "A" << QStringLiteral("œ") << 0 << true << "A";
    QTest::newRow("æ refused") << "" << QStringLiteral("æ") << 0 << false << "";
    QTest::newRow("digit refused") << "A" << "7" << 0 << true << "A";
    QTest::newRow("1 refused: no black square by the keys") << "" << "1" << 0 << false << "";
    QTest::newRow("sign refused") << "A" << "?" << 0 << false << "A";
    // Delete and Backspace both empty the cell, whichever side of the letter was clicked.
    QTest::newRow("Delete after the letter") << "A" << "" << int(Qt::Key_Delete) << true << "";
    QTest::newRow("Delete before the letter") << "A" << "" << int(Qt::Key_Delete) << false << "";
    QTest::newRow("Backspace before the letter") << "A" << "" << int(Qt::Key_Backspace) << false << "";
    QTest::newRow("Backspace after the letter") << "A" << "" << int(Qt::Key_Backspace) << true << "";
}

void WindowTests::textRuleAfterLoading()
{
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(bool, rightSide);
    QFETCH(QString, after);
    // Cell 30 holds "abc" so that the cut to one letter on the first change can be seen.
    frmVorane *window = m_fixture.openGrid(7, 7, {{2, before}, {30, QStringLiteral("abc")}});
    QCOMPARE(window->Text2[30]->text(), QStringLiteral("ABC"));
    GridCell *cell = window->Text2[2];
    cell->setFocus();
    // The click lands two pixels inside the right edge or one pixel from the left, halfway down.
    QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(rightSide ? cell->width() - 2 : 1, cell->height() / 2));
    if (key == -1) {
        QInputMethodEvent composed;
        composed.setCommitString(typed);
        QApplication::sendEvent(cell, &composed);
    } else if (key != 0) {
        QTest::keyClick(cell, Qt::Key(key));
    } else {
        // The key code comes from the first character in upper case while the event's text stays
        // as typed, e.g. "é" sends the code of É with the text "é".
        QTest::sendKeyEvent(QTest::Click, cell, Qt::Key(typed.front().toUpper().unicode()), typed, Qt::NoModifier);
    }
    QCOMPARE(cell->text(), after);
    QCOMPARE(window->grid().text(2), after);
    // The first change of any cell cuts every cell to one letter; a refused key changes none.
    QCOMPARE(window->Text2[30]->text(), after == before ? QStringLiteral("ABC") : QStringLiteral("A"));
}

void WindowTests::pointerIsThePencil_data()
{
    QTest::addColumn<bool>("iconPresent");
    QTest::newRow("pencil icon present") << true;
    QTest::newRow("pencil icon missing") << false;
}

// The missing-icon row rebuilds the fixture with its first flag false; the present-icon row is
// skipped when iccrayon.ico is absent from the data folder.
void WindowTests::pointerIsThePencil()
{
    QFETCH(bool, iconPresent);
    if (!iconPresent) {
        m_fixture.tearDown();
        m_fixture.setUp(false);
    } else if (!QFile::exists(globals().dataFile(QStringLiteral("iccrayon.ico")))) {
        QSKIP("the built pointer icons are missing");
    }
    frmVorane *window = m_fixture.openGrid();
    // With the icon the pointer is a bitmap cursor; without it, the arrow.
    QCOMPARE(window->cursor().shape(), iconPresent ? Qt::BitmapCursor : Qt::ArrowCursor);
    // Every tool falls back on the arrow alike.
    window->Image2->click();
    QCOMPARE(window->cursor().shape(), iconPresent ? Qt::BitmapCursor : Qt::ArrowCursor);
    // Image2 is the eraser tool, which sets EraseMode.
    QCOMPARE(window->EraseMode(), 1);
}

// Tool n is picked by Image n; each row lists the one flag its tool sets.
void WindowTests::pickingAToolSetsFlagsBordersAndPointer_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<int>("erase");
    QTest::addColumn<int>("selection");
    QTest::addColumn<int>("black");
    QTest::newRow("text") << 1 << 0 << 0 << 0;
    QTest::newRow("eraser") << 2 << 1 << 0 << 0;
    QTest::newRow("selection") << 3 << 0 << 1 << 0;
    QTest::newRow("black square") << 4 << 0 << 0 << 1;
}

void WindowTests::pickingAToolSetsFlagsBordersAndPointer()
{
    QFETCH(int, tool);
    QFETCH(int, erase);
    QFETCH(int, selection);
    QFETCH(int, black);
    frmVorane *window = m_fixture.openGrid();
    const std::array<ui::ImageButton *, 4> tools = {window->Image1, window->Image2, window->Image3, window->Image4};
    // Start from another tool, a highlighted dictionary image and a marked cell.
    tools[tool % 4]->click();
    window->Image7->setBorderStyle(1);
    window->grid().mark(5);

    // Picking a tool highlights only its own image, drops the dictionary image's border and turns
    // the marked cell 5 white.
    tools[tool - 1]->click();
    for (int n = 0; n < 4; ++n)
        QCOMPARE(tools[n]->borderStyle(), n == tool - 1 ? 1 : 0);
    QCOMPARE(window->Image7->borderStyle(), 0);
    QCOMPARE(window->EraseMode(), erase);
    QCOMPARE(window->SelectionState(), selection);
    QCOMPARE(window->BlackMode(), black);
    QCOMPARE(window->grid().backColour(5), colours::White);
    // Only the eraser row checks that the focus moves to cmdFocus, and only the selection row
    // checks that the pattern is emptied.
    if (tool == 2)
        QCOMPARE(window->focusWidget(), window->cmdFocus);
    if (tool == 3)
        QVERIFY(window->selection().SelectionPattern.isEmpty());
}

// The third pick of the selection tool shows no help; SelectionHelpCount stays at the two shown,
// while the tool stays picked in state 1.
void WindowTests::selectionHelpShownTwiceThenNever()
{
    frmVorane *window = m_fixture.openGrid();
    for (int pick = 0; pick < 3; ++pick)
        window->Image3->click();
    QCOMPARE(m_fixture.dialogs->shown.size(), 2);
    // The text keeps its CR LF line ends and its wording exactly as the program shows it.
    const QString expected = QStringLiteral(
        "Cette case permet une recherche automatique de mot:\r\n\r\n"
        "Cliquez sur la 1ere lettre du mot recherché, étendre la sélection à l'ensemble du mot,\r\n"
        "puis, cliquez sur la dernière lettre du mot. Une liste vous est proposée:\r\n"
        "cliquez sur le mot qui vous semble le mieux approprié à la vorane.Ce dernier ira\r\n"
        "s'inscrire automatiquement dans le cases.");
    for (const auto &shown : m_fixture.dialogs->shown) {
        QCOMPARE(shown.text, expected);
        QCOMPARE(shown.title, QStringLiteral("INFORMATION"));
        QCOMPARE(shown.buttons, ui::Buttons::Ok);
    }
    QCOMPARE(window->SelectionHelpCount(), qint16(2));
    QCOMPARE(window->SelectionState(), 1);
}

void WindowTests::eraserEmptiesCellsAndTypingGoesNowhere()
{
    frmVorane *window = m_fixture.openGrid(7, 7, {{1, QStringLiteral("A")}, {2, QStringLiteral("1")}, {3, QStringLiteral("C")}});
    // Cell 3 is given a white background first, so that the eraser's reset to the window
    // background can be seen.
    window->grid().setBackColour(3, colours::White);
    window->Image2->click();
    // The eraser also clears the black square at cell 2, and after each press it leaves the focus
    // on cmdFocus.
    for (int i : {1, 2, 3}) {
        m_fixture.press(window, i);
        QCOMPARE(window->grid().text(i), QString());
        QCOMPARE(window->grid().backColour(i), colours::WindowBackground);
        QCOMPARE(window->focusWidget(), window->cmdFocus);
    }
    const QStringList before = window->grid().records();
    // Keys then go to cmdFocus, which writes into no cell.
    QTest::keyClicks(window->focusWidget(), QStringLiteral("xyz"));
    QCOMPARE(window->grid().records(), before);
}

void WindowTests::blackSquareKeepsTheText()
{
    frmVorane *window = m_fixture.openGrid(7, 7, {{4, QStringLiteral("A")}});
    window->Image4->click();
    m_fixture.press(window, 4);
    QVERIFY(window->grid().cell(4).isBlack());
    QCOMPARE(window->grid().text(4), QStringLiteral("A"));
    QCOMPARE(window->focusWidget(), window->cmdFocus);
    // records() counts from 0, so index 3 is cell 4, now stored as "1" while its text stays "A".
    QCOMPARE(window->grid().records().at(3), QStringLiteral("1"));
}

void WindowTests::anyMouseButtonPresses_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

void WindowTests::anyMouseButtonPresses()
{
    QFETCH(Qt::MouseButton, button);
    frmVorane *window = m_fixture.openGrid();
    window->Image4->click();
    // Any of the three buttons lays the black square and marks the grid as changed.
    m_fixture.press(window, 10, button);
    QVERIFY(window->grid().cell(10).isBlack());
    QCOMPARE(window->Modified(), 1);

    // A press completes a run or starts one, whatever the button.
    window->Image3->click();
    // On the empty grid, a press at 11 starts a run and a press at 12 ends it, back in state 0.
    m_fixture.press(window, 11, button);
    QCOMPARE(window->SelectionState(), 2);
    m_fixture.press(window, 12, button);
    QCOMPARE(window->SelectionState(), 0);
}

void WindowTests::windowImagesAndTheirHighlight()
{
    frmVorane *window = m_fixture.openGrid();
    // Image5 gets no highlight, while Timer3's 300 units time the highlight of the two images that
    // open windows.
    window->Image5->click();
    QCOMPARE(window->Image5->borderStyle(), 0);
    QCOMPARE(window->Timer3->interval(), 300);

    window->Image6->click();
    QVERIFY(ui::loaded<frmMot>());
    QCOMPARE(window->Image6->borderStyle(), 1);
    // The highlight lasts exactly 300: still on at 299 and off at 300, with Timer3 stopped after
    // that.
    ui::OneShot::advance(299);
    QCOMPARE(window->Image6->borderStyle(), 1);
    ui::OneShot::advance(1);
    QCOMPARE(window->Image6->borderStyle(), 0);
    QVERIFY(!window->Timer3->armed());

    window->Image7->click();
    QVERIFY(ui::loaded<frmDic>());
    QCOMPARE(window->Image7->borderStyle(), 1);
    ui::OneShot::advance(300);
    QCOMPARE(window->Image7->borderStyle(), 0);
}

// Image6 opens the word window and drops the eraser's border and pointer, yet the press at 8 still
// erases, because EraseMode is kept.
void WindowTests::wordSearchImageKeepsTheTool()
{
    frmVorane *window = m_fixture.openGrid(7, 7, {{8, QStringLiteral("A")}});
    window->Image2->click();
    window->Image6->click();
    QCOMPARE(window->Image2->borderStyle(), 0);
    QCOMPARE(window->cursor().shape(), Qt::ArrowCursor);
    m_fixture.press(window, 8);
    QCOMPARE(window->grid().text(8), QString());
}

void WindowTests::dictionaryImageDropsTheTool()
{
    frmVorane *window = m_fixture.openGrid(7, 7, {{8, QStringLiteral("A")}});
    window->Image2->click();
    const Qt::CursorShape eraserPointer = window->cursor().shape();
    // Image7 works the other way round: the erase flag goes but the eraser's pointer stays, and
    // the press at 8 leaves the letter in place.
    window->Image7->click();
    QCOMPARE(window->EraseMode(), 0);
    QCOMPARE(window->cursor().shape(), eraserPointer);
    m_fixture.press(window, 8);
    QCOMPARE(window->grid().text(8), QStringLiteral("A"));

    // Image5 clears all three tool flags at once.
    window->Image5->click();
    QCOMPARE(window->SelectionState() + window->BlackMode() + window->EraseMode(), 0);
}

void WindowTests::arrowKeys_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");
    // A 7 x 7 grid.
    QTest::newRow("down from row 6") << 126 << int(Qt::Key_Down) << 151;
    QTest::newRow("down from row 6, column 25") << 150 << int(Qt::Key_Down) << 175;
    QTest::newRow("down from row 7 stays") << 151 << int(Qt::Key_Down) << 151;
    QTest::newRow("up from row 2") << 30 << int(Qt::Key_Up) << 5;
    QTest::newRow("up from row 1 stays") << 5 << int(Qt::Key_Up) << 5;
    QTest::newRow("right from cell 175 stays") << 175 << int(Qt::Key_Right) << 175;
    // Right from column 25 wraps to column 1 of the next row, and left from column 1 to column 25
    // of the row above; cell 1 and cell 175 (row 7, column 25) are the two ends.
    QTest::newRow("right from column 25 to the next row") << 25 << int(Qt::Key_Right) << 26;
    QTest::newRow("left from column 1 to column 25 above") << 26 << int(Qt::Key_Left) << 25;
    QTest::newRow("left from cell 1 stays") << 1 << int(Qt::Key_Left) << 1;
    // Column 8 is hidden for 7 columns, so moves into it are refused, while cell 10, beyond it, is
    // reached from 9.
    QTest::newRow("right into the hidden column stays") << 7 << int(Qt::Key_Right) << 7;
    QTest::newRow("left into the hidden column stays") << 9 << int(Qt::Key_Left) << 9;
    QTest::newRow("right beyond the edge") << 9 << int(Qt::Key_Right) << 10;
}

void WindowTests::arrowKeys()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    frmVorane *window = m_fixture.openGrid();
    window->Text2[from]->setFocus();
    QCOMPARE(window->focusWidget(), window->Text2[from]);
    QTest::keyClick(window->Text2[from], Qt::Key(key));
    QCOMPARE(window->focusWidget(), window->Text2[to]);
    // Moving the focus is no change of the grid.
    QCOMPARE(window->Modified(), 0);
}

void WindowTests::focusOrder()
{
    frmVorane *window = m_fixture.openGrid();
    // Steps along the focus chain and skips widgets that take no Tab focus; the do-while always
    // moves at least once.
    auto next = [](QWidget *w) {
        do
            w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus));
        return w;
    };
    // The lists sit in the chain between cells 1 and 2, and the cells keep index order after them,
    // up to 700.
    QCOMPARE(next(window->cmdFocus), window->Text2[1]);
    QCOMPARE(next(window->Text2[1]), window->List1);
    QCOMPARE(next(window->List1), window->List2);
    QCOMPARE(next(window->List2), window->Text2[2]);
    QCOMPARE(next(window->Text2[699]), window->Text2[700]);
}

void WindowTests::helpLine()
{
    frmVorane *window = m_fixture.openGrid();
    // Label6 starts empty and shows the help for whatever the pointer reaches.
    QVERIFY(window->Label6->text().isEmpty());
    QTest::mouseMove(window->Image9);
    QCOMPARE(window->Label6->text(), QStringLiteral("Enregistrement de la vorane."));
    QTest::mouseMove(window->List2->viewport());
    QCOMPARE(window->Label6->text(), QStringLiteral("Résultat de la recherche précédente."));
    QTest::mouseMove(window->Label10);
    QCOMPARE(window->Label6->text(), QStringLiteral("Nombre de mots trouvés."));
    // The grid's labels change nothing; the background and the frame lines do.
    // Through the window system, as the pointer would move.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The move to a row label goes through the window, so it reaches what is under the pointer;
    // Label6 keeps the previous text.
    QTest::mouseMove(window->windowHandle(), window->Label3[0]->geometry().center());
    QCOMPARE(window->Label6->text(), QStringLiteral("Nombre de mots trouvés."));
    // Bare background near the top and near the bottom shows the hint to hide the help, and so
    // does a cell.
    QTest::mouseMove(window->windowHandle(), QPoint(ui::tw(1500), ui::tw(360)));
    QCOMPARE(window->Label6->text(), QStringLiteral("Cliquez ici pour faire disparaître l'aide."));
    QTest::mouseMove(window->Image1);
    QCOMPARE(window->Label6->text(), QStringLiteral("Saisie du texte dans les cases."));
    QTest::mouseMove(window->windowHandle(), QPoint(ui::tw(1500), ui::tw(7000)));
    QCOMPARE(window->Label6->text(), QStringLiteral("Cliquez ici pour faire disparaître l'aide."));
    QTest::mouseMove(window->windowHandle(), window->Text2[3]->geometry().center());
    QCOMPARE(window->Label6->text(), QStringLiteral("Cliquez ici pour faire disparaître l'aide."));

    // Clicking Label6 hides it; later moves still change its text while it stays hidden.
    QTest::mouseClick(window->Label6, Qt::LeftButton);
    QVERIFY(window->Label6->isHidden());
    QTest::mouseMove(window->Image10);
    QCOMPARE(window->Label6->text(), QStringLiteral("Quitter le programme."));
    QVERIFY(window->Label6->isHidden());
}

void WindowTests::comingBackToTheWindow_data()
{
    // clears says whether coming back wipes the marks and resets the pointer to the arrow.
    QTest::addColumn<Origin>("origin");
    QTest::addColumn<bool>("clears");
    QTest::newRow("from another window of the program: the marks go") << Origin::ProgramWindow << true;
    QTest::newRow("from a message box: the marks stay") << Origin::MessageBox << false;
    // A dialog never counts as a window of the program, whatever its name.
    QTest::newRow("from a dialog named like a window: the marks stay") << Origin::NamedDialog << false;
    // Nor does a plain window the program did not load as one of its own.
    QTest::newRow("from a stray window named like one: the marks stay") << Origin::NamedWidget << false;
    QTest::newRow("from another program: the marks stay") << Origin::OtherProgram << false;
}

void WindowTests::comingBackToTheWindow()
{
    QFETCH(Origin, origin);
    QFETCH(bool, clears);
    frmVorane *window = m_fixture.openGrid();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // Image4 gives a pointer other than the arrow, so that its reset can be seen.
    window->Image4->click();
    const Qt::CursorShape toolPointer = window->cursor().shape();
    QVERIFY(toolPointer != Qt::ArrowCursor);
    // Cell 3 is marked directly, with no run traced.
    window->grid().mark(3);

    // The other window stays open while the user comes back: nothing stands between.
    std::unique_ptr<QWidget> dialog;
    std::unique_ptr<QWindow> foreign;
    QWindow *other = nullptr;
    switch (origin) {
    case Origin::ProgramWindow:
        // ui::show opens frmMot as one of the program's own windows and yields its native handle.
        other = ui::show<frmMot>()->windowHandle();
        break;
    case Origin::MessageBox:
        // The box the program shows, shown without a modal loop of its own.
        dialog = std::make_unique<ui::MessageBox>(window, QStringLiteral("Texte"), QStringLiteral("TITRE"), ui::Buttons::Ok);
        break;
    case Origin::NamedDialog:
        dialog = std::make_unique<QDialog>(window);
        dialog->setObjectName(QStringLiteral("frmDialogue"));
        break;
    case Origin::NamedWidget:
        dialog = std::make_unique<QWidget>();
        dialog->setObjectName(QStringLiteral("frmAutre"));
        dialog->resize(200, 100);
        break;
    case Origin::OtherProgram:
        // A window that is none of the program's widgets stands for another program's.
        foreign = std::make_unique<QWindow>();
        foreign->resize(200, 100);
        foreign->show();
        foreign->requestActivate();
        other = foreign.get();
        break;
    }
    // The dialogs and the stray widget are shown and activated alike, and their native handles are
    // taken once they are shown.
    if (dialog) {
        dialog->show();
        dialog->activateWindow();
        other = dialog->windowHandle();
    }
    // A dialog's window counts as active with its parent's: wait for the focus itself.
    QTRY_COMPARE(QGuiApplication::focusWindow(), other);
    // Leaving the window clears nothing: cell 3 is still marked.
    QCOMPARE(window->grid().backColour(3), colours::SelectedColour);

    // Only coming back from one of the program's windows turns cell 3 white and the pointer to the
    // arrow; from any other origin, both stay.
    window->activateWindow();
    QTRY_COMPARE(QGuiApplication::focusWindow(), window->windowHandle());
    QCOMPARE(window->grid().backColour(3), clears ? colours::White : colours::SelectedColour);
    QCOMPARE(window->cursor().shape(), clears ? Qt::ArrowCursor : toolPointer);
    // The tool flags stay.
    QCOMPARE(window->BlackMode(), 1);
}

// QTEST_MAIN builds the main function that runs every slot above; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(WindowTests)
#include "WindowTests.moc"
