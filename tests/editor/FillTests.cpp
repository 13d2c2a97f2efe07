// Filling the grid from the grid window: the fill written as one step, no fill told, stopping.
#include "EditorFixture.h"

#include "core/editor/EditSession.h"
#include "core/startup/Globals.h"
#include "core/storage/WordScores.h"
#include "core/words/WordListModel.h"
#include "ui/Messages.h"
#include "ui/WindowCommands.h"
#include "windows/editor/GridCell.h"
#include "windows/fill/GridFilling.h"

#include <QAction>
#include <QMenu>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace vorane;

using Records = std::map<int, QString>;
// The alias lets the macro take the map type, since a template argument list with a comma would be
// split into two macro arguments; registering it lets QFETCH and the data columns carry a whole
// grid's records through QVariant.
Q_DECLARE_METATYPE(Records)

namespace {

// A 7 x 7 grid of black squares but for two runs from A1, five cells across and four down,
// and with `lastRow` a run of three cells from A7 that nothing crosses.
std::map<int, QString> crossRecords(const QString &a1, bool lastRow = false)
{
    // The map is keyed by cell index and gives each record's text; "1" is what every black square
    // gets here. With lastRow false, 8 cells stay open (5 across plus 4 down, sharing A1), so 41
    // of the 49 cells get a "1".
    std::map<int, QString> records;
    for (int r = 1; r <= 7; ++r)
        for (int c = 1; c <= 7; ++c)
            if (!((r == 1 && c <= 5) || (c == 1 && r <= 4) || (lastRow && r == 7 && c <= 3)))
                records[cellindex::of(r, c)] = QStringLiteral("1");
    // A1 is set after the loop because the loop leaves the open cells out; A1 gets a record
    // whatever text is passed in.
    records[cellindex::of(1, 1)] = a1;
    return records;
}

// The cross with its two runs written: CARTE across, CAPE down.
std::map<int, QString> completeCross()
{
    std::map<int, QString> records = crossRecords(QStringLiteral("C"));
    // k starts at 1 because A1 already holds the shared C; for example k = 1 puts 'A' in row 1,
    // column 2.
    for (int k = 1; k < 5; ++k)
        records[cellindex::of(1, k + 1)] = QString(QStringLiteral("CARTE")[k]);
    // Same skip of A1: k = 1 puts the 'A' of CAPE in row 2, column 1.
    for (int k = 1; k < 4; ++k)
        records[cellindex::of(k + 1, 1)] = QString(QStringLiteral("CAPE")[k]);
    return records;
}

// The cells of a line from a first cell, one step (dr, dc) at a time: '#' black, '.' empty.
QString line(frmVorane *window, int r, int c, int dr, int dc, int count)
{
    QString text;
    for (int k = 0; k < count; ++k) {
        // The grid model is read, not the cell widgets, so the string shows what the grid holds.
        const Cell &cell = window->grid().cell(cellindex::of(r + k * dr, c + k * dc));
        text += cell.isBlack() ? QStringLiteral("#") : cell.text.isEmpty() ? QStringLiteral(".") : cell.text;
    }
    // For the cross with A1 set to C and nothing else written, row 1 over 7 columns reads
    // "C....##".
    return text;
}

// Every no-fill message ends with this hint, so the expected texts below append it.
const QString suggestHint = QStringLiteral("\nPour chercher une case noire qui permette de la remplir : Ctrl+Alt+R.");

// Always starts from column 1 of row r and reads rightwards.
QString row(frmVorane *window, int r, int columns) { return line(window, r, 1, 0, 1, columns); }
// Always starts from row 1 of column c and reads downwards.
QString column(frmVorane *window, int c, int rows) { return line(window, 1, c, 1, 0, rows); }

} // namespace

