// The word-search window and the Dico window, driven as a user would.
#include "core/startup/Globals.h"
#include "core/storage/Dictionary.h"
#include "core/storage/DictionaryStore.h"
#include "core/words/PatternMatcher.h"
#include "core/words/WordListModel.h"
#include "support/TestSupport.h"
#include "ui/Forms.h"
#include "ui/Look.h"
#include "ui/Messages.h"
#include "windows/words/FrmDic.h"
#include "windows/words/FrmMot.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

using namespace vorane;

namespace {

// A small dictionary: a few words of some lengths, one word of every other length.
std::map<int, QStringList> fixtureColumns()
{
    // Each length from 3 to 20 first gets one word of that many X's, so every column the windows
    // can ask for exists and is not empty; lengths 3, 5 and 9 are then replaced by hand-picked
    // lists.
    std::map<int, QStringList> columns;
    for (int n = 3; n <= 20; ++n)
        columns[n] = QStringList{QString(n, QLatin1Char('X'))};
    // The mixed case matters: searches below expect "aXe" to match an A in first place, so
    // matching ignores case while the stored spelling is listed unchanged.
    columns[3] = {"ABC", "CAB", "aXe", "SOS"};
    // Seven words: with E in second place every one but ABCDE matches (six), and "belle" repeats
    // BELLE in another case.
    columns[5] = {"BELLE", "AERER", "TERRE", "ZEBRE", "ABCDE", "belle", "PETIT"};
    // Four words out of alphabetical order, with a repeat and a lowercase copy, used to show the
    // Dico window keeps stored order and duplicates.
    columns[9] = {"ZZZZZZZZZ", "AAAAAAAAA", "zzzzzzzzz", "AAAAAAAAA"};
    return columns;
}

// The cast assumes the view's model is a WordListModel, which holds for every list these tests
// pass in.
QStringList listed(QListView *list)
{
    return static_cast<WordListModel *>(list->model())->words();
}

// True when a label shows its whole text within its designed width.
bool fits(const QLabel *label)
{
    // Compares the pixel width of the full text in the label's own font with the inner width left
    // after margins and frame, so a clipped or elided caption fails.
    return label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width();
}

// The words of a list that its shown text area cannot hold whole.
QStringList cutWords(QListView *list)
{
    // Lets pending layout and resize events run first, so the viewport width reflects the window's
    // current size, for instance just after the Dico window widened.
    QCoreApplication::processEvents();
    // Example: a viewport 150 pixels wide leaves 144 for text, and any word wider than 144 pixels
    // is reported.
    const int room = list->viewport()->width() - 6; // the item text margins
    const QFontMetrics metrics(list->font());
    QStringList cut;
    for (const QString &word : static_cast<WordListModel *>(list->model())->words())
        if (metrics.horizontalAdvance(word) > room)
            cut << word;
    return cut;
}

// Lays a broken crucidic.don of the given kind into dir; returns its path.
QString makeBrokenDictionary(const QTemporaryDir &dir, const QString &kind)
{
    // Every kind uses the one file name the windows look for in the data directory, which init
    // points at this temporary directory.
    const QString path = dir.filePath(QStringLiteral("crucidic.don"));
    // "missing file" matches no branch, so nothing is written and the returned path names a file
    // that does not exist.
    if (kind == QLatin1String("not a database")) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        // Plain text: the file exists and has content but is not a database.
        file.write("Ceci n'est pas une base de données.\n");
    } else if (kind == QLatin1String("empty file")) {
        QFile file(path);
        // Opening for writing creates the file, and with nothing written it stays at zero bytes.
        file.open(QIODevice::WriteOnly);
    } else if (kind == QLatin1String("no table Abcd")) {
        // A valid database holding one unrelated table and no Abcd table.
        test::execOn(path, QStringLiteral("CREATE TABLE Autre (x TEXT)"));
    } else if (kind == QLatin1String("a length column missing")) {
        QStringList columns;
        // Only columns "3" to "11" are made, so lengths 12 to 20 have no column; the single row
        // gives the table some content.
        for (int n = 3; n <= 11; ++n)
            columns << QStringLiteral("\"%1\" TEXT").arg(n);
        test::execOn(path, QStringLiteral("CREATE TABLE Abcd (%1)").arg(columns.join(QStringLiteral(", "))));
        test::execOn(path, QStringLiteral("INSERT INTO Abcd (\"3\") VALUES (?)"), {QStringLiteral("ABC")});
    }
    return path;
}

// Shared by both windows' broken-dictionary tests, so each is driven through the same five cases;
// each row name is also the kind handed to makeBrokenDictionary.
void addBrokenRows()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"missing file", "not a database", "empty file", "no table Abcd", "a length column missing"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

} // namespace

class WordWindowsTests : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    // The word-search window.
    void motAtLoad();
    void motLengthChange_data();
    void motLengthChange();
    void motPositionAndLetter();
    void motKeyboardActivation_data();
    void motKeyboardActivation();
    void motEnterRunsTheSearch();
    void motSearchMovesResultsToPrevious();
    void motRechercheWaitsForALetter();
    void motRazThenSearchListsTheColumn();
    void motEveryLengthOnTheBuiltDictionary_data();
    void motEveryLengthOnTheBuiltDictionary();
    void motLongestWordsFit();
    void motBrokenDictionary_data() { addBrokenRows(); }
    void motBrokenDictionary();
    void motDictionaryPutRightLater();
    void motSingleModelessInstance();

    // The Dico window.
    void dicAtLoad();
    void dicWidths_data();
    void dicWidths();
    void dicTwentyThenThree();
    void dicListInStoredOrder();
    void dicLongestWordsFit_data();
    void dicLongestWordsFit();
    void dicSameLengthTwice();
    void dicNothingWrittenIntoTheFile();
    void dicBrokenDictionary_data() { addBrokenRows(); }
    void dicBrokenDictionary();
    void dicCloseStartsOver();
    void windowsReadIndependently();
    void windowsFilledWhenTheDictionaryArrives_data();
    void windowsFilledWhenTheDictionaryArrives();
    void dicListsPastTwoHundredThousand();

