// The menu's New and Open, the size dialog, and the globals fixed at the first menu load.
#include "core/startup/Globals.h"
#include "core/storage/Connection.h"
#include "core/storage/FileProblems.h"
#include "core/storage/Schema.h"
#include "support/TestSupport.h"
#include "ui/Forms.h"
#include "ui/ImageButton.h"
#include "ui/Messages.h"
#include "windows/editor/FrmVorane.h"
#include "windows/HandOver.h"
#include "windows/startup/FrmAtt.h"
#include "windows/startup/FrmMenu.h"
#include "windows/startup/FrmVerHor.h"
#include "windows/words/FrmDic.h"
#include "windows/words/FrmMot.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using namespace vorane;

// Drives the start-up windows through their buttons, with dialogs answered from a script and a new
// temporary data folder for each test.
class StartupTests : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void globalsAreFixedAtTheFirstLoadOnly();
    void cancelledDialogsSayNothing_data();
    void cancelledDialogsSayNothing();
    void newCopiesTheTemplateAndShowsTheSizeDialog_data();
    void newCopiesTheTemplateAndShowsTheSizeDialog();
    void newWithoutTemplateSaysE1AndKeepsTheMenu();
    void openRefusesWhatIsNotAGrid_data();
    void openRefusesWhatIsNotAGrid();
    void openShowsTheWaitWindow();
    void openOfAGridInUseSaysSo();
    void sideWindowsAreSingleInstances();
    void clickBorderGoesAfter300ms();
    void captionClickDoesWhatItsPictureDoes_data();
    void captionClickDoesWhatItsPictureDoes();
    void sizeDialogShowsTheStoredSizeAndWritesTheChoice();
    void sizeDialogCancelReturnsToTheMenu();
    void gridWindowTakesOverInOrder();

private:
    // Answers file and message dialogs from queued names and records what was shown and how many
    // file dialogs opened; it is rebuilt in init, so each test starts with no names queued.
    std::unique_ptr<test::ScriptedDialogs> m_dialogs;
    // The data folder for one test; the globals point at it, so each test's template and grid
    // files stay apart.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void StartupTests::init()
{
    m_dialogs = std::make_unique<test::ScriptedDialogs>();
    m_dir = std::make_unique<QTemporaryDir>();
    // Puts the globals in the state a finished first load leaves, but with the temporary folder as
    // the data directory.
    globals().StartupDone = 1;
    globals().DataDirectory = m_dir->path();
    globals().LineBreak = QStringLiteral("\r\n");
    globals().GridFilePath.clear();
    // New copies this template; tests that need it missing remove it from this copy.
    QFile::copy(QDir(test::builtDataDirectory()).filePath(QStringLiteral("fichmod.mod")), m_dir->filePath(QStringLiteral("fichmod.mod")));
}

void StartupTests::cleanup()
{
    // The windows are closed first, while the scripted dialogs and the folder still exist.
    test::closeAllWindows();
    m_dialogs.reset();
    m_dir.reset();
}

void StartupTests::globalsAreFixedAtTheFirstLoadOnly()
{
    Globals fresh;
    // The second call, with another folder, must change nothing: the first call fixes the
    // directory, the start-up flag and the CRLF line break.
    fresh.firstLoad(QStringLiteral("/first"));
    fresh.firstLoad(QStringLiteral("/second"));
    QCOMPARE(fresh.StartupDone, qint16(1));
    QCOMPARE(fresh.DataDirectory, QStringLiteral("/first"));
    QCOMPARE(fresh.LineBreak, QStringLiteral("\r\n"));
    QCOMPARE(fresh.dataFile(QStringLiteral("fichmod.mod")), QStringLiteral("/first/fichmod.mod"));
}

void StartupTests::cancelledDialogsSayNothing_data()
{
    QTest::addColumn<int>("image");
    // Image 1 is New and Image 2 is Open.
    QTest::newRow("New") << 1;
    QTest::newRow("Open") << 2;
}