// QtTest runs each private slot as a test, calling init before it and cleanup after it, once per
// data row for the slots that have a _data function.
class FillTests : public QObject {
    Q_OBJECT
private slots:
    // Each test gets a fresh fixture, so dialogs shown, undo steps and open windows never carry
    // over from one test to the next.
    void init() { m_fixture.setUp(); }
    void cleanup() { m_fixture.tearDown(); }

    void ctrlRFillsAsOneStep();
    void noFillIsToldAndChangesNothing_data();
    void noFillIsToldAndChangesNothing();
    void nothingToFillIsSaid_data();
    void nothingToFillIsSaid();
    void goodWordsFirstUnlessEveryWord();
    void markedRunAndWhatItDecides();
    void listShowsTheFilledRun();
    void stoppingLeavesTheGrid_data();
    void stoppingLeavesTheGrid();
    void suggestedBlackSquareIsOneStep();

private:
    test::EditorFixture m_fixture;
};

// Ctrl+R writes the one fill the words allow; the placed letter stays; one Ctrl+Z takes it back.
void FillTests::ctrlRFillsAsOneStep()
{
    // Only the row and the column from A1 are open, and A1 already holds C.
    frmVorane *window = m_fixture.openGrid(7, 7, crossRecords(QStringLiteral("C")));
    // The fill entry must sit in the background menu, not only behind its shortcut.
    QCOMPARE(window->commands()->menu()->actions().contains(window->filling()->fillAction), true);
    // The spy is made before the key click so that a finished signal emitted at any point
    // afterwards is recorded.
    QSignalSpy ended(window->filling(), &GridFilling::finished);
    // The window must be active and a cell focused for Ctrl+R to reach the window's shortcut.
    QApplication::setActiveWindow(window);
    window->Text2[1]->setFocus();
    QTest::keyClick(window->Text2[1], Qt::Key_R, Qt::ControlModifier);
    // The fill ends asynchronously, so the test waits up to 20 s for finished.
    QVERIFY(ended.wait(20000));
    // The first argument of the first emission carries the outcome.
    QCOMPARE(ended.first().first().value<fill::Result>(), fill::Result::Filled);
    QCOMPARE(row(window, 1, 7), QStringLiteral("CARTE##"));
    QCOMPARE(column(window, 1, 7), QStringLiteral("CAPE###"));
    // The cell widget must show the letter too, not only the grid model.
    QCOMPARE(window->Text2[cellindex::of(3, 1)]->text(), QStringLiteral("P"));
    QCOMPARE(window->Modified(), 1);
    // A fill that succeeds shows no dialog.
    QVERIFY(m_fixture.dialogs->shown.isEmpty());
    QVERIFY(!window->filling()->progressWindow()->isVisible());

    // The fill of both runs counts as a single undo step, so one Ctrl+Z restores the grid as it
    // was.
    QCOMPARE(window->session().stepCount(), 1);
    QTest::keyClick(window->Text2[1], Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(row(window, 1, 7), QStringLiteral("C....##"));
    QCOMPARE(column(window, 1, 7), QStringLiteral("C...###"));
}

// A grid no fill can complete is left as it was, and the run that cannot be filled is named.
void FillTests::noFillIsToldAndChangesNothing_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<Records>("records");
    QTest::addColumn<QString>("message");
    // A1 holds Z; the message names the row and its pattern, one underscore per empty cell.
    QTest::newRow("a run no word fits") << 7 << crossRecords(QStringLiteral("Z"))
                                        << QStringLiteral("Aucun remplissage possible : ligne 1, Z____.") + suggestHint;
    // Row 1 open from A to Y, every other cell black.
    Records longRow;
    // Rows 2 to 7 are black across all 25 columns, and row 1 gets no record, so it stays one open
    // run of 25 cells.
    for (int r = 2; r <= 7; ++r)
        for (int c = 1; c <= 25; ++c)
            longRow[cellindex::of(r, c)] = QStringLiteral("1");
    QTest::newRow("a row longer than any word") << 25 << longRow
                                                << QStringLiteral("Impasse : ligne 1, 25 cases : aucun mot n'a plus de 20 lettres.") + suggestHint;
}