private:
    frmMot *openMot();
    frmDic *openDic();
    void useFixture();
    static void chooseLength(frmMot *window, int n);
    static void putLetter(frmMot *window, int position, QChar letter);

    // Records every message box the code asks for, read back through its shown list of title and
    // text; rebuilt per test so counts start at zero.
    std::unique_ptr<test::ScriptedDialogs> m_dialogs;
    // A new temporary data directory per test, removed in cleanup together with any dictionary
    // written into it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Path of the fixture dictionary, set only by useFixture and left empty in tests that build
    // none.
    QString m_dictionaryPath;
};

void WordWindowsTests::init()
{
    // Each test starts with no recorded dialogs and an empty data directory, so a window opened
    // before useFixture finds no dictionary at all.
    m_dialogs = std::make_unique<test::ScriptedDialogs>();
    m_dir = std::make_unique<QTemporaryDir>();
    // Tests that need the full dictionary point this elsewhere afterwards; the next init sets it
    // back to the fresh temporary directory.
    globals().DataDirectory = m_dir->path();
}

void WordWindowsTests::cleanup()
{
    // Unloads both windows if still loaded, then delivers pending deferred deletions so the
    // widgets are destroyed before the dialog recorder and the directory are released.
    ui::unload<frmMot>();
    ui::unload<frmDic>();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_dialogs.reset();
    m_dir.reset();
}

void WordWindowsTests::useFixture()
{
    // Windows already open read this file on their next request, which motDictionaryPutRightLater
    // relies on.
    m_dictionaryPath = test::makeDictionary(*m_dir, fixtureColumns());
}

frmMot *WordWindowsTests::openMot()
{
    // ui::show hands back the loaded instance when there is one (see motSingleModelessInstance),
    // so calling this twice never makes a second window.
    frmMot *window = ui::show<frmMot>();
    // A window that is never exposed only warns; the test goes on and its own checks may then
    // fail.
    if (!QTest::qWaitForWindowExposed(window))
        qWarning("frmMot not exposed");
    return window;
}

frmDic *WordWindowsTests::openDic()
{
    frmDic *window = ui::show<frmDic>();
    if (!QTest::qWaitForWindowExposed(window))
        qWarning("frmDic not exposed");
    return window;
}

void WordWindowsTests::chooseLength(frmMot *window, int n)
{
    // findText gives -1 for a length not in the combo, which clears the selection.
    const int index = window->Combo1->findText(QString::number(n));
    window->Combo1->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, which Qt sends only for user choices;
    // emitting it runs the window's handler as a real pick would.
    emit window->Combo1->activated(index);
}

void WordWindowsTests::putLetter(frmMot *window, int position, QChar letter)
{
    // The first click picks the position and brings up the letter keypad; the second presses the
    // letter.
    QTest::mouseClick(window->Command1[position], Qt::LeftButton);
    // Keypad indices start at 1: 'A' gives 1, 'E' gives 5, 'Z' gives 26. Only uppercase letters
    // give a valid index.
    QTest::mouseClick(window->cmdL[letter.unicode() - u'A' + 1], Qt::LeftButton);
}

// ---- The word-search window ----------------------------------------------------------

void WordWindowsTests::motAtLoad()
{
    useFixture();
    frmMot *window = openMot();
    QCOMPARE(window->windowTitle(), QStringLiteral("Utilitaire de recherche de mots."));
    // Sizes are given in twips and converted by ui::tw, so the check follows the screen's
    // conversion rather than fixed pixels.
    QCOMPARE(window->size(), QSize(ui::tw(7905), ui::tw(5385)));
    const QRect screen = window->screen()->geometry();
    // The window must be centred: on a 1920-pixel screen at x 0, a window 527 wide sits at (1920 -
    // 527) / 2 = 696.
    QCOMPARE(window->pos(), QPoint(screen.x() + (screen.width() - window->width()) / 2,
                                   screen.y() + (screen.height() - window->height()) / 2));

    // Eighteen entries, one per length from 3 to 20, with none selected until the user picks.
    QCOMPARE(window->Combo1->count(), 18);
    QCOMPARE(window->Combo1->itemText(0), QStringLiteral("3"));
    QCOMPARE(window->Combo1->itemText(17), QStringLiteral("20"));
    QCOMPARE(window->Combo1->currentText(), QString());
    QCOMPARE(window->Label5[2]->text(), QStringLiteral("Longueur"));
    QCOMPARE(window->Label5[3]->text(), QStringLiteral("du  mot "));
    QCOMPARE(window->WordLength, 0.0f);
    for (int i = 1; i <= 20; ++i) {
        QCOMPARE(window->Label2[i]->text(), QString::number(i));
        QVERIFY(!window->Label2[i]->isEnabled());
        QVERIFY(window->Label1[i]->isEnabled()); // the boxes only go grey once a length is chosen
        QVERIFY(window->Command1[i]->isHidden());
        // Boxes step 300 twips to the right: box 1 at 900, box 20 at 900 + 300 * 19 = 6600.
        QCOMPARE(window->Label1[i]->geometry(), ui::twipsRect(900 + 300 * (i - 1), 540, 315, 315));
    }
    for (int k = 1; k <= 26; ++k)
        QCOMPARE(window->cmdL[k]->text(), QString(QChar(u'A' + k - 1)));
    QCOMPARE(window->cmdL[26]->geometry(), ui::twipsRect(120 + 360, 240 + 360 * 6, 375, 375));
    QVERIFY(window->Frame3->isHidden());
    QVERIFY(!window->cmdRecherche->isEnabled());
    QVERIFY(window->cmdRecherche->isDefault());
    QVERIFY(window->cmdRecherche->font().bold());
    QCOMPARE(window->cmdRaz->text(), QStringLiteral("<<<"));
    QVERIFY(!window->cmdRaz->isEnabled());
    QCOMPARE(window->Label7->text(), QStringLiteral("Résultat de la recherche:"));
    QCOMPARE(window->Label6->text(), QStringLiteral("Recherche précédente:"));
    for (const QLabel *label : {window->Label7, window->Label6, window->Label5[2], window->Label5[3]})
        QVERIFY2(fits(label), qPrintable(label->text()));
    QCOMPARE(window->ResultList->rowCount(), 0);
    QCOMPARE(window->PreviousResultList->rowCount(), 0);
    QVERIFY(window->List1->uniformItemSizes());
    // The focus sink sits beyond the window's right edge, so it can hold focus without being seen.
    QVERIFY(window->cmdFocus->x() >= window->width());
    QVERIFY(m_dialogs->shown.isEmpty());
}

