// A grid as one value: read whole from a grid file, written back whole, its used part and
// its printed definition blocks.
#include "StorageFixtures.h"
#include "support/TestSupport.h"

#include "core/definitions/Definitions.h"
#include "core/grid/GridDocument.h"
#include "core/storage/DataControl.h"
#include "core/storage/Schema.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vorane;
using definitions::Direction;

namespace {

// Each record of a definitions table as "label|definition", in stored order.
QStringList recordsOf(const QString &path, const QString &table)
{
    // Any table other than DefH is read through the vertical definition field, so only DefH and
    // DefV give meaningful records.
    const QString field = table == schema::DefH ? schema::DefHField : schema::DefVField;
    // coalesce turns a NULL definition into empty text, so an unfilled record reads as "label|"
    // instead of dropping out of the list, and ordering by rowid lets two files be compared record
    // by record.
    return test::columnOn(path, QStringLiteral("SELECT %1 || '|' || coalesce(%2, '') FROM %3 ORDER BY rowid")
                                    .arg(schema::quoted(schema::LabelField), schema::quoted(field), schema::quoted(table)));
}

// The two size fields of the Parametres record are joined in SQL into one string, so 12 rows and 9
// columns compare as "12x9".
QString sizeOf(const QString &path)
{
    return test::queryOn(path, QStringLiteral("SELECT \"N ligne\" || 'x' || \"N colonne\" FROM Parametres")).toString();
}

// A grid file of that size with sample cells and a few definitions, one holding " - ".
QString makeFilledGrid(const QTemporaryDir &dir, const QString &name, int rows, int columns)
{
    // The size is written after the grid is made, as text through QString::number, the same way
    // the size tests write it.
    const QString path = test::makeGrid(dir, name);
    test::execOn(path, QStringLiteral("UPDATE Parametres SET \"N ligne\" = ?, \"N colonne\" = ?"),
                 {QString::number(rows), QString::number(columns)});
    test::fillCases(path, test::sampleRecords(u'K'));
    // Row 3 is left empty, so the definition of row 4 comes after a gap; the printed-block test
    // expects printing to stop at that gap. Row 2 holds " - " to show that a separator inside a
    // definition is not taken for the one after the label.
    test::execOn(path, QStringLiteral("UPDATE DefH SET \"Définitions horizontales\" = ? WHERE rowid = ?"), {QStringLiteral("Capitale"), 1});
    test::execOn(path, QStringLiteral("UPDATE DefH SET \"Définitions horizontales\" = ? WHERE rowid = ?"), {QStringLiteral("Nord - Sud"), 2});
    test::execOn(path, QStringLiteral("UPDATE DefH SET \"Définitions horizontales\" = ? WHERE rowid = ?"), {QStringLiteral("Après un vide"), 4});
    // The leading and trailing spaces are part of the value: the printed vertical block expects
    // them unchanged.
    test::execOn(path, QStringLiteral("UPDATE DefV SET \"Définitions verticales\" = ? WHERE rowid = ?"), {QStringLiteral("  Île d'Été "), 1});
    return path;
}

} // namespace

// Each private slot is one QtTest case, and each slot ending in _data supplies the rows for the
// slot of the same name without that suffix.
class GridDocumentTests : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void changesReachTheFile();
    void notAGrid_data();
    void notAGrid();
    void refusedSizeChangesNothing();
    void usedPart();
    void printedBlocksAreThePrintedOnes();
};

// The rows cover both ends of the accepted sizes, 7 to 28 rows and 7 to 25 columns, and a tall
// narrow grid.
void GridDocumentTests::roundTrip_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::newRow("7 x 7, the smallest") << 7 << 7;
    QTest::newRow("12 rows, 9 columns") << 12 << 9;
    QTest::newRow("28 x 25, the largest") << 28 << 25;
    QTest::newRow("28 rows, 7 columns") << 28 << 7;
}