void StartupTests::cancelledDialogsSayNothing()
{
    QFETCH(int, image);
    frmMenu *menu = ui::show<frmMenu>();
    // No file name is queued, so the file dialog opens once and returns none; the menu must stay
    // up, with no message, no size dialog and no grid path.
    menu->Image[image]->click();
    QCOMPARE(m_dialogs->fileDialogs, 1);
    QVERIFY(m_dialogs->shown.isEmpty());
    QVERIFY(ui::loaded<frmMenu>());
    QVERIFY(!ui::loaded<frmVerHor>());
    QVERIFY(!ui::loaded<frmVorane>());
    QVERIFY(globals().GridFilePath.isEmpty());
}

void StartupTests::newCopiesTheTemplateAndShowsTheSizeDialog_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("existsBefore");
    QTest::newRow("new file with extension") << QStringLiteral("grille.mdb") << false;
    // A name typed without an extension is used as typed; the last check shows that no .mdb is
    // added.
    QTest::newRow("name typed without extension") << QStringLiteral("sans_extension") << false;
    QTest::newRow("existing file replaced") << QStringLiteral("ancienne.mdb") << true;
}

void StartupTests::newCopiesTheTemplateAndShowsTheSizeDialog()
{
    QFETCH(QString, name);
    QFETCH(bool, existsBefore);
    const QString path = m_dir->filePath(name);
    // A file already at the chosen path must be replaced by the template, not kept.
    if (existsBefore) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old content");
    }
    m_dialogs->fileNames.push_back(path);
    ui::show<frmMenu>()->Image[1]->click();

    QVERIFY(m_dialogs->shown.isEmpty());
    // The new grid must match the template byte for byte, compared by hash.
    QCOMPARE(test::fileHash(path), test::fileHash(m_dir->filePath(QStringLiteral("fichmod.mod"))));
    QCOMPARE(globals().GridFilePath, path);
    QVERIFY(ui::loaded<frmVerHor>());
    QVERIFY(!ui::loaded<frmMenu>());
    QVERIFY(!QFile::exists(m_dir->filePath(name + QStringLiteral(".mdb"))));
}

void StartupTests::newWithoutTemplateSaysE1AndKeepsTheMenu()
{
    QFile::remove(m_dir->filePath(QStringLiteral("fichmod.mod")));
    const QString path = m_dir->filePath(QStringLiteral("grille.mdb"));
    // A grid path set beforehand must survive the failed New.
    globals().GridFilePath = QStringLiteral("before");
    m_dialogs->fileNames.push_back(path);
    ui::show<frmMenu>()->Image[1]->click();

    QCOMPARE(m_dialogs->shown.size(), 1);
    QCOMPARE(m_dialogs->shown[0].title, QStringLiteral("ERREUR"));
    QVERIFY(m_dialogs->shown[0].text.startsWith(QStringLiteral("E1 ")));
    QVERIFY(m_dialogs->shown[0].text.endsWith(QStringLiteral(" Erreur fichier.")));
    QCOMPARE(globals().GridFilePath, QStringLiteral("before"));
    QVERIFY(!QFile::exists(path));
    QVERIFY(ui::loaded<frmMenu>());
    QVERIFY(!ui::loaded<frmVerHor>());
    // The removed template was the only file, so an empty folder shows that New left nothing
    // behind.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 0);
}

void StartupTests::openRefusesWhatIsNotAGrid_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("text file") << QByteArray("N ligne;N colonne\n7;7\n");
    // Three contents that are not a grid: nothing at all, plain text, and a block of repeated
    // bytes.
    QTest::newRow("random bytes") << QByteArray::fromHex("00ff13377aa5c3") .repeated(500);
}

