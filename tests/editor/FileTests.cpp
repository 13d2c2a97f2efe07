// Binding the grid file, saving the cells, the close question and printing.
#include "EditorFixture.h"

#include "core/startup/Globals.h"
#include "core/storage/Connection.h"
#include "core/storage/FileProblems.h"
#include "core/storage/GridLock.h"
#include "core/storage/Schema.h"
#include "support/PdfPage.h"
#include "ui/Forms.h"
#include "ui/ImageButton.h"
#include "ui/Look.h"
#include "ui/Paper.h"
#include "windows/definitions/DefinitionsGrid.h"
#include "windows/definitions/FrmDef.h"
#include "windows/editor/GridCell.h"
#include "windows/startup/FrmMenu.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using namespace vorane;

namespace {

// The two ways the tests ask a grid window to close: a click on the quit image Image10, or a plain
// close() as the window's close box would send.
enum class Trigger { QuitImage, CloseBox };

// Asks the window to close by the chosen route, then runs pending deferred deletes. Any
// deleteLater posted during the close has then taken effect before the caller checks which windows
// are loaded.
void requestClose(frmVorane *window, Trigger trigger)
{
    if (trigger == Trigger::QuitImage)
        window->Image10->click();
    else
        window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Registering the enums lets QTest data columns and QFETCH carry Trigger and ui::Answer values.
Q_DECLARE_METATYPE(Trigger)
Q_DECLARE_METATYPE(ui::Answer)

class FileTests : public QObject {
    Q_OBJECT

private slots:
    // init and cleanup run around every test function and every data row. Each row therefore gets
    // its own folder, dialog script and clock, and nothing one row writes or scripts reaches the
    // next.
    void init() { m_fixture.setUp(); }
    void cleanup() { m_fixture.tearDown(); }

    void notAGridIsRefusedAndNothingWritten_data();
    void notAGridIsRefusedAndNothingWritten();
    void saveAndReopen();
    void saveKeepsTheToolAndHighlightsBriefly();
    void closeQuestion_data();
    void closeQuestion();
    void closeWithoutChangesAsksNothing_data();
    void closeWithoutChangesAsksNothing();
    void typingCountsAsAChange();
    void failedSaveSaysSoAndKeepsTheGrid_data();
    void failedSaveSaysSoAndKeepsTheGrid();
    void closeUnchangedWritesNothing_data();
    void closeUnchangedWritesNothing();
    void unloadWritesTheSizeBack();
    void printToPdfThenRestore();
    void failedOrCancelledPrintRestoresAtOnce_data();
    void failedOrCancelledPrintRestoresAtOnce();
    void printedPageIsTheGridAloneCentred_data();
    void printedPageIsTheGridAloneCentred();
    void printedGridShowsNoFocusOrSelection();
    void printEndsATraceUnderWay();
    void gridOpenInAnotherVorane_data();
    void gridOpenInAnotherVorane();
    void lockOfAProgramGoneDoesNotBlock();
    void newGridNeverReplacesAGridOpenElsewhere();
    void saveOverCellsSavedElsewhere_data();
    void saveOverCellsSavedElsewhere();
    void closeKeepsTheWindowWhenCellsSavedElsewhereAreKept();
    void definitionsFollowTheGridWindow();
    void definitionsOfAGridOpenReadOnlySayNothingUntilTyped();

private:
    // Shared by every test. Its dialogs member records each message shown and hands out scripted
    // answers, file names and a PDF path, and the checks below read it.
    test::EditorFixture m_fixture;
};

// In each row, either the content bytes replace the grid file (sql empty), or one statement spoils
// a valid template grid: it drops the last Cases record, sets 40 rows, or drops the DefV table.
// The empty-file row writes zero bytes.
void FileTests::notAGridIsRefusedAndNothingWritten_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("sql");
    QTest::newRow("text file") << QByteArray("ceci n'est pas une grille\n") << QString();
    QTest::newRow("empty file") << QByteArray() << QString();
    QTest::newRow("a Cases record missing") << QByteArray() << QStringLiteral("DELETE FROM Cases WHERE rowid = (SELECT max(rowid) FROM Cases)");
    QTest::newRow("size out of range") << QByteArray() << QStringLiteral("UPDATE Parametres SET \"N ligne\" = '40'");
    QTest::newRow("a table missing") << QByteArray() << QStringLiteral("DROP TABLE DefV");
}

// Loading must fail to bind with a non-zero code, arm neither timer, show no message and leave the
// file byte for byte as it was. After discarding, neither the grid window nor the menu is loaded.
void FileTests::notAGridIsRefusedAndNothingWritten()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, sql);
    // An empty sql selects the raw-content route. Truncate first, so the "empty file" row ends
    // with a zero-length file rather than the template's bytes.
    if (sql.isEmpty()) {
        QFile file(m_fixture.gridPath);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    } else {
        QVERIFY(test::execOn(m_fixture.gridPath, sql));
    }
    // The hash is taken after the damage, so the final comparison proves the failed load wrote
    // nothing, not that the file still matches the template.
    const QByteArray before = test::fileHash(m_fixture.gridPath);

    frmVorane *window = ui::load<frmVorane>();
    // bindStatus converts to false on failure and also carries a code; both are checked, so a
    // failure reported with code 0 does not pass.
    QVERIFY(!window->bindStatus());
    QVERIFY(window->bindStatus().code != 0);
    QVERIFY(!window->Timer1->armed());
    QVERIFY(!window->Timer2->armed());
    // discard is used instead of a close route, and the flush then removes the window. The refused
    // grid must not bring the menu back either.
    window->discard();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!ui::loaded<frmVorane>());
    QVERIFY(!ui::loaded<frmMenu>());
    QVERIFY(m_fixture.dialogs->shown.isEmpty());
    QCOMPARE(test::fileHash(m_fixture.gridPath), before);
}

