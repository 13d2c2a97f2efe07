// The grid model: cell numbering, records and cells, marks, the text rule and change reports.
#include "core/editor/GridModel.h"

#include <QSet>
#include <QTest>

#include <optional>

using namespace vorane;

Q_DECLARE_METATYPE(std::optional<vorane::Colour>)

namespace {

QStringList emptyRecords()
{
    return QStringList(cellindex::Count, QString());
}

// A model whose cells are loaded, with the given records at the given cells.
void load(GridModel &model, const QList<std::pair<int, QString>> &records = {})
{
    QStringList all = emptyRecords();
    for (const auto &[index, text] : records)
        all[index - 1] = text;
    model.loadRecords(all);
}

} // namespace

class GridModelTests : public QObject {
    Q_OBJECT

private slots:
    void cellIndex_data();
    void cellIndex();
    void recordToCell_data();
    void recordToCell();
    void loadKeepsTextsWhole();
    void cellToRecord_data();
    void cellToRecord();
    void clearMarks_data();
    void clearMarks();
    void normalise_data();
    void normalise();
    void noRuleBeforeLoad();
    void normaliseIsIdempotent();
    void firstChangeCutsEveryCell();
    void nestedPassesEnd();
    void changesReported();
    void typedLetter_data();
    void typedLetter();
};

void GridModelTests::cellIndex_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("index");
    QTest::newRow("top-left is 1") << 1 << 1 << 1;
    QTest::newRow("end of the first row is 25") << 1 << 25 << 25;
    QTest::newRow("start of the second row is 26") << 2 << 1 << 26;
    QTest::newRow("row 12 column 9") << 12 << 9 << 284;
    QTest::newRow("bottom-right is 700") << 28 << 25 << 700;
}

void GridModelTests::cellIndex()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, index);
    QCOMPARE(cellindex::of(row, column), index);
    QCOMPARE(cellindex::rowOf(index), row);
    QCOMPARE(cellindex::columnOf(index), column);
    QVERIFY(cellindex::valid(index));
    QVERIFY(!cellindex::valid(0));
    QVERIFY(!cellindex::valid(701));
    QCOMPARE(cellindex::Count, 700);
}

void GridModelTests::recordToCell_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("black");
    QTest::newRow("empty record") << "" << "" << false;
    QTest::newRow("\"1\" is a black square with empty text") << "1" << "" << true;
    QTest::newRow("lower case shown in capitals") << "e" << "E" << false;
    QTest::newRow("capital kept") << "Q" << "Q" << false;
    QTest::newRow("several letters kept whole") << "abc" << "ABC" << false;
    QTest::newRow("\"11\" is not a black square") << "11" << "11" << false;
    QTest::newRow("\" 1\" is not a black square") << " 1" << " 1" << false;
    QTest::newRow("accented letter upper-cased") << QStringLiteral("é") << QStringLiteral("É") << false;
}

void GridModelTests::recordToCell()
{
    QFETCH(QString, record);
    QFETCH(QString, text);
    QFETCH(bool, black);
    const Cell cell = cellrecord::toCell(record);
    QCOMPARE(cell.text, text);
    QCOMPARE(cell.isBlack(), black);
    if (!black)
        QCOMPARE(cell.backColour(), colours::WindowBackground);

    GridModel model;
    load(model, {{42, record}});
    QCOMPARE(model.text(42), text);
    QCOMPARE(model.cell(42).isBlack(), black);
    QCOMPARE(model.records().at(41), black ? QStringLiteral("1") : text);
}

void GridModelTests::loadKeepsTextsWhole()
{
    GridModel model;
    QVERIFY(!model.CellsLoaded());
    load(model, {{1, QStringLiteral("abc")}, {700, QStringLiteral("Zut")}});
    QVERIFY(model.CellsLoaded());
    QCOMPARE(model.text(1), QStringLiteral("ABC"));
    QCOMPARE(model.text(700), QStringLiteral("ZUT"));
}

void GridModelTests::cellToRecord_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Colour>("colour");
    QTest::addColumn<bool>("markedBlack"); // painted black, then swept by the selection
    QTest::addColumn<QString>("record");
    QTest::newRow("empty ordinary cell") << "" << colours::WindowBackground << false << "";
    QTest::newRow("letter in an ordinary cell") << "A" << colours::WindowBackground << false << "A";
    QTest::newRow("letter in a white cell") << "B" << colours::White << false << "B";
    QTest::newRow("ordinary cell holding the digit 1") << "1" << colours::White << false << "1";
    QTest::newRow("black square, empty") << "" << colours::Black << false << "1";
    QTest::newRow("black square whatever its text") << "Z" << colours::Black << false << "1";
    QTest::newRow("marked cell keeps its text") << "C" << colours::SelectedColour << false << "C";
    QTest::newRow("marked empty cell") << "" << colours::SelectedColour << false << "";
    QTest::newRow("marked black square stays a black square") << "" << colours::SelectedColour << true << "1";
}