void WordWindowsTests::motLengthChange_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::newRow("7 then 4") << 7 << 4;
    QTest::newRow("4 then 7") << 4 << 7;
    QTest::newRow("20 then 3") << 20 << 3;
    // Choosing the same length again must still clear the letters typed for the first choice.
    QTest::newRow("the same length again") << 6 << 6;
}

void WordWindowsTests::motLengthChange()
{
    QFETCH(int, first);
    QFETCH(int, second);
    useFixture();
    frmMot *window = openMot();
    chooseLength(window, first);
    // Fills every position, so a first length of 7 gives "ABCDEFG".
    for (int i = 1; i <= first; ++i)
        putLetter(window, i, QChar(u'A' + i - 1));
    QCOMPARE(window->pattern().size(), first);

    chooseLength(window, second);
    QCOMPARE(window->WordLength, float(second));
    // For 7 then 4: all twenty boxes are empty, boxes and labels 1 to 4 are enabled, 5 to 20 go
    // grey, and position buttons 5 to 20 are hidden.
    for (int i = 1; i <= 20; ++i) {
        QVERIFY2(window->Label1[i]->text().isEmpty(), qPrintable(QString::number(i)));
        QCOMPARE(window->Label1[i]->isEnabled(), i <= second);
        QCOMPARE(window->Label2[i]->isEnabled(), i <= second);
        QCOMPARE(window->Command1[i]->isHidden(), i > second);
    }
    // Empty positions read as underscores, e.g. "____" for length 4.
    QCOMPARE(window->pattern(), QString(second, QLatin1Char('_')));
}

void WordWindowsTests::motPositionAndLetter()
{
    useFixture();
    frmMot *window = openMot();
    chooseLength(window, 5);
    // Clicking a position records it and shows the keypad frame but sets no letter yet.
    QTest::mouseClick(window->Command1[2], Qt::LeftButton);
    QCOMPARE(window->ActivePosition, 2.0f);
    QVERIFY(!window->Frame3->isHidden());

    // cmdL[5] is the key for E.
    QTest::mouseClick(window->cmdL[5], Qt::LeftButton);
    QVERIFY(window->Frame3->isHidden());
    QCOMPARE(window->Label1[2]->text(), QStringLiteral("E"));
    QCOMPARE(window->ChosenLetter, QStringLiteral("E"));
    QCOMPARE(window->ChosenLetterIndex, 5.0f);
    QVERIFY(window->cmdRecherche->isEnabled());
    QVERIFY(window->cmdRaz->isEnabled());
    // After a letter, focus moves to the hidden cmdFocus, so Return there runs the search (see
    // motEnterRunsTheSearch).
    QCOMPARE(window->focusWidget(), window->cmdFocus);
    QCOMPARE(window->pattern(), QStringLiteral("_E___"));

    // A position that holds a letter is cleared while the keypad is up.
    QTest::mouseClick(window->Command1[2], Qt::LeftButton);
    QCOMPARE(window->Label1[2]->text(), QString());
    QVERIFY(!window->Frame3->isHidden());
    QTest::mouseClick(window->cmdL[26], Qt::LeftButton);
    QCOMPARE(window->Label1[2]->text(), QStringLiteral("Z"));
}

void WordWindowsTests::motKeyboardActivation_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("space") << int(Qt::Key_Space);
    QTest::newRow("enter") << int(Qt::Key_Return);
}

// A button activated from the keyboard gives no mouse-down: it still acts for its own
// position or letter, not for the one last pressed with the mouse.
void WordWindowsTests::motKeyboardActivation()
{
    QFETCH(int, key);
    useFixture();
    frmMot *window = openMot();
    chooseLength(window, 6);
    putLetter(window, 1, QLatin1Char('A'));

    window->Command1[4]->setFocus();
    // Space and Return both activate a focused push button with no mouse press at all, which is
    // the case this test covers.
    QTest::keyClick(window->Command1[4], Qt::Key(key));
    QCOMPARE(window->ActivePosition, 4.0f);
    QVERIFY(!window->Frame3->isHidden());

    window->cmdL[3]->setFocus();
    QTest::keyClick(window->cmdL[3], Qt::Key(key));
    QCOMPARE(window->ChosenLetterIndex, 3.0f);
    QCOMPARE(window->Label1[4]->text(), QStringLiteral("C"));
    QCOMPARE(window->Label1[1]->text(), QStringLiteral("A"));
    QCOMPARE(window->pattern(), QStringLiteral("A__C__"));
    QCOMPARE(window->Label3->text(), QString()); // Enter on a key is not a search
}

