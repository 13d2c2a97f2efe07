// Runs of the used grid, the dead-end rule on a small dictionary, and the sliced check of a list.
#include "FixtureWords.h"

#include "core/editor/Runs.h"
#include "core/storage/Dictionary.h"
#include "core/words/Crossings.h"
#include "core/words/PatternMatcher.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QTest>

#include <map>

using namespace vorane;
using runs::Direction;

Q_DECLARE_METATYPE(vorane::runs::Direction)

namespace {

runs::Board board(int rows, int columns, const QList<int> &black, const std::map<int, QString> &letters = {})
{
    runs::Board b;
    b.rows = rows;
    b.columns = columns;
    for (int i : black)
        b.black[i - 1] = true;
    for (const auto &[index, text] : letters)
        b.text[index - 1] = text;
    return b;
}

// 7 rows by 6 columns. Black: row 1 column D (4), row 2 columns D and F (29, 31), row 3 column B (52).
runs::Board finderBoard()
{
    return board(7, 6, {4, 29, 31, 52});
}

QList<int> cellsOf(const runs::Run &run)
{
    return QList<int>(run.cells.begin(), run.cells.end());
}

// The words of the crossing fixture, by length; "aXe" is stored in small letters.
const std::map<int, QStringList> &words()
{
    static const std::map<int, QStringList> columns = {
        {3, {"ABC", "CAB", "aXe", "SOS", "EAU", "AIL"}},
        {7, {"CHEMINS", "VORANES"}},
    };
    return columns;
}

crossings::AnyFits fixtureFits()
{
    return test::fitsFrom(words());
}

// 7 by 7. The run across row 2, columns A..C (26, 27, 28) ends at the black D2 (29); it is
// crossed by column A (1, 26, 51; black A4) and column B (2, 27, 52; black B4); column C
// (28, 53) is two cells long between the black C1 and C4. A2 holds A, B3 holds L.
runs::Board crossingBoard(const QString &b1)
{
    return board(7, 7, {3, 29, 76, 77, 78}, {{26, "A"}, {52, "L"}, {2, b1}});
}

} // namespace

class CrossingsTests : public QObject {
    Q_OBJECT

private slots:
    void runThrough_data();
    void runThrough();
    void runsThroughKeepsThreeToTwenty_data();
    void runsThroughKeepsThreeToTwenty();
    void boardKeepsASweptBlackSquareBlack();
    void deadEnds_data();
    void deadEnds();
    void wholeListAtOnce();
    void asksAsWell_data();
    void asksAsWell();
    void longestCrossingIsChecked_data();
    void longestCrossingIsChecked();
    void dictionaryAnswers_data();
    void dictionaryAnswers();
    void markerReportsDeadEndsByRow();
    void newCheckAbandonsTheOldOne();
    void abandonedFromItsOwnReport();
};

void CrossingsTests::runThrough_data()
{
    QTest::addColumn<int>("cell");
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<QList<int>>("cells");
    QTest::addColumn<QString>("name");
    QTest::newRow("across from the left edge to a black square") << 2 << Direction::Across << QList<int>{1, 2, 3} << "ligne 1";
    QTest::newRow("across from a black square to the used grid's border") << 5 << Direction::Across << QList<int>{5, 6} << "ligne 1";
    QTest::newRow("one cell between two black squares") << 30 << Direction::Across << QList<int>{30} << "ligne 2";
    QTest::newRow("down from the top edge to a black square") << 2 << Direction::Down << QList<int>{2, 27} << "colonne B";
    QTest::newRow("down from a black square to the bottom border") << 102 << Direction::Down << QList<int>{77, 102, 127, 152} << "colonne B";
    QTest::newRow("down a whole column") << 101 << Direction::Down << QList<int>{1, 26, 51, 76, 101, 126, 151} << "colonne A";
    QTest::newRow("last used column") << 156 << Direction::Down << QList<int>{56, 81, 106, 131, 156} << "colonne F";
    QTest::newRow("a black square is in no run") << 52 << Direction::Down << QList<int>{} << "";
    QTest::newRow("beyond the last used column") << 7 << Direction::Across << QList<int>{} << "";
    QTest::newRow("beyond the last used row") << 176 << Direction::Down << QList<int>{} << "";
}

