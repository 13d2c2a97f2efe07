// The author's own words in the windows: « Mes mots », the keypad window and the Dico window
// see every change at once; a right click on a word offers never to propose it again.
#include "core/startup/Globals.h"
#include "core/words/OwnWordsStore.h"
#include "core/words/WordListModel.h"
#include "support/TestSupport.h"
#include "ui/Forms.h"
#include "ui/Messages.h"
#include "ui/WordMenu.h"
#include "windows/HandOver.h"
#include "windows/words/FrmDic.h"
#include "windows/words/FrmMesMots.h"
#include "windows/words/FrmMot.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QStringListModel>
#include <QTest>

using namespace vorane;

namespace {

// Casts without a check, so only call it on lists whose model is a WordListModel (List1, List2,
// DBList1), never on the own-words lists.
QStringList listed(QListView *list)
{
    return static_cast<WordListModel *>(list->model())->words();
}

// For lstAjoutes and lstRetires, whose models are QStringListModel; the string list is what the
// window shows, in its order.
QStringList items(QListView *list)
{
    return static_cast<QStringListModel *>(list->model())->stringList();
}

// Makes a row the current item in column 0; cmdRetirer and cmdProposer act on that current row.
void choose(QListView *list, int row)
{
    list->setCurrentIndex(list->model()->index(row, 0));
}

// Right-clicks a row of a list as the window system does: press, release, then the menu request.
QMenu *rightClickAt(QListView *list, QPoint at)
{
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, at);
    // The request carries both the viewport-local point and the same point in screen coordinates,
    // as a real menu request would.
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list->viewport(), &request);
    // A ui::WordMenu child appears only when the point lies on a word, so null comes back for
    // empty space (see the check below the last word).
    auto *menu = list->findChild<ui::WordMenu *>();
    return menu ? menu->menu() : nullptr;
}

QMenu *rightClick(QListView *list, int row)
{
    // Aims at the centre of the row's rectangle; in the Dico list of five-letter words, row 2 is
    // PORTE.
    return rightClickAt(list, list->visualRect(list->model()->index(row, 0)).center());
}

} // namespace

class OwnWordsWindowTests : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void keypadWindowShowsAnAddedWordWithoutReopening();
    void dicoListFollowsEveryChange();
    void rightClickDropsAWordAndSelectsNothing();
    void ownWordsWindowLists();
    void typedWordsThatCannotBeAdded_data();
    void typedWordsThatCannotBeAdded();
    void importThroughTheFileDialog();
    void longImportShowsProgressAndStops();
    void listJoinsTheDictionaryOffTheWindowThread();
    void damagedListIsToldOnce();

private:
    frmMot *openMot();
    void searchMot(frmMot *window, int length, int position, QChar letter);
    void typeWord(frmMesMots *window, const QString &word);

    // Records each message shown (text and title), counts file dialogs and hands out queued file
    // names, where std::nullopt acts as Cancel.
    std::unique_ptr<test::ScriptedDialogs> m_dialogs;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QTemporaryDir> m_folder;
};

// Runs before every test slot: the scripted dialogs, the data directory and the store folder are
// all new, so no test sees another's words or messages. The dictionary holds two 3-letter and five
// 5-letter words, and every 5-letter one ends in E, so a search for length 5 with E in position 5
// lists all five.
void OwnWordsWindowTests::init()
{
    m_dialogs = std::make_unique<test::ScriptedDialogs>();
    m_dir = std::make_unique<QTemporaryDir>();
    m_folder = std::make_unique<QTemporaryDir>();
    globals().DataDirectory = m_dir->path();
    test::makeDictionary(*m_dir, {{3, {"ABC", "SOS"}}, {5, {"ARBRE", "CARTE", "PORTE", "ROUTE", "TARTE"}}});
    OwnWordsStore::instance().setFolder(m_folder->path());
}

// Runs after every slot. The windows are closed first, then the store is pointed at no folder, and
// only then are the temporary directories deleted.
void OwnWordsWindowTests::cleanup()
{
    test::closeAllWindows();
    OwnWordsStore::instance().setFolder(QString());
    m_dialogs.reset();
    m_folder.reset();
    m_dir.reset();
}

frmMot *OwnWordsWindowTests::openMot()
{
    // Only warns if the window is never exposed; the test goes on and fails later on its own
    // checks.
    frmMot *window = ui::show<frmMot>();
    if (!QTest::qWaitForWindowExposed(window))
        qWarning("frmMot not exposed");
    return window;
}

