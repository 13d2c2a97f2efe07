// The author's own words from the grid window: the word of a complete run added with Ctrl+M
// or the background menu, and a word of the result list never proposed again.
#include "EditorFixture.h"

#include "core/words/OwnWordsStore.h"
#include "core/words/WordListModel.h"
#include "ui/WindowCommands.h"
#include "ui/WordMenu.h"
#include "windows/check/GridChecking.h"
#include "windows/editor/FrmVorane.h"
#include "windows/editor/GridCell.h"
#include "windows/words/OwnWordsActions.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QtTest>

using namespace vorane;

class OwnWordsGridTests : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void completeRunIsAddedWithCtrlM();
    void menuOffersOnlyAWordToAdd_data();
    void menuOffersOnlyAWordToAdd();
    void resultWordIsNeverProposedAgain();
    void marksOnTheGridFollowTheWords();

private:
    // The background menu as it would show now: the add entry's text, or empty when hidden.
    static QString addEntry(frmVorane *window);

    test::EditorFixture m_fixture;
    std::unique_ptr<QTemporaryDir> m_folder;
};

void OwnWordsGridTests::init()
{
    m_fixture.setUp();
    m_folder = std::make_unique<QTemporaryDir>();
    OwnWordsStore::instance().setFolder(m_folder->path());
}

void OwnWordsGridTests::cleanup()
{
    m_fixture.tearDown();
    OwnWordsStore::instance().setFolder(QString());
    m_folder.reset();
}

QString OwnWordsGridTests::addEntry(frmVorane *window)
{
    QMenu *menu = window->commands()->menu();
    emit menu->aboutToShow();
    const QAction *add = window->ownWords()->addAction;
    const QString text = add->isVisible() ? add->text() : QString();
    emit menu->aboutToHide();
    return text;
}

// Row 1 of a 7 x 7 grid holds LOIRE then a black square; the fixture's dictionary lacks it.
void OwnWordsGridTests::completeRunIsAddedWithCtrlM()
{
    std::map<int, QString> cells{{1, "L"}, {2, "O"}, {3, "I"}, {4, "R"}, {5, "E"}};
    frmVorane *window = m_fixture.openGrid(7, 7, cells);
    window->grid().setBackColour(6, colours::Black);
    QTest::keyClick(window->Text2[3], Qt::Key_F2);
    QCOMPARE(window->resultList()->rowCount(), 0);
    QCOMPARE(addEntry(window), QStringLiteral("Ajouter « LOIRE » à mes mots"));

    QApplication::setActiveWindow(window);
    window->Text2[3]->setFocus();
    QTest::keyClick(window->Text2[3], Qt::Key_M, Qt::ControlModifier);
    QCOMPARE(OwnWordsStore::instance().lists().added, QStringList{"LOIRE"});
    QVERIFY(m_fixture.dialogs->shown.isEmpty());
    // Now found like any word: the same run lists it, and nothing is left to add.
    QTest::keyClick(window->Text2[3], Qt::Key_F2);
    QCOMPARE(window->resultList()->words(), QStringList{"LOIRE"});
    QCOMPARE(window->Label10->text(), QStringLiteral("1 mot"));
    QCOMPARE(addEntry(window), QString());
    QTest::keyClick(window->Text2[3], Qt::Key_M, Qt::ControlModifier);
    QCOMPARE(OwnWordsStore::instance().lists().added, QStringList{"LOIRE"});
}

void OwnWordsGridTests::menuOffersOnlyAWordToAdd_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("entry");
    QTest::newRow("a cell empty") << "PO_TE" << "";
    QTest::newRow("in the dictionary") << "PORTE" << "";
    QTest::newRow("small letters typed") << "porto" << "Ajouter « PORTO » à mes mots";
    QTest::newRow("an accent typed, folded into the dictionary's word") << "PORTÉ" << "";
    QTest::newRow("an accent typed") << "LOIRÉ" << "Ajouter « LOIRE » à mes mots";
}

void OwnWordsGridTests::menuOffersOnlyAWordToAdd()
{
    QFETCH(QString, row);
    QFETCH(QString, entry);
    std::map<int, QString> cells;
    for (int k = 0; k < row.size(); ++k)
        if (row[k] != QLatin1Char('_'))
            cells[k + 1] = row[k];
    frmVorane *window = m_fixture.openGrid(7, 7, cells);
    window->grid().setBackColour(6, colours::Black);
    QCOMPARE(addEntry(window), QString()); // no run marked yet
    QTest::keyClick(window->Text2[1], Qt::Key_F2);
    QCOMPARE(addEntry(window), entry);
}

void OwnWordsGridTests::resultWordIsNeverProposedAgain()
{
    frmVorane *window = m_fixture.openGrid(7, 7, {{1, QStringLiteral("S")}});
    m_fixture.traceRun(window, {1, 2, 3});
    QCOMPARE(window->resultList()->words(), (QStringList{"SOS", "SOT"}));

    // A right click opens the menu and places nothing.
    const QPoint at = window->List1->visualRect(window->resultList()->index(0)).center();
    QTest::mouseClick(window->List1->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, window->List1->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(window->List1->viewport(), &request);
    QCOMPARE(window->Text2[2]->text(), QString());
    QMenu *menu = window->List1->findChild<ui::WordMenu *>()->menu();
    QVERIFY(menu);
    QCOMPARE(menu->actions()[0]->text(), QStringLiteral("Ne plus proposer « SOS »"));
    menu->actions()[0]->trigger();
    menu->close();

    m_fixture.traceRun(window, {1, 2, 3});
    QCOMPARE(window->resultList()->words(), QStringList{"SOT"});
    QCOMPARE(OwnWordsStore::instance().lists().removed, QStringList{"SOS"});
    QVERIFY(m_fixture.dialogs->shown.isEmpty());
}

// Row 1 holds XQZ, then a black square, over a row of black squares; XQZ is no word until
// the author adds it, and the run's mark goes the moment it is added and comes back when it
// is taken out again.
void OwnWordsGridTests::marksOnTheGridFollowTheWords()
{
    std::map<int, QString> cells{{1, "X"}, {2, "Q"}, {3, "Z"}, {4, "1"}};
    for (int i = 26; i <= 32; ++i)
        cells[i] = "1";
    frmVorane *window = m_fixture.openGrid(7, 7, cells);
    QVERIFY(QTest::qWaitFor([&] { return window->checking()->check().active(); }, 5000));
    QCOMPARE(window->Text2[2]->fault(), gridcheck::Fault::NotAWord);

    QVERIFY(OwnWordsStore::instance().add(QStringLiteral("XQZ")));
    QCOMPARE(window->Text2[2]->fault(), gridcheck::Fault::None);
    QVERIFY(OwnWordsStore::instance().unadd(QStringLiteral("XQZ")));
    QCOMPARE(window->Text2[2]->fault(), gridcheck::Fault::NotAWord);
}

QTEST_MAIN(OwnWordsGridTests)
#include "OwnWordsTests.moc"