void FillTests::noFillIsToldAndChangesNothing()
{
    QFETCH(int, columns);
    QFETCH(Records, records);
    QFETCH(QString, message);
    frmVorane *window = m_fixture.openGrid(7, columns, records);
    // The row is read before the fill so the test can show the fill changed nothing.
    const QString before = row(window, 1, columns);
    QSignalSpy ended(window->filling(), &GridFilling::finished);
    // The action is triggered directly, so no focus or key click is needed.
    window->filling()->fillAction->trigger();
    QVERIFY(ended.wait(20000));
    QCOMPARE(ended.first().first().value<fill::Result>(), fill::Result::NoFill);
    // Exactly one dialog tells why there is no fill.
    QCOMPARE(m_fixture.dialogs->shown.size(), 1);
    QCOMPARE(m_fixture.dialogs->shown.first().text, message);
    QCOMPARE(row(window, 1, columns), before);
    // A fill that finds nothing must add no undo step and leave the grid unmodified.
    QCOMPARE(window->session().stepCount(), 0);
    QCOMPARE(window->Modified(), 0);
}

// Nothing to fill: the reason is said once, and nothing starts.
void FillTests::nothingToFillIsSaid_data()
{
    QTest::addColumn<Records>("records");
    QTest::addColumn<bool>("markRow");   // F2 on A1 first
    QTest::addColumn<bool>("menuShown"); // the background menu shown first, the entry greyed
    QTest::addColumn<Qt::KeyboardModifiers>("keys");
    QTest::addColumn<QString>("message");
    // Ctrl+Shift+R fills only the marked run; Ctrl+R alone fills the whole grid.
    const auto fillRun = Qt::ControlModifier | Qt::ShiftModifier;
    const QString noRun = QStringLiteral(
        "Aucune suite n'est marquée : marquez d'abord la suite à remplir (outil de sélection, F2 ou F3).");
    QTest::newRow("Ctrl+R, the grid complete") << completeCross() << false << false << Qt::KeyboardModifiers(Qt::ControlModifier)
                                               << QStringLiteral("La grille est déjà remplie : elle n'a plus de case vide.");
    QTest::newRow("Ctrl+Shift+R, no run marked") << crossRecords(QStringLiteral("C")) << false << false << fillRun << noRun;
    // The same missing mark, but the background menu is shown first to prove the entry is greyed
    // out while no run is marked.
    QTest::newRow("Ctrl+Shift+R, no run marked, after the menu") << crossRecords(QStringLiteral("C")) << false << true << fillRun
                                                                 << noRun;
    // F2 marks the complete row, so the marked run has no empty cell left.
    QTest::newRow("Ctrl+Shift+R, the marked run complete")
        << completeCross() << true << false << fillRun << QStringLiteral("La suite marquée est déjà remplie : elle n'a plus de case vide.");
}

void FillTests::nothingToFillIsSaid()
{
    QFETCH(Records, records);
    QFETCH(bool, markRow);
    QFETCH(bool, menuShown);
    QFETCH(Qt::KeyboardModifiers, keys);
    QFETCH(QString, message);
    frmVorane *window = m_fixture.openGrid(7, 7, records);
    QSignalSpy ended(window->filling(), &GridFilling::finished);
    QApplication::setActiveWindow(window);
    window->Text2[1]->setFocus();
    // F2 on A1 marks its row before the fill is asked for.
    if (markRow)
        QTest::keyClick(window->Text2[1], Qt::Key_F2);
    if (menuShown) {
        QMenu *menu = window->commands()->menu();
        // The menu's signals are emitted by hand so the entries update as if it opened, without
        // starting a modal menu loop; aboutToHide is emitted afterwards so the menu's state is
        // restored before the key click.
        emit menu->aboutToShow();
        QVERIFY(!window->filling()->fillRunAction->isEnabled());
        emit menu->aboutToHide();
    }
    // Earlier steps may have shown dialogs; clearing leaves only the one the key click causes.
    m_fixture.dialogs->shown.clear();
    QTest::keyClick(window->Text2[1], Qt::Key_R, keys);
    QCOMPARE(m_fixture.dialogs->shown.size(), 1);
    QCOMPARE(m_fixture.dialogs->shown.first().text, message);
    QVERIFY(!window->filling()->running());
    // A short wait that must time out: no fill was started, so finished never comes.
    QVERIFY(!ended.wait(50));
    QCOMPARE(window->session().stepCount(), 0);
}