void OwnWordsWindowTests::searchMot(frmMot *window, int length, int position, QChar letter)
{
    const int index = window->Combo1->findText(QString::number(length));
    window->Combo1->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, so it is emitted by hand to run the window's
    // handler as a user's pick would.
    emit window->Combo1->activated(index);
    QTest::mouseClick(window->Command1[position], Qt::LeftButton);
    // Maps a letter to its button: 'A' gives 1 and 'E' gives 5; index 0 is never reached from
    // here.
    QTest::mouseClick(window->cmdL[letter.unicode() - u'A' + 1], Qt::LeftButton);
    QTest::mouseClick(window->cmdRecherche, Qt::LeftButton);
}

void OwnWordsWindowTests::typeWord(frmMesMots *window, const QString &word)
{
    window->txtMot->setText(word);
    // On success the field is cleared (see Léon below); on a refusal the typed text stays.
    QTest::mouseClick(window->cmdAjouter, Qt::LeftButton);
}

void OwnWordsWindowTests::keypadWindowShowsAnAddedWordWithoutReopening()
{
    frmMot *search = openMot();
    searchMot(search, 5, 5, QLatin1Char('E'));
    QCOMPARE(listed(search->List1), (QStringList{"ARBRE", "CARTE", "PORTE", "ROUTE", "TARTE"}));

    handover::showOwnWords();
    auto *own = ui::loaded<frmMesMots>();
    QVERIFY(own);
    // Folded to BARTHE, six letters, so the five-letter search further on never lists it.
    typeWord(own, QStringLiteral("Barthe"));  // six letters: another column
    typeWord(own, QStringLiteral("barthé")); // the same word once folded: already there
    typeWord(own, QStringLiteral("Marne"));
    // Only two words are listed: the accented spelling folds to BARTHE and is refused with one
    // Information message.
    QCOMPARE(items(own->lstAjoutes), (QStringList{"BARTHE", "MARNE"}));
    QCOMPARE(m_dialogs->shown.size(), 1);
    QCOMPARE(m_dialogs->shown[0].text, QStringLiteral("« BARTHE » est déjà proposé."));

    // The same window, a new search: the word in its place, and its count.
    searchMot(search, 5, 5, QLatin1Char('E'));
    QCOMPARE(listed(search->List1), (QStringList{"ARBRE", "CARTE", "MARNE", "PORTE", "ROUTE", "TARTE"}));
    QCOMPARE(search->Label3->text(), QStringLiteral("6 mots"));
    // List2 keeps the dictionary's five words; only List1 takes in MARNE, sorted between CARTE and
    // PORTE.
    QCOMPARE(listed(search->List2), (QStringList{"ARBRE", "CARTE", "PORTE", "ROUTE", "TARTE"}));
}

void OwnWordsWindowTests::dicoListFollowsEveryChange()
{
    frmDic *dico = ui::show<frmDic>();
    QTest::mouseClick(dico->Command[5], Qt::LeftButton);
    QCOMPARE(listed(dico->DBList1), (QStringList{"ARBRE", "CARTE", "PORTE", "ROUTE", "TARTE"}));
    // Row 2 is PORTE; the later checks show the selection follows the word, not the row number.
    dico->DBList1->setCurrentIndex(dico->Words->index(2));
    OwnWordsStore &store = OwnWordsStore::instance();
    QVERIFY(store.add(QStringLiteral("BASSE")));
    QCOMPARE(listed(dico->DBList1), (QStringList{"ARBRE", "BASSE", "CARTE", "PORTE", "ROUTE", "TARTE"}));
    // BASSE sorts before PORTE, so PORTE moves from row 2 to row 3 and stays current.
    QCOMPARE(dico->DBList1->currentIndex().row(), 3); // still on PORTE
    // ROUTE is a dictionary word, so removing it puts it on the removed list; adding it back
    // succeeds and it reappears in its place.
    QVERIFY(store.remove(QStringLiteral("ROUTE")));
    QCOMPARE(listed(dico->DBList1), (QStringList{"ARBRE", "BASSE", "CARTE", "PORTE", "TARTE"}));
    QVERIFY(store.add(QStringLiteral("ROUTE")));
    QCOMPARE(listed(dico->DBList1), (QStringList{"ARBRE", "BASSE", "CARTE", "PORTE", "ROUTE", "TARTE"}));
    QVERIFY(m_dialogs->shown.isEmpty());
}

