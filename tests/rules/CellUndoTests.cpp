// Undo steps of the cells: what a change records, and putting the cells back and forth.
#include "core/editor/CellUndo.h"
#include "core/words/GridSearch.h"

#include <QTest>

#include <functional>

using namespace vorane;

using Change = std::function<void(GridModel &)>;
// Declaring the metatype lets a Change be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(Change)

namespace {

// Cell 1 holds R, cell 2 is black, cell 3 is empty.
void load(GridModel &grid)
{
    // Records are indexed from 0 for cell 1, and every record not set here stays empty.
    QStringList records(cellindex::Count, QString());
    records[0] = QStringLiteral("R");
    records[1] = QStringLiteral("1");
    grid.loadRecords(records);
}

// Look holds the texts and colours of cells 1 to 4 only. Its defaulted == compares both lists,
// which lets QCOMPARE check whole looks.
struct Look {
    QStringList texts;
    QList<Colour> colours;
    bool operator==(const Look &) const = default;
};

Look look(const GridModel &grid)
{
    Look l;
    // Cells are numbered from 1, so the loop covers the same cells that load sets up.
    for (int i = 1; i <= 4; ++i) {
        l.texts << grid.text(i);
        l.colours << grid.backColour(i);
    }
    return l;
}

} // namespace

class CellUndoTests : public QObject {
    Q_OBJECT

private slots:
    void steps_data();
    void steps();
    void letterTypedIntoAMarkedCellLeavesTheMark();
    void combinedSteps_data();
    void combinedSteps();
};

// Each row gives a change made to the loaded grid and the cell indices its step must record, in
// order.
void CellUndoTests::steps_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QList<int>>("cells");
    QTest::newRow("a typed letter") << Change([](GridModel &g) { g.setText(3, QStringLiteral("e")); }) << QList<int>{3};
    QTest::newRow("a letter in the last cell") << Change([](GridModel &g) { g.setText(cellindex::Count, QStringLiteral("z")); })
                                               << QList<int>{cellindex::Count};
    // Cell 1 already holds R, and the empty expected list shows the step recorded nothing.
    QTest::newRow("a second letter cut back by the text rule is no step")
        << Change([](GridModel &g) { g.setText(1, QStringLiteral("RS")); }) << QList<int>{};
    QTest::newRow("an eraser press") << Change([](GridModel &g) {
        g.setText(1, QString());
        g.setBackColour(1, colours::WindowBackground);
    }) << QList<int>{1};
    QTest::newRow("a black square keeps its letter")
        << Change([](GridModel &g) { g.setBackColour(1, colours::Black); }) << QList<int>{1};
    QTest::newRow("a black square on a black square is no step")
        << Change([](GridModel &g) { g.setBackColour(2, colours::Black); }) << QList<int>{};
    // The run covers cells 1, 3 and 4. Cell 1 already holds R, so only cells 3 and 4 differ and
    // appear in the step.
    QTest::newRow("a placed word is one step; a letter it keeps is not in it") << Change([](GridModel &g) {
        gridsearch::RunState run;
        run.SelectedCells = {1, 3, 4};
        gridsearch::placeWord(g, run, QStringLiteral("rue"));
    }) << QList<int>{3, 4};
}

void CellUndoTests::steps()
{
    QFETCH(Change, change);
    QFETCH(QList<int>, cells);
    GridModel grid;
    load(grid);
    const Look before = look(grid);
    // The snapshot must be taken before the change, since difference compares the grid against it.
    const cellundo::Snapshot snapshot = cellundo::snapshot(grid);
    change(grid);
    const Look after = look(grid);
    const cellundo::Step step = cellundo::difference(snapshot, grid);

    QList<int> touched;
    for (const cellundo::Change &c : step.changes)
        touched << c.index;
    QCOMPARE(touched, cells);
    // Undoing must give back the look from before the change, and redoing then the look from after
    // it. This shows the step holds both states of each touched cell.
    cellundo::restoreBefore(grid, step);
    QCOMPARE(look(grid), before);
    cellundo::restoreAfter(grid, step);
    QCOMPARE(look(grid), after);
}