void CrossingsTests::runThrough()
{
    QFETCH(int, cell);
    QFETCH(Direction, direction);
    QFETCH(QList<int>, cells);
    QFETCH(QString, name);
    const runs::Run run = runs::runThrough(finderBoard(), cell, direction);
    QCOMPARE(cellsOf(run), cells);
    QCOMPARE(run.direction, direction);
    QCOMPARE(run.name(), name);
}

void CrossingsTests::runsThroughKeepsThreeToTwenty_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<QList<int>>("through");
    QTest::addColumn<QList<QList<int>>>("runs");
    // Cell 2: across 1..3 kept, down 2, 27 too short. Cell 30: across alone, down column E kept.
    QTest::newRow("runs of 1 and 2 cells are left out")
        << 6 << QList<int>{2, 30} << QList<QList<int>>{{1, 2, 3}, {5, 30, 55, 80, 105, 130, 155}};
    QTest::newRow("each run once, across before down")
        << 6 << QList<int>{1, 2, 3} << QList<QList<int>>{{1, 2, 3}, {1, 26, 51, 76, 101, 126, 151}, {3, 28, 53, 78, 103, 128, 153}};
    // On 25 columns row 3 runs from C to Y: 23 cells, too long to be a word; column C is kept.
    QTest::newRow("runs of more than 20 cells are left out")
        << 25 << QList<int>{53} << QList<QList<int>>{{3, 28, 53, 78, 103, 128, 153}};
    // On 22 columns row 3 runs from C to V: 20 cells, the longest word.
    QList<int> cToV;
    for (int cell = 53; cell <= 72; ++cell)
        cToV << cell;
    QTest::newRow("a run of 20 cells is kept") << 22 << QList<int>{53} << QList<QList<int>>{cToV, {3, 28, 53, 78, 103, 128, 153}};
}

void CrossingsTests::runsThroughKeepsThreeToTwenty()
{
    QFETCH(int, columns);
    QFETCH(QList<int>, through);
    QFETCH(QList<QList<int>>, runs);
    runs::Board b = finderBoard();
    b.columns = columns;
    const std::vector<runs::Run> found = runs::runsThrough(b, std::vector<int>(through.begin(), through.end()), 3, 20);
    QList<QList<int>> got;
    for (const runs::Run &run : found)
        got << cellsOf(run);
    QCOMPARE(got, runs);
}

void CrossingsTests::boardKeepsASweptBlackSquareBlack()
{
    GridModel grid;
    grid.loadRecords(QStringList(cellindex::Count, QString()));
    grid.setBackColour(2, colours::Black);
    grid.mark(2); // grey while the trace is on, black again afterwards
    grid.setText(1, QStringLiteral("r"));
    const runs::Board b = runs::Board::of(grid, 7, 7);
    QVERIFY(b.black[1]);
    QCOMPARE(b.patternChar(1), QChar(u'R'));
    QCOMPARE(b.patternChar(3), QChar(u'_'));
    QVERIFY(runs::runThrough(b, 2, Direction::Across).cells.empty());
}

void CrossingsTests::deadEnds_data()
{
    QTest::addColumn<QString>("b1");
    QTest::addColumn<QList<int>>("cells");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("tooltip");
    const QList<int> row2 = {26, 27, 28};
    QTest::newRow("open crossing run keeps a word") << "" << row2 << "AIL" << "";
    QTest::newRow("open crossing run left with none") << "" << row2 << "ABC" << "Impasse : colonne B, _BL, aucun mot";
    QTest::newRow("a small letter goes in upper-cased") << "" << row2 << "aXe" << "Impasse : colonne B, _XL, aucun mot";
    QTest::newRow("full crossing run that is a word") << "A" << row2 << "AIL" << "";
    QTest::newRow("full crossing run that is not a word") << "A" << row2 << "ABC" << "Impasse : colonne B, ABL, aucun mot";
    QTest::newRow("the first blocked run is named") << "" << row2 << "ZZZ" << "Impasse : colonne A, _Z_, aucun mot";
    QTest::newRow("a small letter shows upper-cased in the blocked run") << "" << row2 << "zzz" << "Impasse : colonne A, _Z_, aucun mot";
    // Two cells of the across run: the run itself is crossed, and named by its row.
    QTest::newRow("the rest of a partly marked run") << "" << QList<int>{26, 27} << "XQ" << "Impasse : ligne 2, XQ_, aucun mot";
    QTest::newRow("the rest of a partly marked run fits") << "" << QList<int>{26, 27} << "AI" << "";
}