void OwnWordsWindowTests::rightClickDropsAWordAndSelectsNothing()
{
    frmDic *dico = ui::show<frmDic>();
    QTest::mouseClick(dico->Command[5], Qt::LeftButton);
    QMenu *menu = rightClick(dico->DBList1, 2);
    QVERIFY(menu);
    // The right click leaves no current row: the menu acts on the clicked word without selecting
    // it.
    QVERIFY(!dico->DBList1->currentIndex().isValid());
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions()[0]->text(), QStringLiteral("Ne plus proposer « PORTE »"));
    menu->actions()[0]->trigger();
    menu->close();
    // The Dico list drops PORTE at once, and the store records it as removed.
    QCOMPARE(listed(dico->DBList1), (QStringList{"ARBRE", "CARTE", "ROUTE", "TARTE"}));
    QCOMPARE(OwnWordsStore::instance().lists().removed, QStringList{"PORTE"});
    // Five pixels inside the bottom-left corner lies below the four rows, so no menu is offered.
    QVERIFY(!rightClickAt(dico->DBList1, dico->DBList1->viewport()->rect().bottomLeft() + QPoint(5, -5))); // below the last word

    frmMot *search = openMot();
    searchMot(search, 5, 5, QLatin1Char('E'));
    QCOMPARE(listed(search->List1), (QStringList{"ARBRE", "CARTE", "ROUTE", "TARTE"}));
    menu = rightClick(search->List1, 0);
    QVERIFY(menu);
    QVERIFY(!search->List1->currentIndex().isValid());
    menu->actions()[0]->trigger();
    menu->close();
    // The list shown stays as the search found it; the next search leaves the word out.
    QCOMPARE(listed(search->List1), (QStringList{"ARBRE", "CARTE", "ROUTE", "TARTE"}));
    searchMot(search, 5, 5, QLatin1Char('E'));
    // The removed list is kept sorted: ARBRE comes before PORTE though it was removed second.
    QCOMPARE(listed(search->List1), (QStringList{"CARTE", "ROUTE", "TARTE"}));
    QCOMPARE(OwnWordsStore::instance().lists().removed, (QStringList{"ARBRE", "PORTE"}));
}

void OwnWordsWindowTests::ownWordsWindowLists()
{
    OwnWordsStore &store = OwnWordsStore::instance();
    handover::showOwnWords();
    auto *own = ui::loaded<frmMesMots>();
    QVERIFY(own);
    QCOMPARE(own->windowTitle(), QStringLiteral("Mes mots"));
    QCOMPARE(own->cmdRetirer->text(), QStringLiteral("Retirer de mes mots"));
    QCOMPARE(own->cmdProposer->text(), QStringLiteral("Proposer de nouveau"));
    // All three buttons start disabled: the field is empty and no row is current.
    QVERIFY(!own->cmdAjouter->isEnabled() && !own->cmdRetirer->isEnabled() && !own->cmdProposer->isEnabled());

    // Changes made elsewhere show here.
    QVERIFY(store.add(QStringLiteral("DIDON")));
    QVERIFY(store.add(QStringLiteral("AARON")));
    QVERIFY(store.remove(QStringLiteral("CARTE")));
    // AARON is listed first though added second: the list is sorted.
    QCOMPARE(items(own->lstAjoutes), (QStringList{"AARON", "DIDON"}));
    QCOMPARE(items(own->lstRetires), QStringList{"CARTE"});

    // Row 1 is DIDON, so retiring it leaves only AARON among the added words.
    choose(own->lstAjoutes, 1);
    QTest::mouseClick(own->cmdRetirer, Qt::LeftButton);
    QCOMPARE(store.lists().added, QStringList{"AARON"});
    choose(own->lstRetires, 0);
    QTest::mouseClick(own->cmdProposer, Qt::LeftButton);
    QCOMPARE(store.lists().removed, QStringList{});
    QCOMPARE(items(own->lstRetires), QStringList{});
    // With the removed list emptied, nothing is left to propose again, so the button goes back to
    // disabled.
    QVERIFY(!own->cmdProposer->isEnabled());
    QVERIFY(m_dialogs->shown.isEmpty());

    // Enter in the field adds the word.
    own->txtMot->setText(QStringLiteral("Léon"));
    QTest::keyClick(own->txtMot, Qt::Key_Return);
    // Enter adds like the button does; the accent is folded away, giving LEON.
    QCOMPARE(items(own->lstAjoutes), (QStringList{"AARON", "LEON"}));
    QCOMPARE(own->txtMot->text(), QString());
}