void CellUndoTests::letterTypedIntoAMarkedCellLeavesTheMark()
{
    GridModel grid;
    load(grid);
    grid.mark(3);
    const cellundo::Snapshot snapshot = cellundo::snapshot(grid);
    grid.setText(3, QStringLiteral("x"));
    const cellundo::Step step = cellundo::difference(snapshot, grid);
    // Marks are cleared before the undo, so the colour checked afterwards comes from the step
    // alone.
    grid.ClearMarks();
    cellundo::restoreBefore(grid, step);
    QCOMPARE(grid.text(3), QString());
    QCOMPARE(grid.backColour(3), colours::White); // not grey again: marks are no part of a step
}

using Changes = QList<Change>;

// Each row's changes run in turn from the loaded grid, each with its own snapshot. Its cell list
// is the indices the folded step must record.
void CellUndoTests::combinedSteps_data()
{
    // Changes made one after the other from the loaded grid, kept as one step.
    QTest::addColumn<Changes>("changes");
    QTest::addColumn<QList<int>>("cells");
    // word writes one letter per cell from cell 3 onwards; for example, "ABC" fills cells 3, 4 and
    // 5.
    auto word = [](const QString &letters) {
        return Change([letters](GridModel &g) {
            for (int k = 0; k < letters.size(); ++k)
                g.setText(3 + k, QString(letters[k]));
        });
    };
    // Writing two words into the same three cells still records each cell once: 3, 4, 5.
    QTest::newRow("two words on the same run") << Changes{word(QStringLiteral("ABC")), word(QStringLiteral("AXE"))} << QList<int>{3, 4, 5};
    QTest::newRow("five words walked through") << Changes{word(QStringLiteral("ABC")), word(QStringLiteral("CAB")), word(QStringLiteral("AXE")), word(QStringLiteral("SOS")), word(QStringLiteral("EAU"))}
                                               << QList<int>{3, 4, 5};
    const Change emptied([](GridModel &g) {
        for (int i = 3; i <= 5; ++i)
            g.setText(i, QString());
    });
    // Filling cells 3 to 5 and then emptying them leaves the grid as loaded, so the combined step
    // must be empty.
    QTest::newRow("back to the cells before: no step") << Changes{word(QStringLiteral("ABC")), emptied} << QList<int>{};
    QTest::newRow("a cell only the second touched")
        << Changes{Change([](GridModel &g) { g.setText(3, QStringLiteral("Q")); }), Change([](GridModel &g) { g.setText(4, QStringLiteral("W")); })}
        << QList<int>{3, 4};
    // Cell 3 turned black and then set to the window background leaves an empty step, as the
    // expected list shows.
    QTest::newRow("black then back") << Changes{Change([](GridModel &g) { g.setBackColour(3, colours::Black); }),
                                                Change([](GridModel &g) { g.setBackColour(3, colours::WindowBackground); })}
                                     << QList<int>{};
}

void CellUndoTests::combinedSteps()
{
    QFETCH(Changes, changes);
    QFETCH(QList<int>, cells);
    GridModel grid;
    load(grid);
    const Look before = look(grid);
    // The step starts empty, and each change's difference is folded into it with combined.
    cellundo::Step step;
    for (const Change &change : changes) {
        const cellundo::Snapshot was = cellundo::snapshot(grid);
        change(grid);
        step = cellundo::combined(step, cellundo::difference(was, grid));
    }
    QList<int> touched;
    for (const cellundo::Change &change : step.changes)
        touched << change.index;
    QCOMPARE(touched, cells);
    const Look after = look(grid);
    cellundo::restoreBefore(grid, step);
    QCOMPARE(look(grid), before);
    cellundo::restoreAfter(grid, step);
    QCOMPARE(look(grid), after);
}

// Returns qExec's result, which is nonzero when a test failed.
int runCellUndoTests(int argc, char **argv)
{
    CellUndoTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "CellUndoTests.moc"