void WordWindowsTests::motEnterRunsTheSearch()
{
    useFixture();
    frmMot *window = openMot();
    chooseLength(window, 3);
    // With only a length chosen the search button is disabled, so Return does nothing and the
    // count stays empty.
    QTest::keyClick(window, Qt::Key_Return); // nothing to search yet
    QCOMPARE(window->Label3->text(), QString());

    putLetter(window, 1, QLatin1Char('A'));
    // Return on the focus sink reaches cmdRecherche, the window's default button.
    QTest::keyClick(window->cmdFocus, Qt::Key_Return);
    // Results keep stored order and case: "ABC" and "aXe" start with A or a, "CAB" and "SOS" do
    // not.
    QCOMPARE(listed(window->List1), (QStringList{"ABC", "aXe"}));
    QCOMPARE(window->Label3->text(), QStringLiteral("2 mots"));
    // A finished search disables the button until a letter changes the pattern again.
    QVERIFY(!window->cmdRecherche->isEnabled());
}

void WordWindowsTests::motSearchMovesResultsToPrevious()
{
    useFixture();
    frmMot *window = openMot();
    chooseLength(window, 5);
    putLetter(window, 2, QLatin1Char('E'));
    QTest::mouseClick(window->cmdRecherche, Qt::LeftButton);
    // Pattern "_E___": of the seven five-letter words only ABCDE lacks E in second place.
    const QStringList first{"BELLE", "AERER", "TERRE", "ZEBRE", "belle", "PETIT"};
    QCOMPARE(listed(window->List1), first);
    QCOMPARE(window->Label3->text(), QStringLiteral("6 mots"));
    QCOMPARE(window->ResultList->rowCount(), 6);
    QCOMPARE(listed(window->List2), QStringList());
    QCOMPARE(window->Label4->text(), QString());
    QVERIFY(!window->cmdRecherche->isEnabled());

    // Pattern becomes "TE___", which leaves only TERRE of the six.
    putLetter(window, 1, QLatin1Char('T'));
    QTest::mouseClick(window->cmdRecherche, Qt::LeftButton);
    QCOMPARE(listed(window->List1), QStringList{"TERRE"});
    // The caption is singular for both 1 and 0 and plural from 2 up.
    QCOMPARE(window->Label3->text(), QStringLiteral("1 mot"));
    QCOMPARE(listed(window->List2), first);
    QCOMPARE(window->Label4->text(), QStringLiteral("6 mots"));

    // "TE__Q" matches nothing; the previous list takes over TERRE and its count.
    putLetter(window, 5, QLatin1Char('Q'));
    QTest::mouseClick(window->cmdRecherche, Qt::LeftButton);
    QCOMPARE(listed(window->List1), QStringList());
    QCOMPARE(window->Label3->text(), QStringLiteral("0 mot"));
    QCOMPARE(listed(window->List2), QStringList{"TERRE"});
    QCOMPARE(window->Label4->text(), QStringLiteral("1 mot"));
}

void WordWindowsTests::motRechercheWaitsForALetter()
{
    useFixture();
    frmMot *window = openMot();
    chooseLength(window, 3);
    putLetter(window, 3, QLatin1Char('S'));
    QTest::mouseClick(window->cmdRecherche, Qt::LeftButton);
    QCOMPARE(listed(window->List1), QStringList{"SOS"});
    // A new length disables the search even though the last one had results.
    chooseLength(window, 5);
    QVERIFY(!window->cmdRecherche->isEnabled());
    // Picking a position alone is not enough; only the letter (B) enables the search.
    QTest::mouseClick(window->Command1[1], Qt::LeftButton);
    QVERIFY(!window->cmdRecherche->isEnabled());
    QTest::mouseClick(window->cmdL[2], Qt::LeftButton);
    QVERIFY(window->cmdRecherche->isEnabled());
}

void WordWindowsTests::motRazThenSearchListsTheColumn()
{
    useFixture();
    frmMot *window = openMot();
    chooseLength(window, 5);
    putLetter(window, 1, QLatin1Char('B'));
    putLetter(window, 4, QLatin1Char('L'));
    // Raz empties every box and disables itself, yet leaves search enabled so an all-blank pattern
    // can run.
    QTest::mouseClick(window->cmdRaz, Qt::LeftButton);
    for (int i = 1; i <= 20; ++i)
        QVERIFY(window->Label1[i]->text().isEmpty());
    QVERIFY(!window->cmdRaz->isEnabled());
    QVERIFY(window->cmdRecherche->isEnabled());
    QTest::mouseClick(window->cmdRecherche, Qt::LeftButton);
    // An all-blank five-letter pattern lists the whole column in stored order: all seven words.
    QCOMPARE(listed(window->List1), fixtureColumns()[5]);
    QCOMPARE(window->Label3->text(), QStringLiteral("7 mots"));
}

void WordWindowsTests::motEveryLengthOnTheBuiltDictionary_data()
{
    QTest::addColumn<int>("length");
    for (int n = 3; n <= 20; ++n)
        QTest::addRow("%d letters", n) << n;
}

void WordWindowsTests::motEveryLengthOnTheBuiltDictionary()
{
    QFETCH(int, length);
    // Uses the full dictionary built with the project instead of the small fixture.
    globals().DataDirectory = test::builtDataDirectory();
    frmMot *window = openMot();
    QVERIFY(window->dictionary());
    // The expected results come from the very column the window loaded, so both sides read the
    // same data.
    const WordColumn &column = window->dictionary()->column(length);
    QVERIFY(column.size() > 0);

    chooseLength(window, length);
    putLetter(window, 1, QLatin1Char('A'));
    QTest::mouseClick(window->cmdRecherche, Qt::LeftButton);
    // The window's results must equal a plain scan of the column with the same pattern, e.g.
    // "A___" for length 4.
    QCOMPARE(window->ResultList->words(), wordsAt(column, plainScan(column, window->pattern(), length)));

    putLetter(window, 1, QLatin1Char('A')); // a letter enables the button again
    // Raz blanks the pattern, so the next search lists the whole column; only the first and last
    // words are compared, with the count.
    QTest::mouseClick(window->cmdRaz, Qt::LeftButton);
    QTest::mouseClick(window->cmdRecherche, Qt::LeftButton);
    QCOMPARE(window->ResultList->rowCount(), column.size());
    QCOMPARE(window->ResultList->wordAt(0), column.word(0));
    QCOMPARE(window->ResultList->wordAt(column.size() - 1), column.word(column.size() - 1));
    // The caption must match countCaption and, like the previous-search caption, still fit at the
    // largest counts.
    QCOMPARE(window->Label3->text(), countCaption(column.size()));
    QVERIFY2(fits(window->Label3), qPrintable(window->Label3->text()));
    QVERIFY2(fits(window->Label4), qPrintable(window->Label4->text()));
}