void OwnWordsWindowTests::typedWordsThatCannotBeAdded_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    // The title column is checked against ui::Attention for words that are refused as malformed
    // and ui::Information for words already offered.
    QTest::newRow("apostrophe") << "l'eau" << "« l'eau » ne peut pas être un mot : des lettres seulement, de 3 à 20." << ui::Attention;
    QTest::newRow("too short") << "ab" << "« ab » ne peut pas être un mot : des lettres seulement, de 3 à 20." << ui::Attention;
    // Lowercase input is echoed in capitals in the message, which the two malformed rows do not
    // do.
    QTest::newRow("in the dictionary") << "porte" << "« PORTE » est déjà proposé." << ui::Information;
}

void OwnWordsWindowTests::typedWordsThatCannotBeAdded()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, title);
    handover::showOwnWords();
    auto *own = ui::loaded<frmMesMots>();
    typeWord(own, typed);
    QCOMPARE(m_dialogs->shown.size(), 1);
    QCOMPARE(m_dialogs->shown[0].text, message);
    QCOMPARE(m_dialogs->shown[0].title, title);
    QVERIFY(OwnWordsStore::instance().lists().empty());
    // A refusal writes nothing: no word is stored and the store's file is never created.
    QVERIFY(!QFile::exists(OwnWordsStore::instance().filePath()));
    QCOMPARE(own->txtMot->text(), typed); // left to be put right
}