void GridModelTests::cellToRecord()
{
    QFETCH(QString, text);
    QFETCH(Colour, colour);
    QFETCH(bool, markedBlack);
    QFETCH(QString, record);
    GridModel model;
    model.setText(9, text); // before loading: stored as typed
    if (markedBlack) {
        model.setBackColour(9, colours::Black);
        model.mark(9);
    } else {
        model.setBackColour(9, colour);
    }
    QCOMPARE(model.backColour(9), colour);
    QCOMPARE(cellrecord::fromCell(model.cell(9)), record);
    QCOMPARE(model.records().at(8), record);
    QCOMPARE(model.records().size(), 700);
}

void GridModelTests::clearMarks_data()
{
    QTest::addColumn<Colour>("before");
    QTest::addColumn<bool>("marked");
    // A colour a tool gives the cell while it is marked: its new kind, in place of the mark.
    QTest::addColumn<std::optional<Colour>>("overMark");
    QTest::addColumn<Colour>("after");
    const std::optional<Colour> none;
    QTest::newRow("grey becomes white") << colours::WindowBackground << true << none << colours::White;
    QTest::newRow("white marked becomes white") << colours::White << true << none << colours::White;
    QTest::newRow("black under a mark returns to black") << colours::Black << true << none << colours::Black;
    QTest::newRow("window background stays") << colours::WindowBackground << false << none << colours::WindowBackground;
    QTest::newRow("white stays") << colours::White << false << none << colours::White;
    QTest::newRow("black stays") << colours::Black << false << none << colours::Black;
    QTest::newRow("grey set directly becomes white") << colours::SelectedColour << false << none << colours::White;
    QTest::newRow("eraser on a marked black square")
        << colours::Black << true << std::optional(colours::WindowBackground) << colours::WindowBackground;
    QTest::newRow("black square on a marked cell") << colours::White << true << std::optional(colours::Black) << colours::Black;
    QTest::newRow("grey on a marked black square is an ordinary marked cell")
        << colours::Black << true << std::optional(colours::SelectedColour) << colours::White;
}

void GridModelTests::clearMarks()
{
    QFETCH(Colour, before);
    QFETCH(bool, marked);
    QFETCH(std::optional<Colour>, overMark);
    QFETCH(Colour, after);
    GridModel model;
    load(model, {{300, QStringLiteral("M")}});
    model.setBackColour(300, before);
    if (marked)
        model.mark(300);
    if (overMark) {
        model.setBackColour(300, *overMark);
        QCOMPARE(model.backColour(300), *overMark);
    }
    // Marked or not, the record is the kind's: the mark never reaches the file.
    const QString record = after == colours::Black ? QStringLiteral("1") : QStringLiteral("M");
    QCOMPARE(model.records().at(299), record);
    model.ClearMarks();
    QCOMPARE(model.backColour(300), after);
    QCOMPARE(model.text(300), QStringLiteral("M"));
    QCOMPARE(model.records().at(299), record);
    QCOMPARE(model.backColour(301), colours::WindowBackground);
    model.ClearMarks();
    QCOMPARE(model.backColour(300), after);
}

void GridModelTests::normalise_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    QTest::newRow("a becomes A") << "" << "a" << "A";
    QTest::newRow("AB is cut to A") << "A" << "AB" << "A";
    QTest::newRow("BA becomes B") << "A" << "BA" << "B";
    QTest::newRow("ab becomes A") << "" << "ab" << "A";
    QTest::newRow("emptied stays empty") << "A" << "" << "";
    QTest::newRow("accented letter upper-cased") << "" << QStringLiteral("é") << QStringLiteral("É");
    QTest::newRow("digit kept") << "" << "7" << "7";
    // A character outside the basic plane takes two code units: it is never cut in half.
    QTest::newRow("character beyond the basic plane kept whole") << "" << QStringLiteral("\U0001D538") << QStringLiteral("\U0001D538");
    QTest::newRow("character beyond the basic plane then a letter") << "" << QStringLiteral("\U0001F600b") << QStringLiteral("\U0001F600");
}

void GridModelTests::normalise()
{
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    GridModel model;
    load(model, {{26, before}});
    model.setText(26, typed);
    QCOMPARE(model.text(26), after);
}

void GridModelTests::noRuleBeforeLoad()
{
    GridModel model;
    model.setText(5, QStringLiteral("abc"));
    QCOMPARE(model.text(5), QStringLiteral("abc"));
    model.NormaliseCells();
    QCOMPARE(model.text(5), QStringLiteral("abc"));
}

void GridModelTests::normaliseIsIdempotent()
{
    GridModel model;
    load(model, {{1, QStringLiteral("xy")}, {2, QStringLiteral("q")}});
    model.NormaliseCells();
    const QStringList once = model.records();
    int changes = 0;
    model.onCellChanged = [&](int) { ++changes; };
    model.NormaliseCells();
    QCOMPARE(model.records(), once);
    QCOMPARE(changes, 0);
}