// With word scores in the dictionary, the fill takes the good words; with "Remplir avec tous
// les mots" checked, any.
void FillTests::goodWordsFirstUnlessEveryWord()
{
    // Four fills fit the two runs from A1: ARBRE/ABER, CARTE/CAPE, ROUTE/RARE, ROUTE/ROSE.
    wordscores::Scores scores;
    // Every dictionary word is first scored LiteraryOnly with the flags true, false.
    for (const auto &[length, words] : test::smallDictionary())
        for (const QString &word : words)
            scores.words[word.toUpper().toStdString()] = {wordscores::LiteraryOnly, true, false};
    // Only CARTE and CAPE get the Good score, with the flags false, true.
    scores.words["CARTE"] = scores.words["CAPE"] = {wordscores::Good, false, true};
    // The scores file is written into the data directory before the grid opens below.
    QVERIFY(wordscores::write(QDir(globals().DataDirectory).filePath(QStringLiteral("crucidic.don")), scores));

    // A1 is given no letter, so all four fills are open to the search.
    frmVorane *window = m_fixture.openGrid(7, 7, crossRecords(QString()));
    GridFilling *filling = window->filling();
    QVERIFY(window->commands()->menu()->actions().contains(filling->fillEveryWordAction));
    QCOMPARE(filling->fillEveryWordAction->text(), QStringLiteral("Remplir avec tous les mots"));
    QVERIFY(filling->fillEveryWordAction->isCheckable());
    QVERIFY(!filling->fillEveryWordAction->isChecked());
    QSignalSpy ended(filling, &GridFilling::finished);
    // For twelve seeds, the lambda sets the seed, runs the whole fill and records the result as
    // "ROW/COLUMN", for example "CARTE/CAPE".
    auto fills = [&](bool everyWord) {
        filling->fillEveryWordAction->setChecked(everyWord);
        QSet<QString> found;
        for (std::uint64_t seed = 1; seed <= 12; ++seed) {
            filling->nextSeed = seed;
            ended.clear();
            filling->fillAction->trigger();
            // On a timeout the lambda returns a set that neither comparison below accepts, so the
            // test fails instead of hanging.
            if (!ended.wait(20000))
                return QSet<QString>{QStringLiteral("no end")};
            found << row(window, 1, 5) + QLatin1Char('/') + column(window, 1, 4);
            // Each fill is undone so the next seed starts from the empty cross.
            window->session().undo();
        }
        return found;
    };
    // Unchecked, all twelve seeds give the one fill of Good words.
    QCOMPARE(fills(false), QSet<QString>{QStringLiteral("CARTE/CAPE")});
    // Checked, the twelve seeds must give at least two different fills.
    QVERIFY(fills(true).size() > 1);
}

