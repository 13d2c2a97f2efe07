// The grid window fixture shared by the editor tests.
#include "EditorFixture.h"

#include "core/startup/Globals.h"
#include "core/storage/Schema.h"
#include "ui/Forms.h"
#include "ui/ImageButton.h"
#include "windows/editor/GridCell.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QMouseEvent>
#include <QtTest>

namespace vorane::test {

// Test words grouped by length: only lengths 3, 4, 5, 7 and 20 have entries, so a run of 6 or of 8
// to 19 cells matches nothing, and no word is longer than 20 letters.
std::map<int, QStringList> smallDictionary()
{
    return {
        {3, {QStringLiteral("ABC"), QStringLiteral("CAB"), QStringLiteral("aXe"), QStringLiteral("SOS"), QStringLiteral("SOT"),
             QStringLiteral("EAU"), QStringLiteral("AIL")}},
        {4, {QStringLiteral("ABER"), QStringLiteral("BEAU"), QStringLiteral("CAPE"), QStringLiteral("RARE"), QStringLiteral("ROSE")}},
        {5, {QStringLiteral("ARBRE"), QStringLiteral("CARTE"), QStringLiteral("PORTE"), QStringLiteral("ROUTE"), QStringLiteral("TARTE")}},
        {7, {QStringLiteral("CHEMINS"), QStringLiteral("CHEMISE"), QStringLiteral("VORANES")}},
        {20, {QStringLiteral("ANTICONSTITUTIONNELS")}},
    };
}

void EditorFixture::setUp(bool withPointers, bool withDictionary)
{
    // Each test gets fresh scripted dialogs and its own temporary directory, which the globals
    // below point the program at.
    dialogs = std::make_unique<ScriptedDialogs>();
    dir = std::make_unique<QTemporaryDir>();
    globals().StartupDone = 1;
    globals().DataDirectory = dir->path();
    globals().LineBreak = QStringLiteral("\r\n");
    if (withDictionary)
        makeDictionary(*dir, smallDictionary());
    // The four icon files are copied from the built data directory only when asked for.
    if (withPointers)
        for (const char *name : {"iccrayon.ico", "icgomme.ico", "icgris.ico", "icnoir.ico"})
            QFile::copy(QDir(builtDataDirectory()).filePath(QLatin1String(name)), dir->filePath(QLatin1String(name)));
    gridPath = makeGrid(*dir);
    globals().GridFilePath = gridPath;
}

void EditorFixture::tearDown()
{
    // Windows are closed before the scripted dialogs and the temporary directory are released.
    closeAllWindows();
    dialogs.reset();
    dir.reset();
}

void EditorFixture::prepareGrid(int rows, int columns, const std::map<int, QString> &records)
{
    QVERIFY(execOn(gridPath, QStringLiteral("UPDATE Parametres SET \"N ligne\" = ?, \"N colonne\" = ?"),
                   {QString::number(rows), QString::number(columns)}));
    // Records are keyed by a 1-based cell index that picks the row by rowid order: index 1 gives
    // OFFSET 0, the first row; index 26 gives OFFSET 25. Only existing rows are updated; none are
    // inserted.
    for (const auto &[index, value] : records)
        QVERIFY(execOn(gridPath, QStringLiteral("UPDATE Cases SET Texte = ? WHERE rowid = (SELECT rowid FROM Cases ORDER BY rowid LIMIT 1 OFFSET ?)"),
                       {value, index - 1}));
}

frmVorane *EditorFixture::openGrid(int rows, int columns, const std::map<int, QString> &records)
{
    prepareGrid(rows, columns, records);
    // The path is set again before loading, so the window reads the grid just prepared.
    globals().GridFilePath = gridPath;
    frmVorane *window = ui::load<frmVorane>();
    // A failed bind is only warned about; the window is still returned.
    if (!window->bindStatus())
        qWarning("bind failed: %s", qPrintable(window->bindStatus().message));
    // Pending one-shot work is advanced by 4000 before the window is handed back to the test.
    ui::OneShot::advance(4000);
    return window;
}

QString EditorFixture::storedCell(int index) const
{
    // The same OFFSET index - 1 mapping as prepareGrid, so an index reads back what a record of
    // that index wrote.
    return queryOn(gridPath, QStringLiteral("SELECT Texte FROM Cases ORDER BY rowid LIMIT 1 OFFSET ?"), {index - 1}).toString();
}

void clickWord(frmVorane *window, int row)
{
    // The row's visual rectangle is in viewport coordinates, which is where the click is sent.
    const QRect rect = window->List1->visualRect(window->List1->model()->index(row, 0));
    QTest::mouseClick(window->List1->viewport(), Qt::LeftButton, {}, rect.center());
}

QPointF cellCentre(frmVorane *window, int index)
{
    GridCell *cell = window->Text2[index];
    return QPointF(cell->mapToGlobal(QPoint(cell->width() / 2, cell->height() / 2)));
}

void EditorFixture::press(frmVorane *window, int index, Qt::MouseButton button)
{
    QTest::mousePress(window->Text2[index], button);
    QTest::mouseRelease(window->Text2[index], button);
}

void EditorFixture::dragOver(frmVorane *window, int pressedIndex, int overIndex)
{
    GridCell *pressed = window->Text2[pressedIndex];
    const QPointF global = cellCentre(window, overIndex);
    // The move goes to the pressed cell, not the one under the point, with the left button held,
    // as a drag reaches the widget that took the press; the point is mapped into that cell's
    // coordinates.
    QMouseEvent move(QEvent::MouseMove, pressed->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pressed, &move);
}

void EditorFixture::traceRun(frmVorane *window, const QList<int> &sweep)
{
    window->Image3->click();
    // Messages shown before the trace are cleared, so a test sees only those the trace brings.
    dialogs->shown.clear();
    QTest::mousePress(window->Text2[sweep.first()], Qt::LeftButton);
    for (int index : sweep)
        dragOver(window, sweep.first(), index);
    QTest::mouseRelease(window->Text2[sweep.first()], Qt::LeftButton);
    // For {26, 27, 28}: press 26, move over 26, 27 and 28, release on 26, then a separate press
    // and release on 28.
    press(window, sweep.last());
}

} // namespace vorane::test