void FileTests::saveAndReopen()
{
    // Cell 5 starts stored as "1" and reopens black, and cell 2 blackened with the Image4 tool is
    // stored as "1". The checks below rely on "1" being how Texte holds a black square.
    frmVorane *window = m_fixture.openGrid(7, 7, {{5, QStringLiteral("1")}});
    // A lowercase "v" is stored as "V": the save writes letters in upper case.
    window->Text2[1]->setText(QStringLiteral("v"));
    // A letter typed into a black square is not kept.
    window->Image4->click();
    // Pressing with the Image4 tool makes cell 2 black. The "x" set afterwards is neither stored
    // nor shown on reopening: the stored value stays "1" and the text reads empty.
    m_fixture.press(window, 2);
    window->Text2[2]->setText(QStringLiteral("x"));
    // A cell beyond the narrowed window is saved like the others.
    window->grid().setText(40, QStringLiteral("Q"));
    // A cell still grey from a selection is saved with its text.
    window->grid().setText(3, QStringLiteral("R"));
    // The grey mark is not part of what is saved: the reopened cell 3 keeps its "R" but is not
    // marked.
    window->grid().mark(3);
    QCOMPARE(window->Modified(), 1);
    // The spy starts just before the save, so the single signal it must hear is the save clearing
    // Modified from 1 to 0.
    QSignalSpy heard(window, &frmVorane::modifiedChanged);
    window->Image9->click();
    QCOMPARE(window->Modified(), 0);
    // Saving clears the flag through the session, and whoever reads it hears it.
    QCOMPARE(heard.count(), 1);
    QVERIFY(m_fixture.dialogs->shown.isEmpty());

    // Cases always holds 700 records whatever the 7-by-7 size. Index 700 therefore exists and
    // reads empty, and the count query returns 700.
    QCOMPARE(m_fixture.storedCell(1), QStringLiteral("V"));
    QCOMPARE(m_fixture.storedCell(2), QStringLiteral("1"));
    QCOMPARE(m_fixture.storedCell(3), QStringLiteral("R"));
    QCOMPARE(m_fixture.storedCell(5), QStringLiteral("1"));
    QCOMPARE(m_fixture.storedCell(40), QStringLiteral("Q"));
    QCOMPARE(m_fixture.storedCell(700), QString());
    QCOMPARE(test::queryOn(m_fixture.gridPath, QStringLiteral("SELECT count(*) FROM Cases")).toInt(), 700);

    // The first window is discarded and flushed before reopening, so the second window reads only
    // what the first one saved.
    window->discard();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frmVorane *again = m_fixture.openGrid();
    QVERIFY(again != nullptr);
    QCOMPARE(again->Text2[1]->text(), QStringLiteral("V"));
    QVERIFY(again->grid().cell(2).isBlack());
    QCOMPARE(again->Text2[2]->text(), QString());
    QCOMPARE(again->Text2[3]->text(), QStringLiteral("R"));
    QVERIFY(!again->grid().cell(3).isMarked());
    QVERIFY(again->grid().cell(5).isBlack());
    QCOMPARE(again->Text2[40]->text(), QStringLiteral("Q"));
}

// After a save, both tool images read border 0 and the save image reads 1. Once 300 ms pass on the
// manual clock, the save image is back to 0. Pressing cell 9 still blackens it, so the black tool
// stays chosen although its border was cleared.
void FileTests::saveKeepsTheToolAndHighlightsBriefly()
{
    frmVorane *window = m_fixture.openGrid();
    window->Image4->click();
    window->Image7->setBorderStyle(1);
    window->Image9->click();
    QCOMPARE(window->Image4->borderStyle(), 0);
    QCOMPARE(window->Image7->borderStyle(), 0);
    QCOMPARE(window->Image9->borderStyle(), 1);
    // The save highlight is a one-shot on the manual clock; advancing 300 ms is enough for it to
    // fire and clear the border.
    ui::OneShot::advance(300);
    QCOMPARE(window->Image9->borderStyle(), 0);
    m_fixture.press(window, 9);
    QVERIFY(window->grid().cell(9).isBlack());
}

// Six rows: each close route with each answer. The window stays only on Cancel, and the cell is
// written only on Yes.
void FileTests::closeQuestion_data()
{
    QTest::addColumn<Trigger>("trigger");
    QTest::addColumn<ui::Answer>("answer");
    QTest::addColumn<bool>("stays");
    QTest::addColumn<bool>("written");
    QTest::newRow("quit, yes") << Trigger::QuitImage << ui::Answer::Yes << false << true;
    QTest::newRow("quit, no") << Trigger::QuitImage << ui::Answer::No << false << false;
    QTest::newRow("quit, cancel") << Trigger::QuitImage << ui::Answer::Cancel << true << false;
    QTest::newRow("close box, yes") << Trigger::CloseBox << ui::Answer::Yes << false << true;
    QTest::newRow("close box, no") << Trigger::CloseBox << ui::Answer::No << false << false;
    QTest::newRow("close box, cancel") << Trigger::CloseBox << ui::Answer::Cancel << true << false;
}

// Whatever the route, exactly one Yes/No/Cancel question titled ATTENTION is asked. Yes stores "M"
// and closes, No closes without writing, and Cancel keeps the window visible with Modified still
// 1.
void FileTests::closeQuestion()
{
    QFETCH(Trigger, trigger);
    QFETCH(ui::Answer, answer);
    QFETCH(bool, stays);
    QFETCH(bool, written);
    frmVorane *window = m_fixture.openGrid();
    m_fixture.press(window, 1);
    window->Text2[1]->setText(QStringLiteral("m"));
    // The answer list holds exactly the one answer the close question consumes.
    m_fixture.dialogs->answers = {answer};
    QSignalSpy heard(window, &frmVorane::modifiedChanged);

    requestClose(window, trigger);
    // Closing clears the flag through the session; staying open leaves it set.
    QCOMPARE(heard.count(), stays ? 0 : 1);
    // The close question comes before any save, so a Yes row shows no other message: one dialog in
    // every row.
    QCOMPARE(m_fixture.dialogs->shown.size(), 1);
    QCOMPARE(m_fixture.dialogs->shown[0].text, QStringLiteral("Enregistrer avant de fermer ?"));
    QCOMPARE(m_fixture.dialogs->shown[0].title, QStringLiteral("ATTENTION"));
    QCOMPARE(m_fixture.dialogs->shown[0].buttons, ui::Buttons::YesNoCancel);
    QCOMPARE(m_fixture.storedCell(1), written ? QStringLiteral("M") : QString());
    // Exactly one of the grid window and the menu is loaded afterwards: closing always returns to
    // the menu.
    QCOMPARE(ui::loaded<frmVorane>() != nullptr, stays);
    QCOMPARE(ui::loaded<frmMenu>() != nullptr, !stays);
    if (stays) {
        QVERIFY(window->isVisible());
        QCOMPARE(window->Modified(), 1);
    }
}

void FileTests::closeWithoutChangesAsksNothing_data()
{
    QTest::addColumn<Trigger>("trigger");
    QTest::newRow("quit") << Trigger::QuitImage;
    QTest::newRow("close box") << Trigger::CloseBox;
}

// With Modified still 0, neither route asks anything, and the menu comes back.
void FileTests::closeWithoutChangesAsksNothing()
{
    QFETCH(Trigger, trigger);
    frmVorane *window = m_fixture.openGrid();
    requestClose(window, trigger);
    QVERIFY(m_fixture.dialogs->shown.isEmpty());
    QVERIFY(!ui::loaded<frmVorane>());
    QVERIFY(ui::loaded<frmMenu>());
}