void GridDocumentTests::roundTrip()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    QTemporaryDir dir;
    const QString source = makeFilledGrid(dir, QStringLiteral("source.mdb"), rows, columns);
    GridDocument document;
    QVERIFY(document.read(source));
    QCOMPARE(document.size(), (GridSize{rows, columns}));
    QCOMPARE(document.cellRecords(), test::casesOn(source));
    // Reading gives every record of each definitions table, not only those the size uses: a 7 x 7
    // grid still yields MaxRows horizontal and MaxColumns vertical definitions.
    QCOMPARE(document.definitions(Direction::Horizontal).size(), schema::MaxRows);
    QCOMPARE(document.definitions(Direction::Vertical).size(), schema::MaxColumns);
    // The second record carries label "2", and its " - " stays inside the definition.
    QCOMPARE(document.definitions(Direction::Horizontal).at(1), (definitions::LabelledDefinition{"2", "Nord - Sud"}));

    // Into a fresh 7 x 7 grid: it becomes the same grid.
    const QString copy = test::makeGrid(dir, QStringLiteral("copie.mdb"));
    // The copy starts as 7 x 7, so a matching size afterwards shows that the write carries the
    // size fields as well as the records.
    QVERIFY(document.write(copy));
    QCOMPARE(sizeOf(copy), QStringLiteral("%1x%2").arg(rows).arg(columns));
    QCOMPARE(test::casesOn(copy), test::casesOn(source));
    QCOMPARE(recordsOf(copy, schema::DefH), recordsOf(source, schema::DefH));
    QCOMPARE(recordsOf(copy, schema::DefV), recordsOf(source, schema::DefV));

    // Back into its own file: nothing changes.
    const QStringList cases = test::casesOn(source);
    // Writing back into the file it was read from must leave the cell records and the size as they
    // were.
    QVERIFY(document.write(source));
    QCOMPARE(test::casesOn(source), cases);
    QCOMPARE(sizeOf(source), QStringLiteral("%1x%2").arg(rows).arg(columns));
    // A second document read from the copy must match the first one, so the copy reads back as the
    // same grid.
    GridDocument again;
    QVERIFY(again.read(copy));
    QCOMPARE(again.cellRecords(), document.cellRecords());
    QCOMPARE(again.definitions(Direction::Vertical), document.definitions(Direction::Vertical));
}

void GridDocumentTests::changesReachTheFile()
{
    QTemporaryDir dir;
    const QString path = test::makeGrid(dir);
    GridDocument document;
    QVERIFY(document.read(path));
    // 9 x 11 lies within the accepted sizes, so setSize accepts it.
    QVERIFY(document.setSize({9, 11}));
    Cell black;
    black.kind = CellKind::Black;
    document.setCell(cellindex::of(2, 3), black);
    Cell letter;
    letter.text = QStringLiteral("Q");
    letter.marked = true; // a mark is never stored
    document.setCell(cellindex::of(9, 11), letter);
    // Fewer row definitions than the file holds, more column ones.
    document.setDefinitions(Direction::Horizontal, {{"1", "Un"}, {"2", "Deux"}});
    QList<definitions::LabelledDefinition> columns;
    // 27 vertical definitions, labelled "0" to "26"; the file afterwards holds all 27, the last
    // being "26|d26".
    for (int k = 0; k < 27; ++k)
        columns.append({QString::number(k), QStringLiteral("d%1").arg(k)});
    document.setDefinitions(Direction::Vertical, columns);
    QVERIFY(document.write(path));

    QCOMPARE(sizeOf(path), QStringLiteral("9x11"));
    const QStringList cases = test::casesOn(path);
    // A black square is stored as the text "1".
    QCOMPARE(cases.at(cellindex::of(2, 3) - 1), QStringLiteral("1"));
    QCOMPARE(cases.at(cellindex::of(9, 11) - 1), QStringLiteral("Q"));
    // Of the 700 records, one holds the black square and one the letter, so 698 stay empty: the
    // mark and nothing else put a value into a cell.
    QCOMPARE(cases.count(QString()), 698);
    QCOMPARE(recordsOf(path, schema::DefH), (QStringList{"1|Un", "2|Deux"}));
    QCOMPARE(recordsOf(path, schema::DefV).size(), 27);
    QCOMPARE(recordsOf(path, schema::DefV).last(), QStringLiteral("26|d26"));
    // The written file must still pass the layout check of gridfile::check.
    QVERIFY(gridfile::check(path));
}