void CrossingsTests::deadEnds()
{
    QFETCH(QString, b1);
    QFETCH(QList<int>, cells);
    QFETCH(QString, word);
    QFETCH(QString, tooltip);
    // The letters of a crossing cell asked all at once, or each pattern on its own: the same answers.
    for (bool masks : {true, false}) {
        crossings::CrossingCheck check(crossingBoard(b1), std::vector<int>(cells.begin(), cells.end()), fixtureFits());
        check.setLetterMasks(masks);
        const std::optional<crossings::DeadEnd> blocked = check.check(word);
        QCOMPARE(blocked ? blocked->tooltip() : QString(), tooltip);
        // The answer kept for a pattern is the one asked.
        const std::optional<crossings::DeadEnd> again = check.check(word);
        QCOMPARE(again ? again->tooltip() : QString(), tooltip);
    }
}

void CrossingsTests::wholeListAtOnce()
{
    int questions = 0;
    const crossings::AnyFits counted = [&](const QString &pattern, int length) {
        ++questions;
        return fixtureFits()(pattern, length);
    };
    crossings::CrossingCheck check(crossingBoard(""), {26, 27, 28}, counted);
    const QHash<int, QString> found = crossings::deadEnds(check, {"ABC", "aXe", "AIL", "ZZZ", "AB"});
    QCOMPARE(found, (QHash<int, QString>{{0, "Impasse : colonne B, _BL, aucun mot"},
                                         {1, "Impasse : colonne B, _XL, aucun mot"},
                                         {3, "Impasse : colonne A, _Z_, aucun mot"},
                                         {4, "Impasse : colonne B, _BL, aucun mot"}}));
    // 26 letters for each of the two crossing runs asked, whatever the list's length.
    QCOMPARE(questions, 52);
    crossings::deadEnds(check, {"SOS", "EAU", "CAB"});
    QCOMPARE(questions, 52);
}

void CrossingsTests::asksAsWell_data()
{
    QTest::addColumn<QString>("b1");
    QTest::addColumn<QString>("a2");
    QTest::addColumn<bool>("same");
    QTest::newRow("nothing changed") << "" << "A" << true;
    QTest::newRow("a letter in the marked run: the word's own cell") << "" << "Z" << true;
    QTest::newRow("a letter in a crossing run") << "X" << "A" << false;
}

void CrossingsTests::asksAsWell()
{
    QFETCH(QString, b1);
    QFETCH(QString, a2);
    QFETCH(bool, same);
    const crossings::CrossingCheck before(crossingBoard(""), {26, 27, 28}, fixtureFits());
    runs::Board after = crossingBoard(b1);
    after.text[26 - 1] = a2;
    QCOMPARE(crossings::CrossingCheck(after, {26, 27, 28}, fixtureFits()).asksAsWell(before), same);
}

// A word down column A, rows 1 to 3, crosses three rows as wide as the grid: checked up to
// 20 cells, the longest a word may be; the fixture has no word that long.
void CrossingsTests::longestCrossingIsChecked_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("tooltip");
    QTest::newRow("20 columns: checked") << 20 << QStringLiteral("Impasse : ligne 1, A%1, aucun mot").arg(QString(19, u'_'));
    QTest::newRow("21 columns: no word that long to check") << 21 << QString();
}