// The lists are narrow by design: the longest words must still show whole.
void WordWindowsTests::motLongestWordsFit()
{
    globals().DataDirectory = test::builtDataDirectory();
    frmMot *window = openMot();
    // Only 19 and 20 are tried: the longest words the window offers.
    for (int length : {19, 20}) {
        chooseLength(window, length);
        putLetter(window, 1, QLatin1Char('C'));
        // A letter then Raz leaves a blank pattern with search enabled, so the whole column is
        // listed.
        QTest::mouseClick(window->cmdRaz, Qt::LeftButton);
        QTest::mouseClick(window->cmdRecherche, Qt::LeftButton);
        QVERIFY(window->ResultList->rowCount() > 100);
        QCOMPARE(cutWords(window->List1), QStringList());
    }
    // After the second pass List2 holds the 19-letter results, so the previous list is checked
    // too.
    QCOMPARE(cutWords(window->List2), QStringList());
}

// The window opens and works without its dictionary; the first search says why nothing
// can be found, once, and lists nothing.
void WordWindowsTests::motBrokenDictionary()
{
    QFETCH(QString, kind);
    const QString path = makeBrokenDictionary(*m_dir, kind);
    frmMot *window = openMot();
    // Opening does not report the fault and leaves dictionary() null; the report waits for a
    // search.
    QVERIFY(m_dialogs->shown.isEmpty());
    QVERIFY(!window->dictionary());

    chooseLength(window, 3);
    putLetter(window, 1, QLatin1Char('A'));
    QTest::mouseClick(window->cmdRecherche, Qt::LeftButton);
    // The first search reports once, and the message names the file.
    QCOMPARE(m_dialogs->shown.size(), 1);
    QCOMPARE(m_dialogs->shown[0].title, ui::Erreur);
    QVERIFY2(m_dialogs->shown[0].text.contains(path), qPrintable(m_dialogs->shown[0].text));
    QCOMPARE(window->ResultList->rowCount(), 0);
    QCOMPARE(window->Label3->text(), QStringLiteral("0 mot"));

    // A second search, at a length the "a length column missing" file also lacks, raises nothing
    // new while the pattern is still built.
    chooseLength(window, 12);
    putLetter(window, 2, QLatin1Char('B'));
    QTest::mouseClick(window->cmdRecherche, Qt::LeftButton);
    QCOMPARE(m_dialogs->shown.size(), 1);
    QCOMPARE(window->ResultList->rowCount(), 0);
    QCOMPARE(window->pattern(), QStringLiteral("_B__________"));
}

void WordWindowsTests::motDictionaryPutRightLater()
{
    // No fixture yet: the directory is empty, so the first search fails and reports once.
    frmMot *window = openMot();
    chooseLength(window, 3);
    putLetter(window, 1, QLatin1Char('A'));
    QTest::mouseClick(window->cmdRecherche, Qt::LeftButton);
    QCOMPARE(m_dialogs->shown.size(), 1);

    // Writing the fixture after the failure is enough: the next search reads it without reopening
    // the window and without a new message.
    useFixture();
    // The letter is needed again because the finished search disabled the button.
    putLetter(window, 1, QLatin1Char('A'));
    QTest::mouseClick(window->cmdRecherche, Qt::LeftButton);
    QCOMPARE(listed(window->List1), (QStringList{"ABC", "aXe"}));
    QCOMPARE(m_dialogs->shown.size(), 1);

    // Broken again after that good read: a new failure, told again, and the list emptied.
    makeBrokenDictionary(*m_dir, QStringLiteral("not a database"));
    putLetter(window, 1, QLatin1Char('A'));
    QTest::mouseClick(window->cmdRecherche, Qt::LeftButton);
    // QTRY_COMPARE keeps handling events until the count reaches 2 or it times out, so the report
    // may arrive after the click returns.
    QTRY_COMPARE(m_dialogs->shown.size(), 2);
    QCOMPARE(m_dialogs->shown[1].title, ui::Erreur);
    QCOMPARE(window->ResultList->rowCount(), 0);
}

void WordWindowsTests::motSingleModelessInstance()
{
    useFixture();
    frmMot *window = openMot();
    chooseLength(window, 4);
    // Showing again returns the same window with its state kept, here length 4.
    QCOMPARE(ui::show<frmMot>(), window);
    QCOMPARE(window->WordLength, 4.0f);
    QVERIFY(!window->isModal());

    // Fermer unloads at once; the widget is deleted on the next deferred-delete pass, flushed
    // before reopening.
    QTest::mouseClick(window->cmdFermer, Qt::LeftButton);
    QVERIFY(!ui::loaded<frmMot>());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frmMot *again = openMot();
    // The fresh window starts with no length and hidden position buttons.
    QCOMPARE(again->WordLength, 0.0f);
    QVERIFY(again->Command1[1]->isHidden());
}

// ---- The Dico window -----------------------------------------------------------------