// Each row names the kind of bad file that notAGrid builds at the same path.
void GridDocumentTests::notAGrid_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing file") << "missing";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("empty file") << "empty";
    QTest::newRow("text file") << "text";
    QTest::newRow("database without the tables") << "empty database";
    QTest::newRow("grid without DefV") << "no DefV";
    QTest::newRow("grid with 699 cells") << "699 Cases";
    QTest::newRow("grid of 30 rows") << "size";
}

void GridDocumentTests::notAGrid()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grille.mdb"));
    if (kind == "folder")
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("grille.mdb")));
    else if (kind == "empty" || kind == "text") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The text file looks like the size fields but is not a database.
        file.write(kind == "text" ? "N ligne;N colonne\r\n7;7\r\n" : "");
    } else if (kind == "empty database")
        QVERIFY(test::execOn(path, QStringLiteral("PRAGMA user_version = 1")));
    else if (kind != "missing") {
        test::makeGrid(dir);
        // The last three kinds start from a good grid and break one thing: a table, the count of
        // cell records, or a size of 30 rows, above the largest of 28.
        const QString sql = kind == "no DefV" ? QStringLiteral("DROP TABLE DefV")
            : kind == "699 Cases"             ? QStringLiteral("DELETE FROM Cases WHERE rowid = 350")
                                              : QStringLiteral("UPDATE Parametres SET \"N ligne\" = '30'");
        QVERIFY(test::execOn(path, sql));
    }
    // The hash taken before the read and the write shows afterwards that neither touched the file.
    const QByteArray before = test::fileHash(path);

    GridDocument document;
    // A size other than the default of 7 x 7 is set first, so a failed read can be seen to leave
    // it unchanged.
    QVERIFY(document.setSize({10, 12}));
    const Status read = document.read(path);
    QVERIFY(!read);
    QVERIFY(!read.message.isEmpty());
    // The document is left as it was.
    QCOMPARE(document.size(), (GridSize{10, 12}));
    // No read has succeeded, so the document still holds no definitions.
    QVERIFY(document.definitions(Direction::Horizontal).isEmpty());

    // Writing does not make a grid of it, nor touch it.
    QVERIFY(!document.write(path));
    QCOMPARE(test::fileHash(path), before);
    // A missing file is not created by the failed write.
    QCOMPARE(QFile::exists(path), kind != "missing");
}

void GridDocumentTests::refusedSizeChangesNothing()
{
    GridDocument document;
    QCOMPARE(document.size(), (GridSize{7, 7}));
    // 6 rows is below 7, 29 rows above 28, 26 columns above 25, and 0 x 0 below both; each is
    // refused and the size stays 7 x 7.
    for (const GridSize size : {GridSize{6, 7}, GridSize{29, 7}, GridSize{7, 26}, GridSize{0, 0}}) {
        QVERIFY(!document.setSize(size));
        QCOMPARE(document.size(), (GridSize{7, 7}));
    }
    // After these refusals the largest size, 28 x 25, is still accepted.
    QVERIFY(document.setSize({28, 25}));
}

