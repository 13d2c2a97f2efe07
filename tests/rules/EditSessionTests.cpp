// The editing session without a window: each change of the cells as one step, undo and redo, the changed flag.
#include "core/editor/EditSession.h"

#include <QTest>

#include <functional>

using namespace vorane;

using Action = std::function<void(EditSession &)>;
using Actions = QList<Action>;
// Registering the std::function type lets QTest data columns carry actions, so each data row can
// run its own edit on a fresh session.
Q_DECLARE_METATYPE(Action)

namespace {

// Cell 1 holds R, cell 2 is black, the others are empty.
void load(EditSession &session)
{
    // There is one record per cell, and record i is cell i + 1. A record of "1" makes the cell
    // black, as look() shows with '#'.
    QStringList records(cellindex::Count, QString());
    records[0] = QStringLiteral("R");
    records[1] = QStringLiteral("1");
    session.load(records);
}

QString texts(const EditSession &session, std::initializer_list<int> cells)
{
    QString shown;
    for (int cell : cells) {
        const Cell &c = session.grid().cell(cell);
        // Each cell becomes one character: '#' for black, '_' for empty, otherwise its text. The
        // loaded session therefore reads "R#_____".
        shown += c.isBlack() ? QStringLiteral("#") : c.text.isEmpty() ? QStringLiteral("_") : c.text;
    }
    return shown;
}

// The cells the tests look at: 1..5 and the down run 26, 51.
QString look(const EditSession &session)
{
    // The seven cells become one string, so a single comparison checks them all.
    return texts(session, {1, 2, 3, 4, 5, 26, 51});
}

Action word(const std::vector<int> &cells, const QString &letters)
{
    return [cells, letters](EditSession &s) {
        // placeWord fills the cells in the run's SelectedCells, so the action sets them first. An
        // empty vector gives the "no run" case.
        s.run().SelectedCells = cells;
        s.placeWord(letters);
    };
}

Action typed(int index, const QString &text)
{
    // The typed text is shown back upper case, so "e" at cell 3 reads 'E'.
    return [index, text](EditSession &s) { s.typeText(index, text); };
}

} // namespace

class EditSessionTests : public QObject {
    Q_OBJECT

private slots:
    void oneChange_data();
    void oneChange();
    void wordsIntoOneRun_data();
    void wordsIntoOneRun();
    void newChangeDropsWhatWasUndone();
    void modifiedAndCallbacks();
    void selectionHelpShownTwice();
};

void EditSessionTests::oneChange_data()
{
    QTest::addColumn<Action>("change");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("modified");
    const QString before = QStringLiteral("R#_____");
    // `steps` counts recorded undo steps, and `modified` is the changed flag after the action.
    QTest::newRow("a typed letter") << typed(3, QStringLiteral("e")) << QStringLiteral("R#E____") << 1 << 1;
    // Retyping "r" over the R sets the changed flag without recording a step.
    QTest::newRow("the same letter again counts as a change but is no step")
        << typed(1, QStringLiteral("r")) << before << 0 << 1;
    QTest::newRow("the eraser") << Action([](EditSession &s) { s.erase(1); }) << QStringLiteral("_#_____") << 1 << 1;
    // Erasing an empty cell, or painting a black cell black, records nothing and leaves the flag
    // clear.
    QTest::newRow("the eraser on an empty cell") << Action([](EditSession &s) { s.erase(3); }) << before << 0 << 0;
    QTest::newRow("a black square") << Action([](EditSession &s) { s.paintBlack(3); }) << QStringLiteral("R##____") << 1 << 1;
    QTest::newRow("a black square on a black square") << Action([](EditSession &s) { s.paintBlack(2); }) << before << 0 << 0;
    QTest::newRow("a placed word") << word({3, 4, 5}, QStringLiteral("RUE")) << QStringLiteral("R#RUE__") << 1 << 1;
    QTest::newRow("a word with no run counts for nothing") << word({}, QStringLiteral("RUE")) << before << 0 << 0;
    QTest::newRow("a set of words") << Action([](EditSession &s) {
        s.placeWords({{{3, 4, 5}, QStringLiteral("EAU")}, {{26, 51}, QStringLiteral("OS")}});
    }) << QStringLiteral("R#EAUOS") << 1 << 1;
    // When every word matches what its cells already hold, no step is recorded.
    QTest::newRow("a set of words that changes nothing")
        << Action([](EditSession &s) { s.placeWords({{{1}, QStringLiteral("R")}, {{3}, QString()}}); }) << before << 0 << 0;
}

void EditSessionTests::oneChange()
{
    QFETCH(Action, change);
    QFETCH(QString, after);
    QFETCH(int, steps);
    QFETCH(int, modified);
    EditSession session;
    load(session);
    const QString before = look(session);
    change(session);
    QCOMPARE(look(session), after);
    QCOMPARE(session.stepCount(), steps);
    QCOMPARE(session.modified(), modified);
    // Undo is offered exactly when a step was recorded.
    QCOMPARE(session.canUndo(), steps == 1);

    // Clearing the flag first means the next check sees only what undo itself does: the flag is
    // set again only when a step was actually undone.
    session.setModified(false);
    session.undo();
    QCOMPARE(look(session), before);
    QCOMPARE(session.modified(), steps); // undoing nothing leaves the grid as saved
    QCOMPARE(session.canRedo(), steps == 1);
    session.redo();
    QCOMPARE(look(session), after);
    // Redoing the only step leaves nothing more to redo.
    QVERIFY(!session.canRedo());
}

