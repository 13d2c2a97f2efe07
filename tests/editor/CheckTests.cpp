// The grid checking itself in the window: marks on the cells as they change, the marks' key,
// the result list following the grid, and the grid's report.
#include "EditorFixture.h"

#include "core/words/WordListModel.h"
#include "support/PdfPage.h"
#include "ui/ImageButton.h"
#include "windows/check/GridChecking.h"
#include "windows/check/GridReport.h"
#include "windows/editor/GridCell.h"
#include "windows/editor/ResultListView.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

using namespace vorane;
using gridcheck::Fault;

Q_DECLARE_METATYPE(vorane::gridcheck::Fault)

namespace {

// 7 by 7. Row 2 is black, and D1: row 1 holds two runs of three cells (A..C and E..G),
// each column a single cell above rows 3 to 7.
std::map<int, QString> twoShortRuns()
{
    std::map<int, QString> records{{4, "1"}};
    for (int i = 26; i <= 32; ++i)
        records[i] = "1";
    return records;
}

// The search fixture: row 2 across A..C (26, 27, 28) crossed by column A (1, 26, 51) and
// column B (2, 27, 52); A2 holds A, B3 holds L, C3 holds E.
std::map<int, QString> crossingGrid()
{
    return {{3, "1"}, {29, "1"}, {76, "1"}, {77, "1"}, {78, "1"}, {26, "A"}, {52, "L"}, {53, "E"}};
}

QList<Fault> faultsOf(frmVorane *window, const QList<int> &cells)
{
    QList<Fault> out;
    for (int i : cells)
        out << window->Text2[i]->fault();
    return out;
}

QStringList deadEnds(frmVorane *window)
{
    QStringList out;
    for (int row = 0; row < window->resultList()->rowCount(); ++row)
        out << static_cast<ResultListView *>(window->List1)->deadEnd(row);
    return out;
}

void type(frmVorane *window, int index, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(window->Text2[index], key, modifiers);
}

} // namespace

class CheckTests : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_fixture.tearDown(); }

    void marksFollowEveryChange();
    void marksKeyIsRemembered();
    void marksAreNeverPrintedNorSaved();
    void listFollowsTheGrid();
    void reportFollowsTheGridAndMarksARun();
    void runLongerThanAnyWord();

private:
    frmVorane *open(const std::map<int, QString> &records, int columns = 7)
    {
        frmVorane *window = m_fixture.openGrid(7, columns, records);
        // The words arrive in the background; the check starts with them.
        if (!QTest::qWaitFor([&] { return window->checking()->check().active(); }, 5000))
            qWarning("the words never came");
        QApplication::setActiveWindow(window);
        return window;
    }

    test::EditorFixture m_fixture;
    std::unique_ptr<QTemporaryDir> m_settings;
};

void CheckTests::init()
{
    m_fixture.setUp();
    // The remembered setting goes to a folder of the test's own.
    m_settings = std::make_unique<QTemporaryDir>();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings->path());
}