void OwnWordsWindowTests::importThroughTheFileDialog()
{
    const QString path = m_dir->filePath(QStringLiteral("noms.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("Zoé\nHélène\nSaint-Malo\nR2D2\nporte\n").toUtf8());
    file.close();

    handover::showOwnWords();
    auto *own = ui::loaded<frmMesMots>();
    // The first click gets Cancel and shows nothing; the second gets the file, so two file dialogs
    // are counted in all.
    m_dialogs->fileNames.push_back(std::nullopt); // Cancel: nothing happens
    QTest::mouseClick(own->cmdImporter, Qt::LeftButton);
    QVERIFY(m_dialogs->shown.isEmpty());
    m_dialogs->fileNames.push_back(path);
    QTest::mouseClick(own->cmdImporter, Qt::LeftButton);
    QCOMPARE(m_dialogs->fileDialogs, 2);
    QCOMPARE(items(own->lstAjoutes), (QStringList{"HELENE", "ZOE"}));
    QCOMPARE(m_dialogs->shown.size(), 1);
    QCOMPARE(m_dialogs->shown[0].title, ui::Information);
    // Zoé and Hélène fold and are added; porte counts as already offered; Saint-Malo and R2D2 are
    // skipped with their 1-based line numbers 3 and 4.
    QCOMPARE(m_dialogs->shown[0].text, QStringLiteral("2 mots ajoutés à mes mots.\n"
                                                      "1 mot déjà proposé.\n"
                                                      "2 lignes ignorées : « Saint-Malo » (ligne 3), « R2D2 » (ligne 4)"));
}

// The import runs off the window thread; past a moment its progress shows, and « Annuler »
// stops it with nothing written and nothing to tell. Here it lasts while another Vorane
// holds the list.
void OwnWordsWindowTests::longImportShowsProgressAndStops()
{
    // Sends the store's work off the window thread; the guard puts it back inline even when a
    // check returns from the test early.
    OwnWordsStore::setInline(false);
    const auto restore = qScopeGuard([] { OwnWordsStore::setInline(true); });
    const QString path = m_dir->filePath(QStringLiteral("noms.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Zoe\nHelene\n");
    file.close();
    OwnWordsStore &store = OwnWordsStore::instance();

    handover::showOwnWords();
    auto *own = ui::loaded<frmMesMots>();
    // Opening the window starts the lists joining the dictionary; the import waits until that is
    // over.
    QTRY_VERIFY(!store.busy()); // the lists joined to the dictionary
    // Holding the store's lock file keeps the import from finishing, so it stays busy long enough
    // to be cancelled.
    test::HeldFileLock other(store.lockFilePath());
    m_dialogs->fileNames.push_back(path);
    QTest::mouseClick(own->cmdImporter, Qt::LeftButton);
    QVERIFY(store.busy());
    QVERIFY(!own->cmdImporter->isEnabled());
    QVERIFY(!own->importProgress->isVisible());
    // Moves the window's timer past ProgressDelay instead of waiting; before that the progress
    // stays hidden.
    ui::OneShot::advance(frmMesMots::ProgressDelay);
    QVERIFY(own->importProgress->isVisible());
    QCOMPARE(own->importCancel->text(), QStringLiteral("Annuler"));
    QTest::mouseClick(own->importCancel, Qt::LeftButton);
    // The lock is let go only after the cancel, so the import ends cancelled, with no report and
    // no file.
    other.release();
    QTRY_VERIFY(!store.busy());
    QVERIFY(!own->importProgress->isVisible());
    QVERIFY(own->cmdImporter->isEnabled());
    QVERIFY(m_dialogs->shown.isEmpty());
    QVERIFY(items(own->lstAjoutes).isEmpty());
    QVERIFY(!QFile::exists(store.filePath()));

    // Let run, it ends with its report, and the window lists the words.
    m_dialogs->fileNames.push_back(path);
    QTest::mouseClick(own->cmdImporter, Qt::LeftButton);
    // Without the lock, the import finishes on its own thread; QTRY waits for its single report.
    QTRY_COMPARE(m_dialogs->shown.size(), 1);
    QCOMPARE(m_dialogs->shown[0].text, QStringLiteral("2 mots ajoutés à mes mots."));
    QCOMPARE(items(own->lstAjoutes), (QStringList{"HELENE", "ZOE"}));
}

// A search asked before the author's words have joined the dictionary waits for them,
// then finds them.
void OwnWordsWindowTests::listJoinsTheDictionaryOffTheWindowThread()
{
    OwnWordsStore::setInline(false);
    const auto restore = qScopeGuard([] { OwnWordsStore::setInline(true); });
    OwnWordsStore &store = OwnWordsStore::instance();
    {
        // Written before setFolder is called again, so the store reads it anew; the file is closed
        // at the end of the block.
        QFile file(store.filePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // MARNE is added and ROUTE, marked with a leading minus, is removed: the search shows
        // MARNE and leaves out ROUTE.
        file.write("MARNE\n-ROUTE\n");
    }
    store.setFolder(m_folder->path());
    frmMot *search = openMot();
    searchMot(search, 5, 5, QLatin1Char('E'));
    // QTRY because the search waits until the lists have joined the dictionary off the window
    // thread.
    QTRY_COMPARE(listed(search->List1), (QStringList{"ARBRE", "CARTE", "MARNE", "PORTE", "TARTE"}));
    QVERIFY(m_dialogs->shown.isEmpty());
}

void OwnWordsWindowTests::damagedListIsToldOnce()
{
    OwnWordsStore &store = OwnWordsStore::instance();
    const QString path = store.filePath();
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // This line makes the store treat the file as damaged; the first search reports it with
        // one Attention message.
        file.write("MARNE\n\xff\xfe\n");
    }
    store.setFolder(m_folder->path());
    frmMot *search = openMot();
    searchMot(search, 5, 5, QLatin1Char('E'));
    QCOMPARE(m_dialogs->shown.size(), 1);
    QCOMPARE(m_dialogs->shown[0].title, ui::Attention);
    QVERIFY(m_dialogs->shown[0].text.contains(QStringLiteral("abîmée")));
    // The dictionary alone.
    QCOMPARE(listed(search->List1), (QStringList{"ARBRE", "CARTE", "PORTE", "ROUTE", "TARTE"}));
    searchMot(search, 5, 5, QLatin1Char('E'));
    frmDic *dico = ui::show<frmDic>();
    QTest::mouseClick(dico->Command[5], Qt::LeftButton);
    // A second search and a Dico listing show nothing more: the damage is reported once.
    QCOMPARE(m_dialogs->shown.size(), 1);
}

// Creates the application and runs each slot in turn, with init and cleanup around each; the moc
// include is needed because Q_OBJECT is declared in this file.
QTEST_MAIN(OwnWordsWindowTests)
#include "OwnWordsWindowTests.moc"