void WordWindowsTests::dicAtLoad()
{
    useFixture();
    frmDic *window = openDic();
    QCOMPARE(window->windowTitle(), QStringLiteral("Dico"));
    // Before any length the window is 1830 twips wide, narrower than every width in dicWidths.
    QCOMPARE(window->size(), QSize(ui::tw(1830), ui::tw(6090)));
    QCOMPARE(window->DBList1->geometry(), ui::twipsRect(660, 120, 1035, 5910));
    // A fixed place rather than centred; dicWidths checks it stays there after widening.
    QCOMPARE(window->pos(), QPoint(ui::tw(2445), ui::tw(1665)));
    QCOMPARE(window->Words->rowCount(), 0);
    QCOMPARE(window->chosenLength(), 0);
    for (int n = 3; n <= 20; ++n) {
        QCOMPARE(window->Command[n]->text(), QString::number(n));
        // Length buttons step 300 twips down: length 3 at 180, length 20 at 180 + 300 * 17 = 5280.
        QCOMPARE(window->Command[n]->geometry(), ui::twipsRect(120, 180 + 300 * (n - 3), 375, 315));
        QVERIFY(!window->Command[n]->font().bold());
        QCOMPARE(window->Command[n]->font().pointSizeF(), 9.75);
    }
    // Command26 closes the window (see dicCloseStartsOver) and alone is bold at load.
    QCOMPARE(window->Command26->text(), QStringLiteral("Q"));
    QVERIFY(window->Command26->font().bold());
    QVERIFY(window->DBList1->uniformItemSizes());
    // The focus sink sits past 3400 twips, the widest window width, so it stays hidden at every
    // length.
    QVERIFY(window->cmdFocus->x() >= ui::tw(3400));
    QVERIFY(m_dialogs->shown.isEmpty());
}

void WordWindowsTests::dicWidths_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<int>("listWidth");
    // Each row covers lengths from..to with the window and list widths in twips; length 9 gives
    // 2400 and 1700, lengths 10 and 11 both give 2800 and 2000.
    const struct { int from, to, window, list; } rows[] = {
        {3, 6, 2000, 1100}, {7, 8, 2100, 1300}, {9, 9, 2400, 1700}, {10, 11, 2800, 2000},
        {12, 12, 2900, 2100}, {13, 13, 3000, 2200}, {14, 15, 3100, 2300}, {16, 17, 3200, 2400},
        {18, 18, 3300, 2500}, {19, 20, 3400, 2600},
    };
    for (const auto &row : rows)
        for (int n = row.from; n <= row.to; ++n)
            QTest::addRow("%d letters", n) << n << row.window << row.list;
}

void WordWindowsTests::dicWidths()
{
    QFETCH(int, length);
    QFETCH(int, windowWidth);
    QFETCH(int, listWidth);
    useFixture();
    frmDic *window = openDic();
    QTest::mouseClick(window->Command[length], Qt::LeftButton);
    // Only the width changes; the height, the list's top-left corner and its height stay as at
    // load.
    QCOMPARE(window->width(), ui::tw(windowWidth));
    QCOMPARE(window->height(), ui::tw(6090));
    QCOMPARE(window->DBList1->geometry(), ui::twipsRect(660, 120, listWidth, 5910));
    for (int n = 3; n <= 20; ++n)
        QCOMPARE(window->Command[n]->font().bold(), n == length);
    QVERIFY(window->Command26->font().bold());
    QCOMPARE(window->focusWidget(), window->cmdFocus);
    QCOMPARE(window->Words->words(), fixtureColumns()[length]);
    QCOMPARE(window->pos(), QPoint(ui::tw(2445), ui::tw(1665)));
}

void WordWindowsTests::dicTwentyThenThree()
{
    useFixture();
    frmDic *window = openDic();
    // Narrowing back from the widest length must restore the length-3 widths and move the bold
    // mark.
    QTest::mouseClick(window->Command[20], Qt::LeftButton);
    QTest::mouseClick(window->Command[3], Qt::LeftButton);
    QCOMPARE(window->width(), ui::tw(2000));
    QCOMPARE(window->DBList1->width(), ui::tw(1100));
    QVERIFY(window->Command[3]->font().bold());
    QVERIFY(!window->Command[20]->font().bold());
    QCOMPARE(window->Words->words(), (QStringList{"ABC", "CAB", "aXe", "SOS"}));
}

void WordWindowsTests::dicListInStoredOrder()
{
    useFixture();
    frmDic *window = openDic();
    QTest::mouseClick(window->Command[9], Qt::LeftButton);
    // Stored order, duplicates and case are kept: no sorting and no merging of repeats.
    QCOMPARE(window->Words->words(), (QStringList{"ZZZZZZZZZ", "AAAAAAAAA", "zzzzzzzzz", "AAAAAAAAA"}));
    // The view reads the same words through its model: row 1 is the first AAAAAAAAA.
    QCOMPARE(window->DBList1->model()->index(1, 0).data().toString(), QStringLiteral("AAAAAAAAA"));
    window->close();
    // Close and flush so openDic builds a new window that reads the full dictionary.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    globals().DataDirectory = test::builtDataDirectory();
    window = openDic();
    QTest::mouseClick(window->Command[10], Qt::LeftButton);
    const WordColumn &column = window->dictionary()->column(10);
    QVERIFY(column.size() > 1000);
    // The whole 10-letter column is listed word for word.
    QCOMPARE(window->Words->words(), column.words());
}

void WordWindowsTests::dicLongestWordsFit_data()
{
    QTest::addColumn<int>("length");
    for (int n = 3; n <= 20; ++n)
        QTest::addRow("%d letters", n) << n;
}