void FileTests::typingCountsAsAChange()
{
    // A cell reached by the keyboard and typed into, no cell pressed: the change is not lost.
    frmVorane *window = m_fixture.openGrid();
    // Real key events are sent here, not setText as elsewhere. Tab from cmdFocus must land on
    // Text2[1], and a keystroke alone must set Modified to 1. A quit answered Yes then stores "Z".
    window->cmdFocus->setFocus();
    QTest::keyClick(window->cmdFocus, Qt::Key_Tab);
    QCOMPARE(window->focusWidget(), window->Text2[1]);
    QTest::keyClicks(window->Text2[1], QStringLiteral("z"));
    QCOMPARE(window->Modified(), 1);
    m_fixture.dialogs->answers = {ui::Answer::Yes};
    window->Image10->click();
    QCOMPARE(m_fixture.dialogs->shown.size(), 1);
    QCOMPARE(m_fixture.storedCell(1), QStringLiteral("Z"));
}

// Five ways the file can fail at save time. Each is paired with the FileProblem whose reasonText
// must end the error message.
void FileTests::failedSaveSaysSoAndKeepsTheGrid_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<FileProblem>("reason");
    QTest::newRow("file removed") << "removed" << FileProblem::Gone;
    QTest::newRow("file replaced by another") << "replaced" << FileProblem::Replaced;
    QTest::newRow("file made read-only") << "readonly" << FileProblem::ReadOnly;
    QTest::newRow("another program holds the file") << "locked" << FileProblem::InUse;
    QTest::newRow("write refused midway") << "refused" << FileProblem::Other;
}