void CheckTests::marksFollowEveryChange()
{
    frmVorane *window = open(twoShortRuns());
    const QList<int> run = {1, 2, 3};
    auto none = QList<Fault>(3, Fault::None);
    QCOMPARE(faultsOf(window, run), none);

    // A letter no word begins with: the whole run at once.
    type(window, 1, Qt::Key_X);
    QCOMPARE(faultsOf(window, run), QList<Fault>(3, Fault::Impasse));
    QCOMPARE(window->Text2[2]->toolTip(), QStringLiteral("Impasse : ligne 1, X__, aucun mot"));
    QCOMPARE(faultsOf(window, {5, 6, 7, 51}), QList<Fault>(4, Fault::None));
    // Complete but no word: the quieter mark.
    type(window, 2, Qt::Key_Q);
    type(window, 3, Qt::Key_Z);
    QCOMPARE(faultsOf(window, run), QList<Fault>(3, Fault::NotAWord));
    QCOMPARE(window->Text2[1]->toolTip(), QStringLiteral("Hors dictionnaire : ligne 1, XQZ"));
    // Erasing a letter: open again, and still no word.
    type(window, 3, Qt::Key_Backspace);
    QCOMPARE(faultsOf(window, run), QList<Fault>(3, Fault::Impasse));
    // Undo and redo bring the marks back as they were.
    type(window, 1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(faultsOf(window, run), QList<Fault>(3, Fault::NotAWord));
    type(window, 1, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(faultsOf(window, run), QList<Fault>(3, Fault::Impasse));
    // A black square splits the run into single cells: nothing left to check.
    window->Image4->click();
    m_fixture.press(window, 2);
    QCOMPARE(faultsOf(window, run), none);
    QCOMPARE(window->Text2[1]->toolTip(), QString());
    type(window, 1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(faultsOf(window, run), QList<Fault>(3, Fault::Impasse));
    // The eraser clears the run's last letter: every word fits again.
    window->Image2->click();
    m_fixture.press(window, 1);
    m_fixture.press(window, 2);
    QCOMPARE(faultsOf(window, run), none);
}

void CheckTests::marksKeyIsRemembered()
{
    frmVorane *window = open({{1, "X"}, {2, "Q"}, {3, "Z"}, {4, "1"}});
    // Marked as the grid is loaded.
    QCOMPARE(window->Text2[2]->fault(), Fault::Impasse); // column B: Q______
    window->Text2[10]->setFocus();
    type(window, 10, Qt::Key_I, Qt::ControlModifier);
    QVERIFY(!window->checking()->marksShown());
    QCOMPARE(window->Text2[2]->fault(), Fault::None);
    QCOMPARE(window->Text2[2]->toolTip(), QString());
    QCOMPARE(window->Text2[10]->text(), QString());
    // Off stays off in the next grid window.
    test::closeAllWindows();
    window = open({{1, "X"}});
    QVERIFY(!window->checking()->marksShown());
    QCOMPARE(window->Text2[1]->fault(), Fault::None);
    window->Text2[10]->setFocus();
    type(window, 10, Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(window->Text2[1]->fault(), Fault::Impasse);
    QVERIFY(QSettings(QStringLiteral("Vorane"), QStringLiteral("Vorane")).value(QStringLiteral("grille/marquesImpasses")).toBool());
}

void CheckTests::marksAreNeverPrintedNorSaved()
{
    frmVorane *window = open({{1, "X"}, {2, "Q"}, {3, "Z"}, {4, "1"}});
    QCOMPARE(window->Text2[1]->fault(), Fault::Impasse);
    // Marks are no change of the grid.
    QCOMPARE(window->Modified(), 0);
    QCOMPARE(window->session().stepCount(), 0);
    window->Image9->click();
    QCOMPARE(m_fixture.storedCell(1), QStringLiteral("X"));
    QCOMPARE(m_fixture.storedCell(5), QString());

    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        QSKIP("pdftoppm is missing");
    const QString pdf = m_fixture.dir->filePath(QStringLiteral("page.pdf"));
    m_fixture.dialogs->printToPdf = pdf;
    window->Image8->click();
    const QImage page = test::renderPdf(pdf, 100);
    QVERIFY(!page.isNull());
    // The page is black and white: no red of a mark anywhere.
    int red = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (c.red() > 150 && c.green() < 100 && c.blue() < 100)
                ++red;
        }
    QCOMPARE(red, 0);
    // Nor a word of a tooltip among the page's text.
    const test::PdfPage text = test::readPdf(pdf);
    QVERIFY2(text.error.isEmpty(), qPrintable(text.error));
    QStringList words;
    for (const test::PdfWord &word : text.words)
        words << word.text;
    QVERIFY(words.contains(QStringLiteral("X")));
    QVERIFY(!words.join(QLatin1Char(' ')).contains(QStringLiteral("Impasse")));
    ui::OneShot::advance(1500);
    QCOMPARE(window->Text2[1]->fault(), Fault::Impasse);
}

void CheckTests::listFollowsTheGrid()
{
    frmVorane *window = open(crossingGrid());
    m_fixture.traceRun(window, {26, 27, 28});
    QVERIFY(QTest::qWaitFor([&] { return !window->crossingMarker()->running(); }, 5000));
    const QStringList listed = {"ABC", "aXe", "AIL"};
    QCOMPARE(window->resultList()->words(), listed);
    QCOMPARE(deadEnds(window), (QStringList{"Impasse : colonne B, _BL, aucun mot", "Impasse : colonne B, _XL, aucun mot", ""}));
    window->List1->setCurrentIndex(window->resultList()->index(2, 0));

    // B3 erased: column B holds a word for each of them.
    type(window, 52, Qt::Key_Backspace);
    QCOMPARE(deadEnds(window), (QStringList{"", "", ""}));
    // B1 given an S: none of them leaves column B a word. The list stays as it was.
    type(window, 52, Qt::Key_L);
    type(window, 2, Qt::Key_S);
    QCOMPARE(deadEnds(window), (QStringList{"Impasse : colonne B, SBL, aucun mot", "Impasse : colonne B, SXL, aucun mot",
                                            "Impasse : colonne B, SIL, aucun mot"}));
    QCOMPARE(window->resultList()->words(), listed);
    QCOMPARE(window->List1->currentIndex().row(), 2);
    // A letter away from the crossing runs changes nothing.
    type(window, 7, Qt::Key_Q);
    QCOMPARE(deadEnds(window).last(), QStringLiteral("Impasse : colonne B, SIL, aucun mot"));
    // A word placed into the listed run itself keeps the marks as they are.
    test::clickWord(window, 2);
    QCOMPARE(window->grid().text(27), QStringLiteral("I"));
    QCOMPARE(deadEnds(window).last(), QStringLiteral("Impasse : colonne B, SIL, aucun mot"));
}

void CheckTests::reportFollowsTheGridAndMarksARun()
{
    frmVorane *window = open(twoShortRuns());
    window->Text2[10]->setFocus();
    type(window, 10, Qt::Key_B, Qt::ControlModifier);
    GridReport *report = window->checking()->report();
    QVERIFY(report && report->isVisible());
    QCOMPARE(report->windowTitle(), QStringLiteral("Bilan de la grille"));
    QVERIFY(report->lblFigures->text().contains(QStringLiteral("Taille : 7 × 7")));
    QVERIFY(report->lblFigures->text().contains(QStringLiteral("Cases noires : 8 (16,3 %)")));
    auto items = [&] {
        QStringList out;
        for (int k = 0; k < report->lstRuns->count(); ++k)
            out << report->lstRuns->item(k)->text().trimmed();
        return out;
    };
    QCOMPARE(items(), (QStringList{"Mots en double : 0", "Hors dictionnaire : 0", "Impasses : 0"}));

    // Kept up to date as the cells change: a run that is no word, and a letter that leaves
    // its row and its column without a word.
    for (auto [index, key] : {std::pair{5, Qt::Key_X}, {6, Qt::Key_Q}, {7, Qt::Key_Z}, {76, Qt::Key_Q}})
        type(window, index, key);
    QCOMPARE(items(), (QStringList{"Mots en double : 0", "Hors dictionnaire : 1", "XQZ : ligne 1", "Impasses : 2",
                                   "ligne 4, Q______", "colonne A, _Q___"}));

    // A click on a named run marks it as a traced run and lists its words.
    QListWidgetItem *impasse = report->lstRuns->item(5);
    report->lstRuns->setCurrentItem(impasse);
    emit report->lstRuns->itemClicked(impasse);
    for (int i : {51, 76, 101, 126, 151})
        QCOMPARE(window->grid().backColour(i), colours::SelectedColour);
    QCOMPARE(window->selection().SelectedCells, (std::vector<int>{51, 76, 101, 126, 151}));
    QCOMPARE(window->selection().SelectionPattern, QStringLiteral("_Q___"));
    QCOMPARE(window->Label10->text(), QStringLiteral("0 mot"));
    // A heading is no run.
    emit report->lstRuns->itemClicked(report->lstRuns->item(0));
    QCOMPARE(window->selection().SelectionPattern, QStringLiteral("_Q___"));
}

// A row of 25 cells: no word is that long. Marked and named as an impasse while a cell is
// empty; typed full by hand, it is outside the dictionary.
void CheckTests::runLongerThanAnyWord()
{
    std::map<int, QString> records;
    for (int r = 2; r <= 7; ++r)
        for (int c = 1; c <= 25; ++c)
            records[cellindex::of(r, c)] = QStringLiteral("1");
    frmVorane *window = open(records, 25);
    const QString why = QStringLiteral("Impasse : ligne 1, 25 cases : aucun mot n'a plus de 20 lettres.");
    QCOMPARE(window->Text2[1]->fault(), Fault::Impasse);
    QCOMPARE(window->Text2[25]->toolTip(), why);
    window->Text2[1]->setFocus();
    type(window, 1, Qt::Key_B, Qt::ControlModifier);
    GridReport *report = window->checking()->report();
    QVERIFY(report);
    QStringList items;
    for (int k = 0; k < report->lstRuns->count(); ++k)
        items << report->lstRuns->item(k)->text().trimmed();
    QCOMPARE(items, (QStringList{"Mots en double : 0", "Hors dictionnaire : 0", "Impasses : 1",
                                 "ligne 1, 25 cases : aucun mot n'a plus de 20 lettres"}));

    for (int k = 0; k < 25; ++k)
        window->session().typeText(k + 1, QString(QChar(u'A' + k)));
    QCOMPARE(window->Text2[1]->fault(), Fault::NotAWord);
    QCOMPARE(window->Text2[25]->toolTip(), QStringLiteral("Hors dictionnaire : ligne 1, ABCDEFGHIJKLMNOPQRSTUVWXY"));
}

QTEST_MAIN(CheckTests)
#include "CheckTests.moc"