// The window widens with the length so that the longest words show whole.
void WordWindowsTests::dicLongestWordsFit()
{
    QFETCH(int, length);
    globals().DataDirectory = test::builtDataDirectory();
    frmDic *window = openDic();
    QTest::mouseClick(window->Command[length], Qt::LeftButton);
    // More than 100 rows, so the check covers a real spread of word widths.
    QVERIFY(window->Words->rowCount() > 100);
    const QStringList cut = cutWords(window->DBList1);
    // On failure the message shows up to five of the cut words.
    QVERIFY2(cut.isEmpty(), qPrintable(cut.mid(0, 5).join(QLatin1Char(' '))));
}

// Pressing the shown length again leaves the list where the user left it.
void WordWindowsTests::dicSameLengthTwice()
{
    globals().DataDirectory = test::builtDataDirectory();
    frmDic *window = openDic();
    QTest::mouseClick(window->Command[7], Qt::LeftButton);
    // Row 500 must exist, so the built 7-letter column needs more than 500 words.
    const QModelIndex chosen = window->Words->index(500, 0);
    window->DBList1->setCurrentIndex(chosen);
    window->DBList1->scrollTo(chosen, QAbstractItemView::PositionAtTop);
    // A positive scroll value shows the list really moved before the second press.
    const int scrolled = window->DBList1->verticalScrollBar()->value();
    QVERIFY(scrolled > 0);
    const int rows = window->Words->rowCount();

    // Pressing the shown length again must not reload the list or reset its selection and scroll.
    QTest::mouseClick(window->Command[7], Qt::LeftButton);
    QCOMPARE(window->Words->rowCount(), rows);
    QCOMPARE(window->DBList1->currentIndex().row(), 500);
    QCOMPARE(window->DBList1->verticalScrollBar()->value(), scrolled);
    QCOMPARE(window->width(), ui::tw(2100));
    QVERIFY(window->Command[7]->font().bold());
}

void WordWindowsTests::dicNothingWrittenIntoTheFile()
{
    useFixture();
    // The hash is taken before the window opens and compared after it is closed and deleted, so a
    // write during use or at close would show.
    const QByteArray before = test::fileHash(m_dictionaryPath);
    frmDic *window = openDic();
    QTest::mouseClick(window->Command[5], Qt::LeftButton);
    const QRect row = window->DBList1->visualRect(window->Words->index(2, 0));
    // Double-click, F2, typing and Return are the usual ways a list view starts or commits an
    // edit; row 2 is TERRE.
    QTest::mouseDClick(window->DBList1->viewport(), Qt::LeftButton, {}, row.center());
    QTest::keyClick(window->DBList1, Qt::Key_F2);
    QTest::keyClicks(window->DBList1, QStringLiteral("XYZ"));
    QTest::keyClick(window->DBList1, Qt::Key_Return);
    QTest::mouseClick(window->Command[3], Qt::LeftButton);
    // After the attempted edit the list still matches the fixture, read here at length 3.
    QCOMPARE(window->Words->words(), fixtureColumns()[3]);
    QTest::mouseClick(window->Command26, Qt::LeftButton);
    // Flushing deletions makes sure the window's teardown has run before the file is hashed again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(test::fileHash(m_dictionaryPath), before);
}

void WordWindowsTests::dicBrokenDictionary()
{
    QFETCH(QString, kind);
    const QString path = makeBrokenDictionary(*m_dir, kind);
    frmDic *window = openDic();
    QVERIFY(m_dialogs->shown.isEmpty());

    // The fault is reported at the first length pressed, not at opening.
    QTest::mouseClick(window->Command[9], Qt::LeftButton);
    QCOMPARE(m_dialogs->shown.size(), 1);
    QCOMPARE(m_dialogs->shown[0].title, ui::Erreur);
    QVERIFY2(m_dialogs->shown[0].text.contains(path), qPrintable(m_dialogs->shown[0].text));
    QCOMPARE(window->Words->rowCount(), 0);
    // Even without words the window widens to the length-9 width and marks the length bold.
    QCOMPARE(window->width(), ui::tw(2400));
    QVERIFY(window->Command[9]->font().bold());

    // A second length raises no second message and narrows the window to 2000 twips for length 4.
    QTest::mouseClick(window->Command[4], Qt::LeftButton);
    QCOMPARE(m_dialogs->shown.size(), 1);
    QCOMPARE(window->Words->rowCount(), 0);
    QCOMPARE(window->width(), ui::tw(2000));
}

void WordWindowsTests::dicCloseStartsOver()
{
    useFixture();
    frmDic *window = openDic();
    QTest::mouseClick(window->Command[14], Qt::LeftButton);
    QCOMPARE(ui::show<frmDic>(), window);
    QVERIFY(window->Command[14]->font().bold());

    QTest::mouseClick(window->Command26, Qt::LeftButton);
    QVERIFY(!ui::loaded<frmDic>());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window = openDic();
    // After closing, the new window is back at its load width, with an empty list and no bold
    // length.
    QCOMPARE(window->width(), ui::tw(1830));
    QCOMPARE(window->Words->rowCount(), 0);
    QVERIFY(!window->Command[14]->font().bold());
}

// A search in one window leaves the other's list as it was; both share one loaded copy.
void WordWindowsTests::windowsReadIndependently()
{
    useFixture();
    frmDic *dico = openDic();
    frmMot *search = openMot();
    // Both windows hold the same dictionary pointer.
    QCOMPARE(dico->dictionary(), search->dictionary());
    QTest::mouseClick(dico->Command[5], Qt::LeftButton);
    chooseLength(search, 5);
    putLetter(search, 1, QLatin1Char('Z'));
    QTest::mouseClick(search->cmdRecherche, Qt::LeftButton);
    QCOMPARE(listed(search->List1), QStringList{"ZEBRE"});
    // The Dico list still shows all seven five-letter words after the other window's search.
    QCOMPARE(dico->Words->words(), fixtureColumns()[5]);
}

// ---- The dictionary arriving in the background ----------------------------------------