void GridDocumentTests::usedPart()
{
    GridModel model;
    // The model is loaded with cellindex::Count empty records, and only the four set below hold a
    // value.
    QStringList records(cellindex::Count);
    records[cellindex::of(1, 1) - 1] = QStringLiteral("A");
    records[cellindex::of(2, 3) - 1] = QStringLiteral("1");
    records[cellindex::of(9, 12) - 1] = QStringLiteral("Z");
    records[cellindex::of(10, 1) - 1] = QStringLiteral("X"); // below the used part
    model.loadRecords(records);
    model.mark(cellindex::of(2, 3)); // a marked black square stays black

    // The document takes the model's cells with the size 9 x 12, so only the first 9 rows and 12
    // columns are in its used part.
    const GridDocument document = GridDocument::fromModel(model, {9, 12});
    QVERIFY(document.isBlack(2, 3));
    QCOMPARE(document.letter(9, 12), QStringLiteral("Z"));
    // The document counts rows and columns from 1 and the used part from 0: the document's
    // letter(9, 12) is the used part's letter(8, 11).
    const UsedGrid used = document.usedPart();
    QCOMPARE(used.rows, 9);
    QCOMPARE(used.columns, 12);
    // The used part holds one letter for each cell of its size, 9 times 12, that is 108.
    QCOMPARE(used.letters.size(), 9 * 12);
    QCOMPARE(used.letter(0, 0), QStringLiteral("A"));
    QVERIFY(used.isBlack(1, 2));
    QCOMPARE(used.letter(1, 2), QString());
    QCOMPARE(used.letter(8, 11), QStringLiteral("Z"));
    // "X" lies in row 10, outside the 9 used rows, so it is not among the letters.
    QVERIFY(!used.letters.contains(QStringLiteral("X")));
    // The same as the used part taken straight from the model.
    const UsedGrid straight = UsedGrid::fromModel(model, 9, 12);
    QCOMPARE(used.letters, straight.letters);
    QCOMPARE(used.black, straight.black);
}

void GridDocumentTests::printedBlocksAreThePrintedOnes()
{
    QTemporaryDir dir;
    const QString path = makeFilledGrid(dir, QStringLiteral("grille.mdb"), 7, 7);
    GridDocument document;
    QVERIFY(document.read(path));
    const QString lineBreak = QStringLiteral("\r\n");

    // What the print shows today: the blocks read through the tables' cursors.
    DataControl defH(schema::DefH);
    defH.setDatabaseName(path);
    QVERIFY(defH.open(Connection::Mode::ReadOnly));
    const QString printedH = definitions::printedBlock(defH, definitions::HorizontalHeading, schema::DefHField, lineBreak);
    DataControl defV(schema::DefV);
    defV.setDatabaseName(path);
    QVERIFY(defV.open(Connection::Mode::ReadOnly));
    const QString printedV = definitions::printedBlock(defV, definitions::VerticalHeading, schema::DefVField, lineBreak);

    // The document must build the same text as the blocks read through the tables' cursors.
    QCOMPARE(document.printedBlock(Direction::Horizontal, lineBreak), printedH);
    QCOMPARE(document.printedBlock(Direction::Vertical, lineBreak), printedV);
    // A block is the heading, a line of two spaces, then "label - definition" lines, joined by the
    // line break with none after the last. It ends at the empty row 3, so row 4's definition is
    // not printed.
    QCOMPARE(printedH, QStringLiteral("  HORIZONTALEMENT:\r\n  \r\n  1 - Capitale\r\n  2 - Nord - Sud"));
    // Vertical labels are letters, and the definition keeps its own spaces.
    QCOMPARE(printedV, QStringLiteral("  VERTICALEMENT:\r\n  \r\n  A -   Île d'Été "));

    // The lines carry where their definition begins, for the rows it wraps onto.
    const QList<definitions::PrintedLine> lines = document.printedLines(Direction::Horizontal);
    // Four lines: the heading, the blank line and the two definitions.
    QCOMPARE(lines.size(), 4);
    // The heading and the blank line hold no definition, so each gives 0 as its start.
    QCOMPARE(lines.at(0).definitionStart, 0);
    QCOMPARE(lines.at(1).definitionStart, 0);
    // In "  2 - Nord - Sud" the definition starts after the first " - ", so the one inside "Nord -
    // Sud" is not taken as the separator.
    QCOMPARE(lines.at(3).text.mid(lines.at(3).definitionStart), QStringLiteral("Nord - Sud"));
}

// Runs every slot of GridDocumentTests through QTest::qExec and returns its result, which is 0
// when all cases pass.
int runGridDocumentTests(int argc, char **argv)
{
    GridDocumentTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "GridDocumentTests.moc"