void FileTests::failedSaveSaysSoAndKeepsTheGrid()
{
    QFETCH(QString, fault);
    QFETCH(FileProblem, reason);
    // The default busy timeout is lowered to 50 ms only around openGrid, then restored. Only
    // connections made while the window opens can take the short value, so the "locked" save gives
    // up quickly.
    Connection::setDefaultBusyTimeout(50);
    // Cell 600 starts as "K" and is cleared, so the save has changes at records 1 and 600, both
    // before the record at offset 650 where the "refused" trigger aborts.
    frmVorane *window = m_fixture.openGrid(7, 7, {{600, QStringLiteral("K")}});
    Connection::setDefaultBusyTimeout(Connection::BusyTimeoutMs);
    m_fixture.press(window, 1);
    window->Text2[1]->setText(QStringLiteral("a"));
    window->grid().setText(600, QString());
    // Only the "locked" row makes this a valid connection. Elsewhere isValid stays false and the
    // release block at the end is skipped.
    QSqlDatabase holder;
    // The branches in order: removed deletes the file, replaced swaps in another template grid
    // under the same path, locked holds a SQLite EXCLUSIVE transaction that blocks other writers,
    // readonly leaves only read permissions, and refused adds a trigger that aborts partway
    // through the update.
    if (fault == QLatin1String("removed")) {
        QVERIFY(QFile::remove(m_fixture.gridPath));
    } else if (fault == QLatin1String("replaced")) {
        const QString other = test::makeGrid(*m_fixture.dir, QStringLiteral("autre.mdb"));
        QVERIFY(QFile::remove(m_fixture.gridPath) && QFile::rename(other, m_fixture.gridPath));
    } else if (fault == QLatin1String("locked")) {
        holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        holder.setDatabaseName(m_fixture.gridPath);
        QVERIFY(holder.open() && QSqlQuery(holder).exec(QStringLiteral("BEGIN EXCLUSIVE")));
    } else if (fault == QLatin1String("readonly"))
        QVERIFY(QFile::setPermissions(m_fixture.gridPath, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    else
        QVERIFY(test::execOn(m_fixture.gridPath, QStringLiteral(
            "CREATE TRIGGER full BEFORE UPDATE ON Cases WHEN old.rowid = (SELECT rowid FROM Cases ORDER BY rowid LIMIT 1 OFFSET 650) "
            "BEGIN SELECT RAISE(ABORT, 'disque plein'); END")));

    // The save shows one ERREUR message naming the path and saying the grid was not saved. It ends
    // with a newline and the reason text, and for InUse with one further line asking the user to
    // save again.
    window->Image9->click();
    QCOMPARE(m_fixture.dialogs->shown.size(), 1);
    QCOMPARE(m_fixture.dialogs->shown[0].title, QStringLiteral("ERREUR"));
    QVERIFY(m_fixture.dialogs->shown[0].text.contains(m_fixture.gridPath));
    QVERIFY(m_fixture.dialogs->shown[0].text.contains(QStringLiteral("n'a pas été enregistrée")));
    // A file another program holds is given up on within a frame, and the user told to save again.
    const QString retry = reason == FileProblem::InUse
        ? QStringLiteral("\nLes cases restent dans la fenêtre : enregistrez de nouveau quand l'autre programme aura libéré le fichier.")
        : QString();
    // endsWith pins the reason to the end of the message, and the whole text is printed if the
    // check fails.
    QVERIFY2(m_fixture.dialogs->shown[0].text.endsWith(QLatin1Char('\n') + fileproblems::reasonText(reason) + retry), qPrintable(m_fixture.dialogs->shown[0].text));
    // After an InUse failure the window's connection carries WindowLockWaitMs, not the 50 ms it
    // was opened with.
    if (reason == FileProblem::InUse)
        QCOMPARE(window->Data2->connection()->busyTimeout(), Connection::WindowLockWaitMs);
    // Modified stays 1 in every row: a failed save keeps the cells as unsaved changes.
    QCOMPARE(window->Modified(), 1);
    // Only in these two rows is the file still at its path, readable and not blocked. A partial
    // write would show there as "A" in cell 1 or an empty cell 600.
    if (fault == QLatin1String("readonly") || fault == QLatin1String("refused")) {
        // One transaction: not even the records before the failing one changed.
        QCOMPARE(m_fixture.storedCell(1), QString());
        QCOMPARE(m_fixture.storedCell(600), QStringLiteral("K"));
    }

    // Quit answered "Oui" whose save fails keeps the window open, still changed.
    m_fixture.dialogs->shown.clear();
    // shown was cleared, so entry 0 is the close question and entry 1 the save error. The quit
    // stays refused: no menu, window loaded, Modified 1.
    m_fixture.dialogs->answers = {ui::Answer::Yes};
    requestClose(window, Trigger::QuitImage);
    QCOMPARE(m_fixture.dialogs->shown.size(), 2);
    QCOMPARE(m_fixture.dialogs->shown[1].title, QStringLiteral("ERREUR"));
    QVERIFY(ui::loaded<frmVorane>());
    QVERIFY(!ui::loaded<frmMenu>());
    QCOMPARE(window->Modified(), 1);
    // And so does the close box.
    m_fixture.dialogs->answers = {ui::Answer::Yes};
    // The close box route is answered Yes as well, and its failed save must also keep the window.
    requestClose(window, Trigger::CloseBox);
    QVERIFY(ui::loaded<frmVorane>());
    QCOMPARE(window->Modified(), 1);
    // The holder connection is released by rolling back, closing it and dropping this last
    // QSqlDatabase copy before removeDatabase, as Qt requires. A plain save then writes "A" and
    // clears cell 600 with no message, and Modified returns to 0.
    if (holder.isValid()) {
        QSqlQuery(holder).exec(QStringLiteral("ROLLBACK"));
        holder.close();
        holder = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
        // Once the other program has let the file go, saving again writes the cells kept.
        m_fixture.dialogs->shown.clear();
        window->Image9->click();
        QVERIFY(m_fixture.dialogs->shown.isEmpty());
        QCOMPARE(window->Modified(), 0);
        QCOMPARE(m_fixture.storedCell(1), QStringLiteral("A"));
        QCOMPARE(m_fixture.storedCell(600), QString());
    }
}

// Closing a grid the user did not change, or whose changes the user turned down, writes
// nothing and says nothing, even when its file cannot be written.
void FileTests::closeUnchangedWritesNothing_data()
{
    // Three rows: unchanged with each close route, and a changed grid whose close question is
    // answered No.
    QTest::addColumn<Trigger>("trigger");
    QTest::addColumn<bool>("changed");
    QTest::newRow("unchanged, quit image") << Trigger::QuitImage << false;
    QTest::newRow("unchanged, close box") << Trigger::CloseBox << false;
    QTest::newRow("changed, answered Non") << Trigger::QuitImage << true;
}

// The file is made read-only after the window opens and hashed right after. Any write at close,
// including the size write, would fail or change the hash, so a silent close with an unchanged
// hash shows nothing was attempted.
void FileTests::closeUnchangedWritesNothing()
{
    QFETCH(Trigger, trigger);
    QFETCH(bool, changed);
    frmVorane *window = m_fixture.openGrid(9, 8);
    QVERIFY(QFile::setPermissions(m_fixture.gridPath, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray before = test::fileHash(m_fixture.gridPath);
    if (changed) {
        m_fixture.press(window, 1);
        QTest::keyClicks(window->Text2[1], QStringLiteral("z"));
        m_fixture.dialogs->answers = {ui::Answer::No};
    }
    requestClose(window, trigger);
    // One dialog in the changed row (the close question) and none otherwise. No error message
    // follows, although the file cannot be written.
    QCOMPARE(m_fixture.dialogs->shown.size(), changed ? 1 : 0);
    QVERIFY(!ui::loaded<frmVorane>());
    QVERIFY(ui::loaded<frmMenu>());
    QCOMPARE(test::fileHash(m_fixture.gridPath), before);
}

// The window is loaded without openGrid's steps. setSizeLabels sets 12 rows and 9 columns, and the
// 4000 ms advance lets its timed steps apply them to globals and the window width.
void FileTests::unloadWritesTheSizeBack()
{
    m_fixture.prepareGrid(7, 7);
    frmVorane *window = ui::load<frmVorane>();
    window->setSizeLabels(QStringLiteral("12"), QStringLiteral("9"));
    ui::OneShot::advance(4000);
    QCOMPARE(globals().RowCount, 12.0f);
    QCOMPARE(globals().ColumnCount, 9.0f);
    // The expected width is ui::tw of 5550 less 90, that is ui::tw(5460).
    QCOMPARE(window->width(), ui::tw(5550 - 90));
    window->Image10->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Closing with no cell changed still writes the new size back to Parametres, as the text "12"
    // and "9".
    QCOMPARE(test::queryOn(m_fixture.gridPath, QStringLiteral("SELECT \"N ligne\" FROM Parametres")).toString(), QStringLiteral("12"));
    QCOMPARE(test::queryOn(m_fixture.gridPath, QStringLiteral("SELECT \"N colonne\" FROM Parametres")).toString(), QStringLiteral("9"));
}

// Image2 is clicked first, so round 1 prints with its border at 1. Each round scripts its own PDF
// path, and printerDialogs must count up with the round.
void FileTests::printToPdfThenRestore()
{
    frmVorane *window = m_fixture.openGrid(7, 7, {{1, QStringLiteral("V")}, {2, QStringLiteral("1")}});
    window->Image2->click();
    for (int round = 1; round <= 2; ++round) {
        const QString pdf = m_fixture.dir->filePath(QStringLiteral("page%1.pdf").arg(round));
        m_fixture.dialogs->printToPdf = pdf;
        window->Image8->click();
        QCOMPARE(m_fixture.dialogs->printerDialogs, round);
        QVERIFY(QFileInfo(pdf).size() > 0);
        QVERIFY(m_fixture.dialogs->shown.isEmpty());

        // Paper style, window hidden until the restore.
        QVERIFY(!window->isVisible());
        // While the printed style is up, the window is hidden and every tool mode is 0. Cells use
        // 7-point regular type, Label3 has a white background and Label31 button-text colour.
        // Line1, Label6, List1, Label11 and Image10 are hidden, and Timer4 is set to 1500 ms.
        QCOMPARE(window->EraseMode() + window->BlackMode() + window->SelectionState(), 0);
        QCOMPARE(window->Image2->borderStyle(), round == 1 ? 1 : 0);
        QCOMPARE(window->Text2[1]->font().pointSizeF(), 7.0);
        QVERIFY(!window->Text2[1]->font().bold());
        QCOMPARE(window->Label3[0]->palette().color(QPalette::Window), ui::toQColor(colours::White));
        QCOMPARE(window->Label31[0]->palette().color(QPalette::WindowText), ui::toQColor(colours::ButtonText));
        for (QWidget *w : std::initializer_list<QWidget *>{window->Line1, window->Label6, window->List1, window->Label11, window->Image10})
            QVERIFY(w->isHidden());
        QCOMPARE(window->Timer4->interval(), 1500);

        // The restore fires exactly at 1500 ms: 1499 leaves the window hidden, and one more
        // millisecond shows it with 8-point bold MS Sans Serif, a yellow Label3, a grey window and
        // all five widgets back.
        ui::OneShot::advance(1499);
        QVERIFY(!window->isVisible());
        ui::OneShot::advance(1);
        QVERIFY(window->isVisible());
        QCOMPARE(window->Text2[1]->font().pointSizeF(), 8.0);
        QVERIFY(window->Text2[1]->font().bold());
        QCOMPARE(window->Text2[1]->font().families().value(0), QStringLiteral("MS Sans Serif"));
        QCOMPARE(window->Label3[0]->palette().color(QPalette::WindowText), ui::toQColor(colours::Yellow));
        QCOMPARE(window->palette().color(QPalette::Window), ui::toQColor(colours::Grey));
        for (QWidget *w : std::initializer_list<QWidget *>{window->Line1, window->Label6, window->List1, window->Label11, window->Image10})
            QVERIFY(!w->isHidden());
        QCOMPARE(window->Image8->borderStyle(), 0);
        QVERIFY(!window->Timer4->armed());
        // Round 2 starts with Image2's border cleared by hand, so its expected 0 shows printing
        // itself never sets that border.
        window->Image2->setBorderStyle(0);
    }
    // Printing changes nothing in the file or the grid.
    QCOMPARE(window->grid().text(1), QStringLiteral("V"));
    // After two prints, cell 1 still holds "V" and cell 2 is still black.
    QVERIFY(window->grid().cell(2).isBlack());
}

// With printToPdf left unset, the scripted printer dialog is cancelled. The other row points into
// a folder that does not exist.
void FileTests::failedOrCancelledPrintRestoresAtOnce_data()
{
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("printer dialog cancelled") << true;
    QTest::newRow("printer cannot be opened") << false;
}

// In both cases exactly one printer dialog is shown and no message. Timer4 is set to 1 ms instead
// of 1500, the black tool is turned off, and the window never hides. After 1 ms the list and
// 8-point cells are back.
void FileTests::failedOrCancelledPrintRestoresAtOnce()
{
    QFETCH(bool, cancelled);
    frmVorane *window = m_fixture.openGrid();
    window->Image4->click();
    if (!cancelled)
        m_fixture.dialogs->printToPdf = m_fixture.dir->filePath(QStringLiteral("no/such/folder/page.pdf"));
    window->Image8->click();
    QCOMPARE(m_fixture.dialogs->printerDialogs, 1);
    QVERIFY(m_fixture.dialogs->shown.isEmpty());
    QCOMPARE(window->Timer4->interval(), 1);
    QCOMPARE(window->BlackMode(), 0);
    QVERIFY(window->isVisible());
    ui::OneShot::advance(1);
    QVERIFY(window->isVisible());
    QVERIFY(!window->List1->isHidden());
    QCOMPARE(window->Text2[1]->font().pointSizeF(), 8.0);
}

// Four sizes from the smallest 7 by 7 to the largest 28 by 25.
void FileTests::printedPageIsTheGridAloneCentred_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::newRow("smallest grid") << 7 << 7;
    QTest::newRow("15 columns, the widest of the first widths") << 12 << 15;
    QTest::newRow("24 columns") << 9 << 24;
    QTest::newRow("largest grid") << 28 << 25;
}

void FileTests::printedPageIsTheGridAloneCentred()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    // Letters in the corners, a black square beside the first.
    const int last = cellindex::of(rows, columns);
    // cellindex::of gives the index of the last cell. Cell 2 stored as "1" is the black square
    // beside cell 1.
    frmVorane *window = m_fixture.openGrid(rows, columns, {{1, QStringLiteral("V")}, {2, QStringLiteral("1")},
                                                           {columns, QStringLiteral("R")}, {last, QStringLiteral("Z")}});
    const QString pdf = m_fixture.dir->filePath(QStringLiteral("grid.pdf"));
    m_fixture.dialogs->printToPdf = pdf;
    window->Image8->click();

    // Text and lines, no picture.
    QVERIFY(!test::pdfHasImage(pdf));
    // The PDF must parse with no error and hold exactly one page.
    const test::PdfPage page = test::readPdf(pdf);
    QVERIFY2(page.error.isEmpty(), qPrintable(page.error));
    QCOMPARE(page.pages, 1);

    // The letters, the column letters and the row numbers, and nothing else of the window.
    QStringList expected{QStringLiteral("V"), QStringLiteral("R"), QStringLiteral("Z")};
    // Expected words: the three letters, one column letter per column from A, and one number per
    // row. For 7 by 7 that is 3 + 7 + 7 = 17. Because both lists are sorted and compared whole,
    // the black square's "1" must not print, or "1" would appear twice.
    for (int column = 0; column < columns; ++column)
        expected << QString(QChar(u'A' + column));
    for (int row = 1; row <= rows; ++row)
        expected << QString::number(row);
    QStringList printed;
    for (const test::PdfWord &word : page.words)
        printed << word.text;
    expected.sort();
    printed.sort();
    QCOMPARE(printed, expected);
    // Nothing in the border a printer cannot print (a word's box reaches a little above
    // its line, to the font's tallest letter).
    const double margin = ui::PaperMargin * 72 / 25.4 - 1;
    for (const test::PdfWord &word : page.words)
        QVERIFY2(QRectF(QPointF(), page.size).marginsRemoved(QMarginsF(margin, margin, margin, margin)).contains(word.box), qPrintable(word.text));

    // The row numbers stand centred beside the grid's left edge, the column letters above
    // its top edge, and the last row and column are as far inside its other edges: the
    // middle of their centres is the middle of the grid with its labels.
    double left = page.size.width(), right = 0, top = page.size.height(), bottom = 0;
    // The extremes of the word-box centres bound the grid with its labels. Their midpoint must lie
    // within 1 pt of the page centre, both across and down.
    for (const test::PdfWord &word : page.words) {
        left = std::min(left, word.box.center().x());
        right = std::max(right, word.box.center().x());
        top = std::min(top, word.box.center().y());
        bottom = std::max(bottom, word.box.center().y());
    }
    const double tolerance = 1.0; // points
    QVERIFY2(std::abs((left + right) / 2 - page.size.width() / 2) < tolerance,
             qPrintable(QStringLiteral("grid from %1 to %2 pt on a page %3 pt wide").arg(left).arg(right).arg(page.size.width())));
    QVERIFY2(std::abs((top + bottom) / 2 - page.size.height() / 2) < tolerance,
             qPrintable(QStringLiteral("grid from %1 to %2 pt on a page %3 pt high").arg(top).arg(bottom).arg(page.size.height())));
}

// The window is activated first so focus is real. A run over cells 1 to 3 plus a click on the
// first result puts "B" in cell 2 and leaves focus in List1. After the print, no GridCell has
// focus and none of the cellindex::Count cells has selected text.
void FileTests::printedGridShowsNoFocusOrSelection()
{
    frmVorane *window = m_fixture.openGrid(7, 7, {{1, QStringLiteral("A")}});
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // A word placed from the result list, which keeps the focus.
    m_fixture.traceRun(window, {1, 2, 3});
    const QRect word = window->List1->visualRect(window->List1->model()->index(0, 0));
    QTest::mouseClick(window->List1->viewport(), Qt::LeftButton, {}, word.center());
    QCOMPARE(window->grid().text(2), QStringLiteral("B"));
    QCOMPARE(window->focusWidget(), window->List1);

    const QString pdf = m_fixture.dir->filePath(QStringLiteral("grid.pdf"));
    m_fixture.dialogs->printToPdf = pdf;
    window->Image8->click();
    QVERIFY(!qobject_cast<GridCell *>(window->focusWidget()));
    for (int i = 1; i <= cellindex::Count; ++i)
        QVERIFY2(!window->Text2[i]->hasSelectedText(), qPrintable(QString::number(i)));

    // The paper style has only white, greys and black: no highlight, focus or hover colour.
    const QImage picture = test::renderPdf(pdf, 100);
    // The rendered page must contain no coloured pixel. A grey has equal channels and spread 0;
    // for example (200, 200, 230) spreads 30 and passes, while (255, 255, 0) spreads 255 and
    // fails.
    QVERIFY(!picture.isNull());
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            const int spread = std::max({pixel.red(), pixel.green(), pixel.blue()}) - std::min({pixel.red(), pixel.green(), pixel.blue()});
            QVERIFY2(spread < 40, qPrintable(QStringLiteral("coloured pixel %1 at %2, %3").arg(pixel.name()).arg(x).arg(y)));
        }
}

// With the Image3 tool, pressing cell 1 and dragging over 2 and 3 sets SelectionState to 2 and
// marks cell 3. Printing must end that trace at once.
void FileTests::printEndsATraceUnderWay()
{
    frmVorane *window = m_fixture.openGrid(7, 7, {{1, QStringLiteral("A")}});
    window->Image3->click();
    QTest::mousePress(window->Text2[1], Qt::LeftButton);
    m_fixture.dragOver(window, 1, 2);
    m_fixture.dragOver(window, 1, 3);
    QCOMPARE(window->SelectionState(), 2);
    QVERIFY(window->grid().cell(3).isMarked());

    m_fixture.dialogs->printToPdf = m_fixture.dir->filePath(QStringLiteral("trace.pdf"));
    window->Image8->click();
    // The trace ends with the print, and its grey neither reaches the paper nor stays.
    QCOMPARE(window->SelectionState(), 0);
    // No cell of the run keeps its mark or SelectedColour, and after the 1500 ms restore cell 2
    // still has no highlight and cell 1 still reads "A".
    for (int i : {1, 2, 3}) {
        QVERIFY(!window->grid().cell(i).isMarked());
        QVERIFY(window->Text2[i]->backColour() != colours::SelectedColour);
    }
    ui::OneShot::advance(1500);
    QVERIFY(window->isVisible());
    QVERIFY(window->Text2[2]->backColour() != colours::SelectedColour);
    QCOMPARE(window->grid().text(1), QStringLiteral("A"));
}

// Yes opens the grid read-only; No and Cancel both leave it closed.
void FileTests::gridOpenInAnotherVorane_data()
{
    QTest::addColumn<ui::Answer>("answer");
    QTest::addColumn<bool>("opened");
    QTest::newRow("read-only") << ui::Answer::Yes << true;
    QTest::newRow("not at all") << ui::Answer::No << false;
    QTest::newRow("cancelled: not at all") << ui::Answer::Cancel << false;
}

void FileTests::gridOpenInAnotherVorane()
{
    QFETCH(ui::Answer, answer);
    QFETCH(bool, opened);
    m_fixture.prepareGrid(7, 7, {{1, QStringLiteral("A")}});
    // Another Vorane has the grid open: its lock is held (here by this test).
    QLockFile other(gridlock::lockFileOf(m_fixture.gridPath));
    // tryLock(0) takes the lock at once or fails; it stays held until the test ends, so the grid
    // counts as open elsewhere throughout.
    QVERIFY(other.tryLock(0));
    const QByteArray before = test::fileHash(m_fixture.gridPath);

    // The menu takes the scripted file name and answer. One Yes/No/Cancel ATTENTION question names
    // the path and says "lecture seule".
    frmMenu *menu = ui::show<frmMenu>();
    m_fixture.dialogs->fileNames.push_back(m_fixture.gridPath);
    m_fixture.dialogs->answers.push_back(answer);
    menu->openGrid();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(m_fixture.dialogs->shown.size(), 1);
    QCOMPARE(m_fixture.dialogs->shown[0].title, QStringLiteral("ATTENTION"));
    QCOMPARE(m_fixture.dialogs->shown[0].buttons, ui::Buttons::YesNoCancel);
    QVERIFY(m_fixture.dialogs->shown[0].text.contains(m_fixture.gridPath));
    QVERIFY(m_fixture.dialogs->shown[0].text.contains(QStringLiteral("lecture seule")));
    if (!opened) {
        // Nothing more is said, the menu stays, the file is untouched.
        QVERIFY(!ui::loaded<frmVorane>());
        QVERIFY(ui::loaded<frmMenu>());
        QCOMPARE(test::fileHash(m_fixture.gridPath), before);
        return;
    }

    frmVorane *window = ui::loaded<frmVorane>();
    QVERIFY(window && window->readOnly());
    // The 4000 ms advance lets the window's timed load steps finish, including the title ending in
    // "(lecture seule)".
    ui::OneShot::advance(4000);
    QVERIFY(window->windowTitle().endsWith(QStringLiteral("(lecture seule)")));
    QCOMPARE(window->grid().text(1), QStringLiteral("A"));
    // Saving says why nothing is written.
    m_fixture.press(window, 2);
    // Saving a change in read-only mode shows an ERREUR mentioning "lecture seule" and leaves
    // Modified at 1.
    window->grid().setText(2, QStringLiteral("B"));
    window->Image9->click();
    QCOMPARE(m_fixture.dialogs->shown.size(), 2);
    QCOMPARE(m_fixture.dialogs->shown[1].title, QStringLiteral("ERREUR"));
    QVERIFY(m_fixture.dialogs->shown[1].text.contains(QStringLiteral("lecture seule")));
    QCOMPARE(window->Modified(), 1);
    // Every connection this program opens to the grid reads only: the definitions' too.
    {
        // A fresh Connection opened on the grid within this process must refuse an UPDATE on DefH.
        // It closes at the end of the block, before the window closes.
        Connection definitions;
        QVERIFY(definitions.open(m_fixture.gridPath));
        QSqlQuery write(definitions.db());
        QVERIFY(!write.exec(QStringLiteral("UPDATE DefH SET %1 = 'x'").arg(schema::quoted(schema::DefHField))));
    }
    // Closing without saving writes nothing either, the size included; the grid is let go.
    m_fixture.dialogs->answers.push_back(ui::Answer::No);
    // The close question is answered No. The hash is unchanged, so not even the size was written,
    // and readOnlyHere is false once the window is gone.
    window->Image10->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(test::fileHash(m_fixture.gridPath), before);
    QVERIFY(!gridlock::readOnlyHere(m_fixture.gridPath));
}

void FileTests::lockOfAProgramGoneDoesNotBlock()
{
    // The lock of a Vorane that ended without letting the grid go: a process that is gone.
    const QString lockPath = gridlock::lockFileOf(m_fixture.gridPath);
    // A lock file is built whose owner is a finished process. QLockFile writes its real content,
    // which is read back; the lock is released when mine leaves scope.
    QByteArray content;
    {
        QLockFile mine(lockPath);
        QVERIFY(mine.tryLock(0));
        QFile file(lockPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        content = file.readAll();
    }
    // The process runs true and is waited on to the end, so its pid belongs to no running process
    // once the lock is rewritten.
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    QVERIFY(gone.waitForStarted());
    const qint64 pid = gone.processId();
    QVERIFY(gone.waitForFinished());
    // The first line is replaced by the dead pid and the rest is kept from the first newline on:
    // "1234\nrest" with pid 5678 becomes "5678\nrest".
    content = QByteArray::number(pid) + content.mid(content.indexOf('\n'));
    {
        QFile file(lockPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // A lock whose process has ended does not count as held elsewhere.
    QVERIFY(!gridlock::heldElsewhere(m_fixture.gridPath));

    // The grid opens writable with no message. While the window is open, heldElsewhere reports the
    // grid held, and after it closes the grid is free again.
    frmVorane *window = m_fixture.openGrid();
    QVERIFY(window->bindStatus());
    QVERIFY(!window->readOnly());
    QVERIFY(m_fixture.dialogs->shown.isEmpty());
    // The grid is held while the window is open, and let go as it closes.
    QVERIFY(gridlock::heldElsewhere(m_fixture.gridPath));
    window->Image10->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!gridlock::heldElsewhere(m_fixture.gridPath));
    // Opened again at once, it is not found held.
    frmVorane *again = m_fixture.openGrid();
    // A second open straight after the close again binds writable and silent, so the lock left at
    // close does not block it.
    QVERIFY(again->bindStatus());
    QVERIFY(!again->readOnly());
    QVERIFY(m_fixture.dialogs->shown.isEmpty());
}

// With the grid locked elsewhere, choosing it as a new grid shows one message mentioning "autre
// Vorane". The file keeps its hash and the menu stays.
void FileTests::newGridNeverReplacesAGridOpenElsewhere()
{
    m_fixture.prepareGrid(9, 9, {{1, QStringLiteral("A")}});
    QLockFile other(gridlock::lockFileOf(m_fixture.gridPath));
    QVERIFY(other.tryLock(0));
    const QByteArray before = test::fileHash(m_fixture.gridPath);
    frmMenu *menu = ui::show<frmMenu>();
    m_fixture.dialogs->fileNames.push_back(m_fixture.gridPath);
    menu->newGrid();
    QCOMPARE(m_fixture.dialogs->shown.size(), 1);
    QVERIFY(m_fixture.dialogs->shown[0].text.contains(QStringLiteral("autre Vorane")));
    QCOMPARE(test::fileHash(m_fixture.gridPath), before);
    QVERIFY(ui::loaded<frmMenu>());
}

// Three answers to the replace question when cells were saved elsewhere. In the last row only DefH
// and Parametres change outside, so nothing is asked and the Ok answer goes unused.
void FileTests::saveOverCellsSavedElsewhere_data()
{
    QTest::addColumn<bool>("cellsSavedElsewhere");
    QTest::addColumn<ui::Answer>("answer");
    QTest::addColumn<bool>("written");
    QTest::newRow("cells saved elsewhere, replaced") << true << ui::Answer::Yes << true;
    QTest::newRow("cells saved elsewhere, kept") << true << ui::Answer::No << false;
    QTest::newRow("cells saved elsewhere, cancelled") << true << ui::Answer::Cancel << false;
    // What this program itself writes beside the cells: definitions and the size.
    QTest::newRow("definitions and size written meanwhile: nothing asked") << false << ui::Answer::Ok << true;
}

// The outside write puts "Z" in the third Cases record in rowid order, which storedCell(3) reads
// back. The window meanwhile has "B" in cell 2 and an empty cell 3.
void FileTests::saveOverCellsSavedElsewhere()
{
    QFETCH(bool, cellsSavedElsewhere);
    QFETCH(ui::Answer, answer);
    QFETCH(bool, written);
    frmVorane *window = m_fixture.openGrid(7, 7, {{1, QStringLiteral("A")}});
    m_fixture.press(window, 2);
    window->grid().setText(2, QStringLiteral("B"));
    if (cellsSavedElsewhere) {
        QVERIFY(test::execOn(m_fixture.gridPath, QStringLiteral("UPDATE Cases SET Texte = 'Z' WHERE rowid = (SELECT rowid FROM Cases ORDER BY rowid LIMIT 1 OFFSET 2)")));
    } else {
        QVERIFY(test::execOn(m_fixture.gridPath, QStringLiteral("UPDATE DefH SET %1 = 'Rivière'").arg(schema::quoted(schema::DefHField))));
        QVERIFY(test::execOn(m_fixture.gridPath, QStringLiteral("UPDATE Parametres SET \"N ligne\" = '7'")));
    }
    m_fixture.dialogs->answers.push_back(answer);
    window->Image9->click();
    QCOMPARE(m_fixture.dialogs->shown.size(), cellsSavedElsewhere ? 1 : 0);
    if (cellsSavedElsewhere) {
        QCOMPARE(m_fixture.dialogs->shown[0].title, QStringLiteral("ATTENTION"));
        QVERIFY(m_fixture.dialogs->shown[0].text.contains(m_fixture.gridPath));
        QVERIFY(m_fixture.dialogs->shown[0].text.contains(QStringLiteral("autre programme")));
    }
    // Yes writes the window's cells, so cell 2 becomes "B" and cell 3 goes back to empty. No and
    // Cancel write nothing, keeping "Z" and Modified at 1.
    QCOMPARE(m_fixture.storedCell(2), written ? QStringLiteral("B") : QString());
    QCOMPARE(m_fixture.storedCell(3), cellsSavedElsewhere && !written ? QStringLiteral("Z") : QString());
    QCOMPARE(window->Modified(), written ? 0 : 1);
    // The next save asks again only if the file still holds cells this window has not seen.
    window->Image9->click();
    // On the second save the Yes row shows no new question and keeps its count at 1. The No and
    // Cancel rows ask again, reaching 2. The last row stays at 0.
    QCOMPARE(m_fixture.dialogs->shown.size(), written || !cellsSavedElsewhere ? (cellsSavedElsewhere ? 1 : 0) : 2);
}

// Two answers are scripted: Yes to the close question, then No to replacing the cells saved
// elsewhere. That second refusal keeps the window loaded with Modified 1, nothing written and "Z"
// kept.
void FileTests::closeKeepsTheWindowWhenCellsSavedElsewhereAreKept()
{
    frmVorane *window = m_fixture.openGrid(7, 7, {{1, QStringLiteral("A")}});
    m_fixture.press(window, 2);
    window->grid().setText(2, QStringLiteral("B"));
    QVERIFY(test::execOn(m_fixture.gridPath, QStringLiteral("UPDATE Cases SET Texte = 'Z' WHERE rowid = (SELECT rowid FROM Cases ORDER BY rowid LIMIT 1 OFFSET 2)")));
    // Save before closing: yes; replace the cells saved elsewhere: no. The grid stays open.
    m_fixture.dialogs->answers = {ui::Answer::Yes, ui::Answer::No};
    window->Image10->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(m_fixture.dialogs->shown.size(), 2);
    QVERIFY(m_fixture.dialogs->shown[1].text.contains(QStringLiteral("autre programme")));
    QCOMPARE(ui::loaded<frmVorane>(), window);
    QCOMPARE(window->Modified(), 1);
    QCOMPARE(m_fixture.storedCell(2), QString());
    QCOMPARE(m_fixture.storedCell(3), QStringLiteral("Z"));
}

namespace {

// row is 1-based: OFFSET row − 1 picks the row'th DefH record in rowid order, and the column name
// comes through schema::quoted.
QString storedDefinition(const QString &path, int row)
{
    return test::queryOn(path, QStringLiteral("SELECT %1 FROM DefH ORDER BY rowid LIMIT 1 OFFSET ?").arg(schema::quoted(schema::DefHField)),
                         {row - 1})
        .toString();
}

int definitionCount(const QString &path)
{
    return test::queryOn(path, QStringLiteral("SELECT count(*) FROM DefH")).toInt();
}

// Moves the current index to column 1 of another row, leaving the row being edited. The checks
// after each call expect the left row's definition already stored.
void leaveTo(DefinitionsGrid *grid, int row)
{
    grid->setCurrentIndex(grid->model()->index(row, 1));
}

} // namespace

// The definitions window stays open when its grid closes, and from then on never writes
// into that grid once another grid window has opened: it shows the new grid's definitions.
void FileTests::definitionsFollowTheGridWindow()
{
    // The second grid is set to 10 rows by 8 columns, so its definition count can be told apart
    // from the first grid's 7.
    const QString first = m_fixture.gridPath;
    const QString second = test::makeGrid(*m_fixture.dir, QStringLiteral("mars.mdb"));
    QVERIFY(test::execOn(second, QStringLiteral("UPDATE Parametres SET \"N ligne\" = '10', \"N colonne\" = '8'")));
    frmVorane *window = m_fixture.openGrid(7, 7);
    window->Image5->click();
    frmDef *definitions = ui::loaded<frmDef>();
    QVERIFY(definitions);
    ui::OneShot::advance(200);
    QCOMPARE(definitions->gridName->text(), QStringLiteral("Grille : grille.mdb"));
    QVERIFY(test::typeDefinition(definitions->DBGrid1, 1, QStringLiteral("Pour la première")));

    // Closing the grid writes what was being typed into it; the window stays.
    window->Image10->click();
    // Closing the grid stores the definition typed in view row 1 as record 2. The template's 28
    // definitions now number 7, one per row of the 7-row grid.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!ui::loaded<frmVorane>());
    QCOMPARE(ui::loaded<frmDef>(), definitions);
    QCOMPARE(storedDefinition(first, 2), QStringLiteral("Pour la première"));
    QCOMPARE(definitionCount(first), 7);
    // From here on, the first grid's hash must not change: every later write must go to the second
    // grid.
    const QByteArray firstAfterClosing = test::fileHash(first);

    // Another grid from the menu: the window now shows, and writes, that grid's definitions.
    m_fixture.dialogs->fileNames.push_back(second);
    // The menu opens the second grid from the scripted name. The definitions window already open
    // switches its gridFile, title and name label to mars.mdb.
    ui::loaded<frmMenu>()->openGrid();
    ui::OneShot::advance(4000);
    QVERIFY(ui::loaded<frmVorane>());
    QCOMPARE(definitions->gridFile(), second);
    QCOMPARE(definitions->windowTitle(), QStringLiteral("Définitions"));
    QCOMPARE(definitions->gridName->text(), QStringLiteral("Grille : mars.mdb"));
    ui::OneShot::advance(200);
    // After 200 ms the second grid holds 10 definitions, one per row. Typing in view row 8 and
    // leaving to row 0 stores record 9.
    QCOMPARE(definitionCount(second), 10);
    QVERIFY(test::typeDefinition(definitions->DBGrid1, 8, QStringLiteral("Pour la seconde")));
    leaveTo(definitions->DBGrid1, 0);
    QCOMPARE(storedDefinition(second, 9), QStringLiteral("Pour la seconde"));
    QCOMPARE(test::fileHash(first), firstAfterClosing);
    QVERIFY(m_fixture.dialogs->shown.isEmpty());
}

// A grid opened read-only because another Vorane has it: its definitions window says
// nothing until a definition is typed, then says once that it cannot be written.
void FileTests::definitionsOfAGridOpenReadOnlySayNothingUntilTyped()
{
    m_fixture.prepareGrid(7, 7); // the template's 28 row definitions, more than the grid has
    // The lock held here makes the menu ask the read-only question, which the scripted Yes
    // accepts.
    QLockFile other(gridlock::lockFileOf(m_fixture.gridPath));
    QVERIFY(other.tryLock(0));
    const QByteArray before = test::fileHash(m_fixture.gridPath);
    m_fixture.dialogs->fileNames.push_back(m_fixture.gridPath);
    m_fixture.dialogs->answers.push_back(ui::Answer::Yes);
    ui::show<frmMenu>()->openGrid();
    ui::OneShot::advance(4000);
    frmVorane *window = ui::loaded<frmVorane>();
    QVERIFY(window && window->readOnly());
    QCOMPARE(m_fixture.dialogs->shown.size(), 1); // open read-only?

    window->Image5->click();
    frmDef *definitions = ui::loaded<frmDef>();
    ui::OneShot::advance(200); // the first trim cannot delete anything: nothing is said
    QCOMPARE(m_fixture.dialogs->shown.size(), 1);

    // The first typed definition, once left, brings one ERREUR saying the grid is read-only
    // because another Vorane has it. The second brings no further message, and the file hash never
    // changes.
    QVERIFY(test::typeDefinition(definitions->DBGrid1, 0, QStringLiteral("Refusée")));
    leaveTo(definitions->DBGrid1, 2);
    QCOMPARE(m_fixture.dialogs->shown.size(), 2);
    QCOMPARE(m_fixture.dialogs->shown[1].title, QStringLiteral("ERREUR"));
    QVERIFY2(m_fixture.dialogs->shown[1].text.contains(QStringLiteral("lecture seule : un autre Vorane")),
             qPrintable(m_fixture.dialogs->shown[1].text));
    QVERIFY(test::typeDefinition(definitions->DBGrid1, 2, QStringLiteral("Elle aussi")));
    leaveTo(definitions->DBGrid1, 4);
    QCOMPARE(m_fixture.dialogs->shown.size(), 2);
    QCOMPARE(test::fileHash(m_fixture.gridPath), before);
}

// QTEST_MAIN builds the application and runs every private slot of FileTests. The moc include
// supplies the meta-object for the Q_OBJECT class defined in this file.
QTEST_MAIN(FileTests)
#include "FileTests.moc"