void CrossingsTests::longestCrossingIsChecked()
{
    QFETCH(int, columns);
    QFETCH(QString, tooltip);
    crossings::CrossingCheck check(board(7, columns, {76}), {1, 26, 51}, fixtureFits());
    const std::optional<crossings::DeadEnd> blocked = check.check(QStringLiteral("AIL"));
    QCOMPARE(blocked ? blocked->tooltip() : QString(), tooltip);
}

void CrossingsTests::dictionaryAnswers_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("fits");
    QTest::newRow("open positions") << "_IL" << true;
    QTest::newRow("full pattern that is a word") << "AIL" << true;
    QTest::newRow("full pattern that is not a word") << "ABL" << false;
    QTest::newRow("a word stored in small letters") << "AXE" << true;
    QTest::newRow("a length with no words") << "____" << false;
}

void CrossingsTests::dictionaryAnswers()
{
    QFETCH(QString, pattern);
    QFETCH(bool, fits);
    QTemporaryDir dir;
    Status status;
    auto dictionary = Dictionary::load(test::makeDictionary(dir, words()), &status);
    QVERIFY2(dictionary, qPrintable(status.message));
    QCOMPARE(crossings::sourceFits(dictionary)(pattern, static_cast<int>(pattern.size())), fits);
}

void CrossingsTests::markerReportsDeadEndsByRow()
{
    crossings::CrossingMarker marker;
    QSignalSpy deadEnds(&marker, &crossings::CrossingMarker::deadEnd);
    QSignalSpy finished(&marker, &crossings::CrossingMarker::finished);
    marker.start(crossings::CrossingCheck(crossingBoard(""), {26, 27, 28}, fixtureFits()), {"ABC", "AIL", "aXe"});
    QVERIFY(deadEnds.isEmpty()); // nothing before the event loop runs: the list shows first
    QVERIFY(finished.wait(5000));
    QCOMPARE(deadEnds.size(), 2);
    QCOMPARE(deadEnds[0], (QVariantList{0, "Impasse : colonne B, _BL, aucun mot"}));
    QCOMPARE(deadEnds[1], (QVariantList{2, "Impasse : colonne B, _XL, aucun mot"}));
    QVERIFY(!marker.running());
}

void CrossingsTests::newCheckAbandonsTheOldOne()
{
    crossings::CrossingMarker marker;
    marker.setSliceWords(1);
    QStringList reports;
    // The next search comes while the old check is under way: at its first report.
    connect(&marker, &crossings::CrossingMarker::deadEnd, this, [&](int row, const QString &why) {
        reports << QStringLiteral("%1 %2").arg(row).arg(why);
        if (reports.size() == 1)
            marker.start(crossings::CrossingCheck(crossingBoard("A"), {26, 27, 28}, fixtureFits()), {"AIL", "aXe"});
    });
    QSignalSpy finished(&marker, &crossings::CrossingMarker::finished);
    marker.start(crossings::CrossingCheck(crossingBoard(""), {26, 27, 28}, fixtureFits()), {"ABC", "ABC", "ABC", "ABC"});
    QVERIFY(finished.wait(5000));
    QTest::qWait(20);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(reports, (QStringList{"0 Impasse : colonne B, _BL, aucun mot", "1 Impasse : colonne B, AXL, aucun mot"}));
}

void CrossingsTests::abandonedFromItsOwnReport()
{
    crossings::CrossingMarker marker;
    int reports = 0;
    connect(&marker, &crossings::CrossingMarker::deadEnd, this, [&] {
        ++reports;
        marker.abandon();
    });
    QSignalSpy finished(&marker, &crossings::CrossingMarker::finished);
    marker.start(crossings::CrossingCheck(crossingBoard(""), {26, 27, 28}, fixtureFits()), {"ABC", "ABC", "ABC"});
    QTRY_COMPARE_WITH_TIMEOUT(reports, 1, 5000);
    QTest::qWait(20);
    QCOMPARE(reports, 1);
    QVERIFY(finished.isEmpty());
    QVERIFY(!marker.running());
}

int runCrossingsTests(int argc, char **argv)
{
    CrossingsTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "CrossingsTests.moc"