void StartupTests::openRefusesWhatIsNotAGrid()
{
    QFETCH(QByteArray, content);
    const QString path = m_dir->filePath(QStringLiteral("pas_une_grille.mdb"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // The hashes taken before and after show that Open leaves the refused file unchanged.
    const QByteArray before = test::fileHash(path);
    m_dialogs->fileNames.push_back(path);
    ui::show<frmMenu>()->Image[2]->click();

    QCOMPARE(m_dialogs->shown.size(), 1);
    QCOMPARE(m_dialogs->shown[0].title, QStringLiteral("ERREUR"));
    // The message is E2, a number, then the fixed ending.
    QVERIFY(QRegularExpression(QStringLiteral("^E2 \\d+ Erreur fichier\\.$")).match(m_dialogs->shown[0].text).hasMatch());
    QVERIFY(ui::loaded<frmMenu>());
    QVERIFY(!ui::loaded<frmVorane>());
    QVERIFY(!ui::loaded<frmAtt>());
    QVERIFY(globals().GridFilePath.isEmpty());
    QCOMPARE(test::fileHash(path), before);
}

void StartupTests::openShowsTheWaitWindow()
{
    const QString path = test::makeGrid(*m_dir);
    m_dialogs->fileNames.push_back(path);
    ui::show<frmMenu>()->Image[2]->click();

    QVERIFY(m_dialogs->shown.isEmpty());
    QCOMPARE(globals().GridFilePath, path);
    // On success both the grid window and the wait window are up, and the menu is gone.
    QVERIFY(ui::loaded<frmVorane>());
    QVERIFY(ui::loaded<frmAtt>());
    QVERIFY(!ui::loaded<frmMenu>());
}

// Another program holds the grid locked: Open waits for it with the hourglass, then says
// the grid is in use, which an empty or foreign file never is.
void StartupTests::openOfAGridInUseSaysSo()
{
    const QString path = test::makeGrid(*m_dir);
    QList<Qt::CursorShape> duringWait;
    // The notifier is called with true when the wait starts and false when it ends; it records the
    // cursor after showHourglass has acted, so the first entry shows the hourglass and the second
    // the arrow.
    fileproblems::setLockWaitNotifier([&](bool waiting) {
        ui::showHourglass(waiting);
        duringWait << (QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape() : Qt::ArrowCursor);
    });
    // A 50 ms busy timeout keeps the wait short; BusyTimeoutMs is restored below.
    Connection::setDefaultBusyTimeout(50);
    {
        // A second connection takes an exclusive transaction, so Open finds the file locked for
        // the whole click and releases only after it returns.
        QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        holder.setDatabaseName(path);
        QVERIFY(holder.open());
        QVERIFY(QSqlQuery(holder).exec(QStringLiteral("BEGIN EXCLUSIVE")));
        m_dialogs->fileNames.push_back(path);
        ui::show<frmMenu>()->Image[2]->click();
        QSqlQuery(holder).exec(QStringLiteral("ROLLBACK"));
        holder.close();
    }
    // removeDatabase runs after the block has ended, once no QSqlDatabase handle to the holder
    // connection is still alive.
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    Connection::setDefaultBusyTimeout(Connection::BusyTimeoutMs);
    // Clearing the notifier stops later tests from calling a lambda whose captured list no longer
    // exists.
    fileproblems::setLockWaitNotifier(nullptr);

    QCOMPARE(duringWait.value(0), Qt::WaitCursor);
    QCOMPARE(duringWait.value(1), Qt::ArrowCursor);
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(m_dialogs->shown.size(), 1);
    QCOMPARE(m_dialogs->shown[0].title, QStringLiteral("ERREUR"));
    // Code 5, then the path in native form and the French text saying the file is in use.
    QCOMPARE(m_dialogs->shown[0].text, QStringLiteral("E2 5 Erreur fichier.\n« %1 » est utilisé par un autre programme. "
                                                      "Fermez-le, puis ouvrez la vorane de nouveau.").arg(QDir::toNativeSeparators(path)));
    QVERIFY(ui::loaded<frmMenu>());
    QVERIFY(!ui::loaded<frmVorane>());
}

void StartupTests::sideWindowsAreSingleInstances()
{
    frmMenu *menu = ui::show<frmMenu>();
    menu->Image[3]->click();
    frmMot *first = ui::loaded<frmMot>();
    QVERIFY(first);
    // A second click must bring back the same frmMot window, not open a new one.
    menu->Image[3]->click();
    QCOMPARE(ui::loaded<frmMot>(), first);
    menu->Image[4]->click();
    QVERIFY(ui::loaded<frmDic>());
    QVERIFY(ui::loaded<frmMenu>());
    int windows = 0;
    // Counting top-level widgets by object name would catch a second frmMot that ui::loaded does
    // not report.
    for (QWidget *w : QApplication::topLevelWidgets())
        windows += w->objectName() == QLatin1String("frmMot") ? 1 : 0;
    QCOMPARE(windows, 1);
}

void StartupTests::clickBorderGoesAfter300ms()
{
    frmMenu *menu = ui::show<frmMenu>();
    menu->Image[3]->click();
    QCOMPARE(menu->Image[3]->borderStyle(), 1);
    // At 299 ms the border is still up; one more millisecond clears it and disarms Timer1.
    ui::OneShot::advance(299);
    QCOMPARE(menu->Image[3]->borderStyle(), 1);
    ui::OneShot::advance(1);
    QCOMPARE(menu->Image[3]->borderStyle(), 0);
    QVERIFY(!menu->Timer1->armed());
}

void StartupTests::captionClickDoesWhatItsPictureDoes_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("fileDialogs");
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("ended");
    QTest::addColumn<int>("border");
    // Columns: the menu entry, the file dialogs opened, the side window expected, whether the
    // program ended, and the picture's border after the click.
    QTest::newRow("Commencer une nouvelle vorane: the save dialog") << 1 << 1 << QString() << false << 1;
    QTest::newRow("Ouvrir une vorane existante: the open dialog") << 2 << 1 << QString() << false << 1;
    QTest::newRow("Utilitaire de recherche de mot: the keypad") << 3 << 0 << QStringLiteral("frmMot") << false << 1;
    QTest::newRow("Dictionnaire de longueur de mot: the dictionary") << 4 << 0 << QStringLiteral("frmDic") << false << 1;
    QTest::newRow("Quitter le programme: the end") << 5 << 0 << QString() << true << 0;
}

// A click on a caption, pressed and released on it, does what a click on its picture does,
// the picture's border included.
void StartupTests::captionClickDoesWhatItsPictureDoes()
{
    QFETCH(int, entry);
    QFETCH(int, fileDialogs);
    QFETCH(QString, window);
    QFETCH(bool, ended);
    QFETCH(int, border);
    bool programEnded = false;
    // The end-program hook only sets a flag, so Quit does not end the test run; it is reset to
    // empty just after the click.
    ui::setEndProgram([&programEnded] { programEnded = true; });
    frmMenu *menu = ui::show<frmMenu>();
    // The menu must be on screen for the simulated mouse press and release to reach the label.
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QTest::mouseClick(menu->Label[entry], Qt::LeftButton);
    ui::setEndProgram({});
    QCOMPARE(m_dialogs->fileDialogs, fileDialogs);
    QCOMPARE(programEnded, ended);
    QCOMPARE(ui::loaded<frmMot>() != nullptr, window == QLatin1String("frmMot"));
    QCOMPARE(ui::loaded<frmDic>() != nullptr, window == QLatin1String("frmDic"));
    QVERIFY(ui::loaded<frmMenu>());
    QCOMPARE(menu->Image[entry]->borderStyle(), border);
}

void StartupTests::sizeDialogShowsTheStoredSizeAndWritesTheChoice()
{
    const QString path = test::makeGrid(*m_dir);
    // A stored size of 12 rows by 9 columns differs from the 7 by 7 that makeGrid writes, so the
    // combos are seen to read it.
    QVERIFY(test::execOn(path, QStringLiteral("UPDATE Parametres SET \"N ligne\" = '12', \"N colonne\" = '9'")));
    globals().GridFilePath = path;
    frmVerHor *dialog = ui::show<frmVerHor>();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Definition de la surface de la vorane"));
    // Combo1 holds the columns and Combo2 the rows.
    QCOMPARE(dialog->Combo1->currentText(), QStringLiteral("9"));
    QCOMPARE(dialog->Combo2->currentText(), QStringLiteral("12"));
    // 19 column choices and 22 row choices, the last of which is 28.
    QCOMPARE(dialog->Combo1->count(), 19);
    QCOMPARE(dialog->Combo2->count(), 22);
    QCOMPARE(dialog->Combo2->itemText(21), QStringLiteral("28"));

    dialog->Combo1->setCurrentText(QStringLiteral("25"));
    dialog->Combo2->setCurrentText(QStringLiteral("28"));
    // cmdFermer hides the frame and the button and sets the global counts at once, as floats.
    dialog->cmdFermer->click();
    QVERIFY(dialog->Frame1->isHidden());
    QVERIFY(dialog->cmdFermer->isHidden());
    QCOMPARE(globals().RowCount, 28.0f);
    QCOMPARE(globals().ColumnCount, 25.0f);
    // The grid window opens only after a 100 ms one-shot.
    QVERIFY(!ui::loaded<frmVorane>());
    ui::OneShot::advance(100);
    QVERIFY(ui::loaded<frmVorane>());
    // The record takes the choice when the dialog unloads.
    dialog->close();
    QCOMPARE(test::queryOn(path, QStringLiteral("SELECT \"N ligne\" FROM Parametres")).toString(), QStringLiteral("28"));
    QCOMPARE(test::queryOn(path, QStringLiteral("SELECT \"N colonne\" FROM Parametres")).toString(), QStringLiteral("25"));
}

void StartupTests::sizeDialogCancelReturnsToTheMenu()
{
    const QString path = test::makeGrid(*m_dir);
    globals().GridFilePath = path;
    frmVerHor *dialog = ui::show<frmVerHor>();
    dialog->Combo1->setCurrentText(QStringLiteral("10"));
    dialog->cmdAnnuler->click();
    // The dialog's deletion is deferred; delivering DeferredDelete events lets ui::loaded see that
    // it is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!ui::loaded<frmVerHor>());
    QVERIFY(ui::loaded<frmMenu>());
    QVERIFY(QFile::exists(path));
    // After Annuler the file holds the column value 10 picked in the combo and still has its 700
    // cell records.
    QCOMPARE(test::queryOn(path, QStringLiteral("SELECT \"N colonne\" FROM Parametres")).toString(), QStringLiteral("10"));
    QCOMPARE(test::queryOn(path, QStringLiteral("SELECT count(*) FROM Cases")).toInt(), 700);
}

// The laid-out grid window takes over: the size dialog is gone by the time the grid window
// is centred, and the wait window stays in front of it until just after.
void StartupTests::gridWindowTakesOverInOrder()
{
    globals().GridFilePath = test::makeGrid(*m_dir);
    ui::show<frmVerHor>();
    ui::show<frmAtt>();
    bool sizeDialogGone = false;
    bool waitWindowThere = false;
    // The callback runs when the grid window is centred and records which windows are loaded at
    // that moment.
    handover::gridWindowTakesOver([&] {
        sizeDialogGone = !ui::loaded<frmVerHor>();
        waitWindowThere = ui::loaded<frmAtt>() != nullptr;
    });
    QVERIFY(sizeDialogGone);
    QVERIFY(waitWindowThere);
    // After the hand-over the wait window is gone as well.
    QVERIFY(!ui::loaded<frmAtt>());
}

QTEST_MAIN(StartupTests)
#include "StartupTests.moc"