void GridModelTests::firstChangeCutsEveryCell()
{
    GridModel model;
    QList<std::pair<int, QString>> records;
    for (int i : {1, 25, 26, 350, 700})
        records << std::pair{i, QStringLiteral("abc")};
    load(model, records);
    for (int i : {1, 25, 26, 350, 700})
        QCOMPARE(model.text(i), QStringLiteral("ABC"));
    model.setText(100, QStringLiteral("z")); // any cell's change runs the rule over all of them
    for (int i : {1, 25, 26, 350, 700})
        QCOMPARE(model.text(i), QStringLiteral("A"));
    QCOMPARE(model.text(100), QStringLiteral("Z"));
}

// A change handler that runs the rule again, as a cell's change event does, must come to an end.
void GridModelTests::nestedPassesEnd()
{
    GridModel model;
    load(model, {{3, QStringLiteral("abc")}, {4, QStringLiteral("de")}});
    int calls = 0;
    model.onCellChanged = [&](int) {
        if (++calls < 10000)
            model.NormaliseCells();
    };
    model.setText(5, QStringLiteral("fg"));
    QVERIFY2(calls < 100, qPrintable(QString::number(calls)));
    QCOMPARE(model.text(3), QStringLiteral("A"));
    QCOMPARE(model.text(4), QStringLiteral("D"));
    QCOMPARE(model.text(5), QStringLiteral("F"));
}

void GridModelTests::changesReported()
{
    GridModel model;
    load(model, {{3, QStringLiteral("abc")}, {8, QStringLiteral("K")}});
    model.setBackColour(9, colours::Black);
    QSet<int> reported;
    model.onCellChanged = [&](int index) { reported.insert(index); };

    model.setText(8, QStringLiteral("K")); // same text: no change
    model.setBackColour(9, colours::Black); // same colour: no change
    model.ClearMarks();                    // nothing marked
    model.setText(0, QStringLiteral("A"));  // outside the grid
    model.setText(701, QStringLiteral("A"));
    QCOMPARE(reported, QSet<int>{});

    model.setText(10, QStringLiteral("x"));
    QCOMPARE(reported, (QSet<int>{3, 10}));

    reported.clear();
    model.mark(11);
    model.mark(9);
    model.mark(9); // already marked
    QCOMPARE(reported, (QSet<int>{9, 11}));
    reported.clear();
    model.ClearMarks();
    QCOMPARE(reported, (QSet<int>{9, 11}));
    QCOMPARE(model.backColour(9), colours::Black);
    QCOMPARE(model.backColour(11), colours::White);
}

void GridModelTests::typedLetter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("letter"); // empty: refused
    const QList<std::pair<QString, QString>> folds = {
        {QStringLiteral("é"), "E"}, {QStringLiteral("è"), "E"}, {QStringLiteral("ê"), "E"}, {QStringLiteral("ë"), "E"},
        {QStringLiteral("à"), "A"}, {QStringLiteral("â"), "A"}, {QStringLiteral("ç"), "C"}, {QStringLiteral("ï"), "I"},
        {QStringLiteral("î"), "I"}, {QStringLiteral("ô"), "O"}, {QStringLiteral("ù"), "U"}, {QStringLiteral("û"), "U"},
        {QStringLiteral("ü"), "U"}, {QStringLiteral("ÿ"), "Y"}, {QStringLiteral("É"), "E"}, {QStringLiteral("Ç"), "C"},
        {"a", "A"}, {"Z", "Z"}};
    for (const auto &[typed, letter] : folds)
        QTest::addRow("%s folds to %s", qPrintable(typed), qPrintable(letter)) << typed << letter;
    QTest::newRow("e with a combining accent") << QStringLiteral("e\u0301") << "E";
    QTest::newRow("œ refused") << QStringLiteral("œ") << "";
    QTest::newRow("æ refused") << QStringLiteral("æ") << "";
    QTest::newRow("ß refused") << QStringLiteral("ß") << "";
    QTest::newRow("digit refused") << "1" << "";
    QTest::newRow("sign refused") << "-" << "";
    QTest::newRow("space refused") << " " << "";
    QTest::newRow("two letters refused") << "ab" << "";
    QTest::newRow("Greek letter refused") << QStringLiteral("α") << "";
}

void GridModelTests::typedLetter()
{
    QFETCH(QString, typed);
    QFETCH(QString, letter);
    const std::optional<QChar> got = letters::typed(typed);
    QCOMPARE(got ? QString(*got) : QString(), letter);
    // A cell's text reads the same way: letters folded, anything else kept.
    if (!letter.isEmpty() && typed.size() == 1)
        QCOMPARE(letters::folded(typed), letter);
}

int runGridModelTests(int argc, char **argv)
{
    GridModelTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "GridModelTests.moc"