void WordWindowsTests::windowsFilledWhenTheDictionaryArrives_data()
{
    QTest::addColumn<bool>("broken");
    QTest::newRow("a good file") << false;
    QTest::newRow("a broken file, said once") << true;
}

// The file changes while both windows are open: what they are asked for before the new
// copy has been read shows the hourglass, and fills when it arrives.
void WordWindowsTests::windowsFilledWhenTheDictionaryArrives()
{
    QFETCH(bool, broken);
    // The store stops loading inline; the guard turns inline mode back on when the function exits,
    // even after a failed check, so later tests are not affected.
    DictionaryStore::setInline(false);
    const auto restore = qScopeGuard([] { DictionaryStore::setInline(true); });
    useFixture();
    frmDic *dico = openDic();
    frmMot *search = openMot();
    // Lets the opening load finish, so both windows start with the fixture already read.
    DictionaryStore::instance().wait();

    // From here on no event is handled until the load is waited for.
    if (broken) {
        // The good file is removed first so the broken one takes its place.
        QFile::remove(m_dictionaryPath);
        makeBrokenDictionary(*m_dir, QStringLiteral("not a database"));
    } else {
        auto columns = fixtureColumns();
        // AMI is added at the end of column 3 so the new copy can be told from the old: a search
        // for A at length 3 then gives three words, not two.
        columns[3] << QStringLiteral("AMI");
        test::makeDictionary(*m_dir, columns);
    }
    // click() runs the handlers directly, with no event loop turn, in keeping with the note above.
    dico->Command[5]->click();
    chooseLength(search, 3);
    // Position 1, letter A, then search: the pattern "A__".
    search->Command1[1]->click();
    search->cmdL[1]->click();
    search->cmdRecherche->click();
    // Both windows show the wait cursor while the new copy is still unread.
    for (QWidget *window : {static_cast<QWidget *>(dico), static_cast<QWidget *>(search)})
        QCOMPARE(window->cursor().shape(), Qt::WaitCursor);
    QVERIFY(dico->waitingForDictionary() && search->waitingForDictionary());
    QCOMPARE(dico->Words->rowCount(), 0);
    // Width and bold mark are set before the words arrive: 2000 twips for length 5.
    QCOMPARE(dico->width(), ui::tw(2000)); // the window answers at once
    QVERIFY(dico->Command[5]->font().bold());
    QCOMPARE(search->ResultList->rowCount(), 0);
    QVERIFY(!search->cmdRecherche->isEnabled());

    // Once the load finishes both windows fill, stop waiting and go back to the arrow cursor.
    DictionaryStore::instance().wait();
    QVERIFY(!dico->waitingForDictionary() && !search->waitingForDictionary());
    for (QWidget *window : {static_cast<QWidget *>(dico), static_cast<QWidget *>(search)})
        QCOMPARE(window->cursor().shape(), Qt::ArrowCursor);
    if (broken) {
        // Each window tells of the failure once, so two messages in all.
        QCOMPARE(m_dialogs->shown.size(), 2); // one for each window
        QCOMPARE(m_dialogs->shown[0].title, ui::Erreur);
        QCOMPARE(dico->Words->rowCount(), 0);
        QCOMPARE(search->Label3->text(), QStringLiteral("0 mot"));
    } else {
        QVERIFY(m_dialogs->shown.isEmpty());
        QCOMPARE(dico->Words->words(), fixtureColumns()[5]);
        // AMI was appended after the fixture's words, so it comes last.
        QCOMPARE(listed(search->List1), (QStringList{"ABC", "aXe", "AMI"}));
        QCOMPARE(search->Label3->text(), QStringLiteral("3 mots"));
    }
}

// The Dico window lists a column past record 200000; a search stops there.
void WordWindowsTests::dicListsPastTwoHundredThousand()
{
    useFixture();
    // Adds one word per r from 8 to 200003, four letters from r in base 26 then Z: 199996 rows,
    // which with the fixture's seven words gives 200003.
    QVERIFY(test::execOn(m_dictionaryPath, QStringLiteral(
        "WITH RECURSIVE n(r) AS (SELECT 8 UNION ALL SELECT r + 1 FROM n WHERE r < 200003) "
        "INSERT INTO Abcd (\"5\") SELECT "
        "char(65 + (r / 17576) % 26) || char(65 + (r / 676) % 26) || char(65 + (r / 26) % 26) || char(65 + r % 26) || 'Z' "
        "FROM n")));
    frmDic *dico = openDic();
    QTest::mouseClick(dico->Command[5], Qt::LeftButton);
    QCOMPARE(dico->Words->rowCount(), 200003);
    // The last row has r = 200003: 200003/17576 = 11 gives L, 200003/676 = 295 and 295 % 26 = 9
    // gives J, 200003/26 = 7692 and 7692 % 26 = 22 gives W, 200003 % 26 = 11 gives L, then Z.
    QCOMPARE(dico->Words->wordAt(200002), QStringLiteral("LJWLZ")); // record 200003

    frmMot *search = openMot();
    chooseLength(search, 5);
    const QString last = QStringLiteral("LJWLZ");
    // Enters every letter of the last word, so the pattern is "LJWLZ" itself.
    for (int k = 0; k < last.size(); ++k)
        putLetter(search, k + 1, last[k]);
    QTest::mouseClick(search->cmdRecherche, Qt::LeftButton);
    // The word is in the column, yet the search finds nothing, while the Dico window above lists
    // it.
    QCOMPARE(search->ResultList->rowCount(), 0);
    QCOMPARE(search->Label3->text(), QStringLiteral("0 mot"));
}

// QTEST_MAIN creates the application and runs each private slot as a test, with init before and
// cleanup after each one.
QTEST_MAIN(WordWindowsTests)
#include "WordWindowsTests.moc"