// Ctrl+Shift+R fills the marked run and the run its word decides, not the run apart.
void FillTests::markedRunAndWhatItDecides()
{
    // With lastRow set, row 7 adds a run of three cells that crosses neither run from A1.
    frmVorane *window = m_fixture.openGrid(7, 7, crossRecords(QStringLiteral("C"), true));
    QSignalSpy ended(window->filling(), &GridFilling::finished);
    QApplication::setActiveWindow(window);
    window->Text2[1]->setFocus();
    QTest::keyClick(window->Text2[1], Qt::Key_F2);
    // F2 marks the five cells of row 1.
    QCOMPARE(window->selection().SelectedCells.size(), size_t(5));
    QTest::keyClick(window->Text2[1], Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(ended.wait(20000));
    QCOMPARE(ended.first().first().value<fill::Result>(), fill::Result::Filled);
    QCOMPARE(row(window, 1, 7), QStringLiteral("CARTE##"));
    QCOMPARE(column(window, 1, 4), QStringLiteral("CAPE"));
    // Row 7 stays empty: only the marked run and the column its C is shared with are filled.
    QCOMPARE(row(window, 7, 7), QStringLiteral("...####"));
    QCOMPARE(window->session().stepCount(), 1);
}

// The result list shows the words of the run as the fill left it; the search before stays.
void FillTests::listShowsTheFilledRun()
{
    // A1 holds R, so the column run fits RARE and ROSE and the row run fits ROUTE.
    frmVorane *window = m_fixture.openGrid(7, 7, crossRecords(QStringLiteral("R")));
    QSignalSpy ended(window->filling(), &GridFilling::finished);
    QApplication::setActiveWindow(window);
    window->Text2[1]->setFocus();
    QTest::keyClick(window->Text2[1], Qt::Key_F2);
    // F2 then F3: the search for the row moves to the previous list while the column's search
    // fills the result list.
    QTest::keyClick(window->Text2[1], Qt::Key_F3);
    // QTRY_COMPARE retries until the list matches or the wait times out, so a list that fills
    // after the key click still passes.
    QTRY_COMPARE(window->resultList()->words(), (QStringList{"RARE", "ROSE"}));
    QCOMPARE(window->Label10->text(), QStringLiteral("2 mots"));
    QCOMPARE(window->previousResultList()->words(), QStringList{"ROUTE"});
    QCOMPARE(window->Label11->text(), QStringLiteral("1 mot"));

    // The column is the marked run now, so Ctrl+Shift+R fills it.
    QTest::keyClick(window->Text2[1], Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(ended.wait(20000));
    QCOMPARE(ended.first().first().value<fill::Result>(), fill::Result::Filled);
    const QString filled = column(window, 1, 4);
    // Either word may be picked, so both are accepted.
    QVERIFY2(filled == QLatin1String("RARE") || filled == QLatin1String("ROSE"), qPrintable(filled));
    // Once filled, the column's search shows only the word written.
    QTRY_COMPARE(window->resultList()->words(), QStringList{filled});
    QCOMPARE(window->Label10->text(), QStringLiteral("1 mot"));
    // The previous list and its count keep the row's search.
    QCOMPARE(window->previousResultList()->words(), QStringList{"ROUTE"});
    QCOMPARE(window->Label11->text(), QStringLiteral("1 mot"));
}

// « Arrêter », Escape or closing the progress window: whatever the fill found is dropped.
void FillTests::stoppingLeavesTheGrid_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Arrêter") << QStringLiteral("button");
    QTest::newRow("Escape") << QStringLiteral("escape");
    QTest::newRow("the window closed") << QStringLiteral("close");
}

void FillTests::stoppingLeavesTheGrid()
{
    QFETCH(QString, how);
    frmVorane *window = m_fixture.openGrid(7, 7, crossRecords(QStringLiteral("C")));
    QSignalSpy ended(window->filling(), &GridFilling::finished);
    window->filling()->fillAction->trigger();
    // The progress window is shown at once when the fill starts, before it ends.
    QDialog *progress = window->filling()->progressWindow();
    QVERIFY(progress && progress->isVisible());
    // The total from the start: the row and the column from A1.
    QCOMPARE(progress->findChild<QLabel *>(QStringLiteral("fillProgressText"))->text(),
             QStringLiteral("Remplissage en cours : 0 suites sur 2 remplies, 0 s"));
    // The button's object name is what the "button" row finds it by.
    QCOMPARE(progress->findChild<QPushButton *>(QStringLiteral("fillStop"))->text(), QStringLiteral("Arrêter"));
    if (how == QLatin1String("button"))
        progress->findChild<QPushButton *>(QStringLiteral("fillStop"))->click();
    else if (how == QLatin1String("escape"))
        QTest::keyClick(progress, Qt::Key_Escape);
    else
        progress->close();
    QVERIFY(ended.wait(20000));
    // Each of the three ways ends the fill as Stopped, not as a failure.
    QCOMPARE(ended.first().first().value<fill::Result>(), fill::Result::Stopped);
    // Whatever the fill had found is dropped, so A1's C stays with empty cells after it.
    QCOMPARE(row(window, 1, 7), QStringLiteral("C....##"));
    QCOMPARE(window->session().stepCount(), 0);
    // Stopping shows no dialog.
    QVERIFY(m_fixture.dialogs->shown.isEmpty());
    QVERIFY(!progress->isVisible());
}

// A grid with no fill: Ctrl+Alt+R shows a black square and the fill it allows; « Annuler »
// leaves the grid, « Appliquer » writes both as one step that one Ctrl+Z takes back.
void FillTests::suggestedBlackSquareIsOneStep()
{
    // Rows 2 to 7 are black, and row 1 holds QQQQQ in columns 1 to 5 with columns 6 and 7 left
    // open, one run of seven cells.
    std::map<int, QString> records;
    for (int r = 1; r <= 7; ++r)
        for (int c = 1; c <= 7; ++c)
            records[cellindex::of(r, c)] = r > 1 ? QStringLiteral("1") : c <= 5 ? QStringLiteral("Q") : QString();
    frmVorane *window = m_fixture.openGrid(7, 7, records);
    GridFilling *filling = window->filling();
    QSignalSpy ended(filling, &GridFilling::finished);
    filling->fillAction->trigger();
    QVERIFY(ended.wait(20000));
    // The first fill fails, and its message ends with the hint for Ctrl+Alt+R.
    QCOMPARE(m_fixture.dialogs->shown.first().text, QStringLiteral("Aucun remplissage possible : ligne 1, QQQQQ__.") + suggestHint);

    QSignalSpy suggested(filling, &GridFilling::suggestionEnded);
    // The same request runs twice on the same grid: Cancel first, which must leave the grid as it
    // was, then Apply.
    for (const char *button : {"suggestCancel", "suggestApply"}) {
        QApplication::setActiveWindow(window);
        window->Text2[1]->setFocus();
        QTest::keyClick(window->Text2[1], Qt::Key_R, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(suggested.wait(20000));
        // A true first argument means a black square was found.
        QCOMPARE(suggested.takeFirst().first().toBool(), true);
        QDialog *shown = filling->suggestionWindow();
        QVERIFY(shown && shown->isVisible());
        QCOMPARE(shown->findChild<QLabel *>(QStringLiteral("fillSuggestionText"))->text(),
                 QStringLiteral("Case noire suggérée : ligne 1, colonne F."));
        // While the window is shown the grid is not yet changed.
        QCOMPARE(row(window, 1, 7), QStringLiteral("QQQQQ.."));
        shown->findChild<QPushButton *>(QLatin1String(button))->click();
        QVERIFY(!shown->isVisible());
    }
    // After Apply, column F is black and column G holds a letter; the check accepts any letter.
    QVERIFY2(row(window, 1, 7).startsWith(QStringLiteral("QQQQQ#")) && row(window, 1, 7)[6].isLetter(), qPrintable(row(window, 1, 7)));
    // Cancel added no step, and Apply wrote the black square and the letter as one.
    QCOMPARE(window->session().stepCount(), 1);
    // One undo takes back both the black square and the letter.
    window->session().undo();
    QCOMPARE(row(window, 1, 7), QStringLiteral("QQQQQ.."));
}

// The macro builds the test program's main, which runs every slot of FillTests.
QTEST_MAIN(FillTests)
#include "FillTests.moc"