void EditSessionTests::wordsIntoOneRun_data()
{
    QTest::addColumn<Actions>("actions");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("steps");
    const std::vector<int> across = {3, 4, 5};
    // Three words placed in turn into the same run {3, 4, 5} merge into a single step.
    QTest::newRow("words tried on one run make one step")
        << Actions{word(across, "ABC"), word(across, "AXE"), word(across, "EAU")} << QStringLiteral("R#EAU__") << 1;
    // A later word that brings the run back to its loaded cells leaves no step at all.
    QTest::newRow("back to the cells before: no step at all")
        << Actions{word(across, "ABC"), word(across, "")} << QStringLiteral("R#_____") << 0;
    QTest::newRow("another run is a step of its own")
        << Actions{word(across, "ABC"), word({26, 51}, "OS")} << QStringLiteral("R#ABCOS") << 2;
    QTest::newRow("another run of the same length is a step of its own")
        << Actions{word({3, 4}, "AB"), word({26, 51}, "OS")} << QStringLiteral("R#AB_OS") << 2;
    // A letter that changes cell 26 parts the two words, giving three steps.
    QTest::newRow("a letter between the words parts them")
        << Actions{word(across, "ABC"), typed(26, "z"), word(across, "AXE")} << QStringLiteral("R#AXEZ_") << 3;
    // Retyping R over R changes nothing, so the two words still merge into one step.
    QTest::newRow("a letter that changes nothing does not part them")
        << Actions{word(across, "ABC"), typed(1, "R"), word(across, "AXE")} << QStringLiteral("R#AXE__") << 1;
    QTest::newRow("the same word again is no step") << Actions{word(across, "ABC"), word(across, "ABC")} << QStringLiteral("R#ABC__") << 1;
}

void EditSessionTests::wordsIntoOneRun()
{
    QFETCH(Actions, actions);
    QFETCH(QString, after);
    QFETCH(int, steps);
    EditSession session;
    load(session);
    for (const Action &action : actions)
        action(session);
    QCOMPARE(look(session), after);
    QCOMPARE(session.stepCount(), steps);
    // Undoing every step gives the loaded cells back.
    while (session.canUndo())
        session.undo();
    QCOMPARE(look(session), QStringLiteral("R#_____"));
}

void EditSessionTests::newChangeDropsWhatWasUndone()
{
    EditSession session;
    load(session);
    const std::vector<int> across = {3, 4, 5};
    word(across, "ABC")(session);
    session.typeText(26, QStringLiteral("o"));
    // The two undos take back the letter, then the word. The redo brings the word back and leaves
    // the letter waiting to be redone.
    session.undo();
    session.undo();
    session.redo();
    QCOMPARE(look(session), QStringLiteral("R#ABC__"));
    // The word redone is still the last step: a word into its run joins it, and the
    // letter undone cannot come back.
    word(across, "AXE")(session);
    QCOMPARE(session.stepCount(), 1);
    QVERIFY(!session.canRedo());
    session.undo();
    // Because the words merged, one undo returns every cell to its loaded state.
    QCOMPARE(look(session), QStringLiteral("R#_____"));
}

void EditSessionTests::modifiedAndCallbacks()
{
    EditSession session;
    QList<int> shown;
    int modifiedCalls = 0, historyCalls = 0;
    session.onCellChanged = [&](int index) { shown << index; };
    session.onModifiedChanged = [&] { ++modifiedCalls; };
    session.onHistoryChanged = [&] { ++historyCalls; };
    load(session);
    QCOMPARE(session.modified(), 0); // reading the cells is no change

    // Clearing drops the cells reported while loading, so only the typed cell is looked for.
    shown.clear();
    session.typeText(4, QStringLiteral("a"));
    QVERIFY(shown.contains(4));
    // One typed letter sends one changed-flag notice and one history notice.
    QCOMPARE(modifiedCalls, 1);
    QCOMPARE(historyCalls, 1);
    session.setModified(false); // saved
    // Setting the flag false also sends a changed-flag notice.
    QCOMPARE(modifiedCalls, 2);
    session.undo();
    // Undoing after a save marks the grid as changed again.
    QCOMPARE(session.modified(), 1);
    QCOMPARE(historyCalls, 2);

    // Reading the cells again starts the history afresh.
    session.setModified(false);
    load(session);
    QVERIFY(!session.canUndo() && !session.canRedo());
    QCOMPARE(session.stepCount(), 0);
    // A redo with an empty history does nothing and leaves the flag clear.
    session.redo();
    QCOMPARE(session.modified(), 0);
}

void EditSessionTests::selectionHelpShownTwice()
{
    EditSession session;
    load(session);
    session.run().SelectionPattern = QStringLiteral("A__");
    session.grid().mark(3);
    // Picking the selection tool clears the run's pattern and the marks on the grid, and sets
    // SelectionState to 1.
    QVERIFY(session.pickTool(Tool::Selection));
    QCOMPARE(session.tools().SelectionState, 1);
    QVERIFY(session.run().SelectionPattern.isEmpty());
    QVERIFY(!session.grid().cell(3).isMarked());
    // Picking Black returns false, turns BlackMode on and turns the selection off.
    QVERIFY(!session.pickTool(Tool::Black));
    QCOMPARE(session.tools().BlackMode, 1);
    QCOMPARE(session.tools().SelectionState, 0);
    QVERIFY(session.pickTool(Tool::Selection));
    // The third pick of the selection tool returns false, with SelectionHelpCount at 2, so the
    // help is expected only twice.
    QVERIFY(!session.pickTool(Tool::Selection));
    QCOMPARE(session.tools().SelectionHelpCount, qint16(2));
    session.dropTools();
    // dropTools sets all three tool modes back to 0.
    QCOMPARE(session.tools().SelectionState + session.tools().BlackMode + session.tools().EraseMode, 0);
}

// Returns qExec's result, which is nonzero when any test function fails.
int runEditSessionTests(int argc, char **argv)
{
    EditSessionTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "EditSessionTests.moc"
