// Definition tables: trimming to the grid's size and the printed blocks.
#include "StorageFixtures.h"
#include "support/TestSupport.h"

#include "core/definitions/Definitions.h"
#include "core/storage/DataControl.h"
#include "core/storage/Schema.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vorane;

namespace {

// Each record of a table as "label|definition", in stored order.
QStringList recordsOf(const QString &path, const QString &table)
{
    // Any table name other than DefH is read as the vertical table. The coalesce turns a NULL
    // definition into '' so the row still comes back as "label|" instead of NULL.
    const QString field = table == schema::DefH ? schema::DefHField : schema::DefVField;
    return test::columnOn(path, QStringLiteral("SELECT %1 || '|' || coalesce(%2, '') FROM %3 ORDER BY rowid")
                                    .arg(schema::quoted(schema::LabelField), schema::quoted(field), schema::quoted(table)));
}

// Brings a table of a grid file to `count` records: the template's first ones, then records
// labelled "+1", "+2"... with a definition of their own.
bool sizeTable(const QString &path, const QString &table, int count)
{
    const QString field = table == schema::DefH ? schema::DefHField : schema::DefVField;
    // Keeps the first `count` records in rowid order and deletes the rest. A count above the
    // record total deletes nothing, and a count of 0 empties the table.
    if (!test::execOn(path, QStringLiteral("DELETE FROM %1 WHERE rowid NOT IN (SELECT rowid FROM %1 ORDER BY rowid LIMIT ?)")
                                .arg(schema::quoted(table)),
                      {count}))
        return false;
    // The record count is re-read on each pass, so only the missing records are appended. For
    // example, the 25-record vertical template sized to 47 gets "+1" to "+22", with definitions
    // "d1" to "d22".
    for (int i = 1; recordsOf(path, table).size() < count; ++i)
        if (!test::execOn(path, QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(schema::quoted(table), schema::quoted(schema::LabelField), schema::quoted(field)),
                          {QStringLiteral("+%1").arg(i), QStringLiteral("d%1").arg(i)}))
            return false;
    return true;
}

// Rows labelled 1, 2, ... with these definitions ("" for an empty one).
QList<definitions::LabelledDefinition> numbered(const QStringList &definitions)
{
    QList<definitions::LabelledDefinition> rows;
    for (const QString &definition : definitions)
        rows.append({QString::number(rows.size() + 1), definition});
    return rows;
}

// `count` rows, those numbered in `written` with the definition "d<N°>", the others empty.
QStringList writtenAt(int count, const QList<int> &written)
{
    QStringList definitions;
    // For example, writtenAt(4, {1, 3}) gives {"d1", "", "d3", ""}.
    for (int row = 1; row <= count; ++row)
        definitions << (written.contains(row) ? QStringLiteral("d%1").arg(row) : QString());
    return definitions;
}

// The rows of the user's report: 1 to 3, 6, 10, 27 and 28 written, 4 empty.
const QList<int> ReportedRows{1, 2, 3, 6, 10, 27, 28};

} // namespace

class DefinitionsTests : public QObject {
    Q_OBJECT

private slots:
    void trim_data();
    void trim();
    void printedBlock_data();
    void printedBlock();
    void printedBlockAtMost28Lines();
    void printedLineStarts_data();
    void printedLineStarts();
    void leftOutOfPrint_data();
    void leftOutOfPrint();
    void leftOutNotice_data();
    void leftOutNotice();
    void rowsText_data();
    void rowsText();
    void clipboardText_data();
    void clipboardText();
    void exportedLines_data();
    void exportedLines();
};

// afterOne and afterTwo are the record counts after the first and the second TrimDefinitions call
// on the same open control.
void DefinitionsTests::trim_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("records"); // the template's 28 or 25, fewer, or more appended
    QTest::addColumn<int>("keep");
    QTest::addColumn<int>("afterOne");
    QTest::addColumn<int>("afterTwo");
    QTest::newRow("7 rows of 28") << schema::DefH << 28 << 7 << 7 << 7;
    QTest::newRow("28 rows of 28: exactly N") << schema::DefH << 28 << 28 << 28 << 28;
    QTest::newRow("25 columns of 25: exactly N") << schema::DefV << 25 << 25 << 25 << 25;
    QTest::newRow("fewer than N") << schema::DefV << 25 << 28 << 25 << 25;
    QTest::newRow("7 columns of 25") << schema::DefV << 25 << 7 << 7 << 7;
    QTest::newRow("one line added by the user") << schema::DefH << 29 << 28 << 28 << 28;
    // These counts fit a pass that deletes 30 records. The 47 records minus 7 kept leave 40
    // surplus. The first pass removes 30, leaving 17, and the second pass removes the last 10,
    // leaving 7.
    QTest::newRow("40 surplus: 10 left after one pass") << schema::DefV << 47 << 7 << 17 << 7;
    // 38 records minus 8 kept leave 30 surplus, which is exactly one pass. The second pass then
    // finds nothing to delete.
    QTest::newRow("30 surplus: gone in one pass") << schema::DefH << 38 << 8 << 8 << 8;
    QTest::newRow("9 of 9: nothing deleted") << schema::DefH << 9 << 9 << 9 << 9;
    // A keep above the record count leaves the table as it is, and an empty table stays empty.
    QTest::newRow("5 for 9: nothing deleted") << schema::DefH << 5 << 9 << 5 << 5;
    QTest::newRow("empty table") << schema::DefH << 0 << 7 << 0 << 0;
}

void DefinitionsTests::trim()
{
    QFETCH(QString, table);
    QFETCH(int, records);
    QFETCH(int, keep);
    QFETCH(int, afterOne);
    QFETCH(int, afterTwo);
    // The temporary directory is removed when the test ends, so each data row works on a fresh
    // grid file made from the template.
    QTemporaryDir dir;
    const QString path = test::makeGrid(dir);
    // The table is sized through plain SQL on the file before the DataControl opens it, so the
    // control sees the sized table from the start.
    QVERIFY(sizeTable(path, table, records));
    const QStringList before = recordsOf(path, table);
    QCOMPARE(before.size(), records);

    DataControl control(table);
    control.setDatabaseName(path);
    QVERIFY(control.open());
    // The first records are kept, then whatever lay beyond the deleted ones, in stored order.
    QVERIFY(definitions::TrimDefinitions(control, keep));
    QCOMPARE(control.recordCount(), afterOne);
    // The expected list is the first `keep` records, followed by whatever lies past the
    // DeletedPerPass records after them. When there is no surplus, mid() past the end returns an
    // empty list, so the whole table is expected.
    QCOMPARE(recordsOf(path, table), before.mid(0, keep) + before.mid(keep + definitions::DeletedPerPass));
    QVERIFY(definitions::TrimDefinitions(control, keep));
    QCOMPARE(control.recordCount(), afterTwo);
    QCOMPARE(recordsOf(path, table), before.mid(0, keep) + before.mid(keep + 2 * definitions::DeletedPerPass));
    // After two passes, every tested row must be left with just its leading afterTwo records, in
    // their stored order.
    QCOMPARE(recordsOf(path, table), before.mid(0, afterTwo));
    // An empty table has no first record to move to.
    if (records > 0) {
        QVERIFY(control.moveFirst());
        // section(…, 0, 0) takes the label before the first '|'. The first record must still carry
        // the table's original first label after trimming.
        QCOMPARE(control.value(schema::LabelField), before.first().section(QLatin1Char('|'), 0, 0));
    }
}

void DefinitionsTests::printedBlock_data()
{
    QTest::addColumn<QStringList>("definitions"); // of rows 1, 2, ...
    QTest::addColumn<QStringList>("lines");       // after the heading and the line of two spaces
    QTest::newRow("no definition") << QStringList{} << QStringList{};
    QTest::newRow("rows 1, 2 and 4: stops at the empty row 3")
        << QStringList{"Capitale", "Fleuve", "", "Oiseau"} << QStringList{"  1 - Capitale", "  2 - Fleuve"};
    QTest::newRow("definition kept as written")
        << QStringList{QStringLiteral("  Île d'Été ")} << QStringList{QStringLiteral("  1 -   Île d'Été ")};
}

void DefinitionsTests::printedBlock()
{
    QFETCH(QStringList, definitions);
    QFETCH(QStringList, lines);
    QTemporaryDir dir;
    const QString path = test::makeGrid(dir);
    // The definitions go into the template's rows 1 to n by rowid, through raw SQL that names the
    // horizontal definitions column directly.
    for (int i = 0; i < definitions.size(); ++i)
        QVERIFY(test::execOn(path, QStringLiteral("UPDATE DefH SET \"Définitions horizontales\" = ? WHERE rowid = ?"),
                             {definitions[i], i + 1}));
    DataControl defH(schema::DefH);
    defH.setDatabaseName(path);
    QVERIFY(defH.open());
    // A two-character break lets the split check that printedBlock puts exactly the given
    // separator between lines.
    const QString lineBreak = QStringLiteral("\r\n");
    const QString block = definitions::printedBlock(defH, definitions::HorizontalHeading, schema::DefHField, lineBreak);
    // The heading and the line of two spaces open the block even when no definition follows, as
    // the "no definition" row expects.
    const QStringList expected = QStringList{QStringLiteral("  HORIZONTALEMENT:"), QStringLiteral("  ")} + lines;
    QCOMPARE(block.split(lineBreak), expected);
    // Reading the stored definitions back shows that printing left them unchanged, leading and
    // trailing spaces included.
    QCOMPARE(test::columnOn(path, QStringLiteral("SELECT \"Définitions horizontales\" FROM DefH WHERE rowid <= ? ORDER BY rowid"),
                            {definitions.size()}), definitions);
}

void DefinitionsTests::printedBlockAtMost28Lines()
{
    QTemporaryDir dir;
    const QString path = test::makeGrid(dir);
    // The template's 25 columns plus "+1" to "+10" make 35 written records, more than one block
    // can hold.
    QVERIFY(sizeTable(path, schema::DefV, 25 + 10));
    // Each definition becomes "Def " followed by the record's "N°" column, so column A reads "Def
    // A" and record +3 reads "Def +3".
    QVERIFY(test::execOn(path, QStringLiteral("UPDATE DefV SET \"Définitions verticales\" = 'Def ' || \"N°\"")));
    DataControl defV(schema::DefV);
    defV.setDatabaseName(path);
    QVERIFY(defV.open());
    const QStringList lines = definitions::printedBlock(defV, definitions::VerticalHeading, schema::DefVField, QStringLiteral("\n"))
                                  .split(QLatin1Char('\n'));
    // All 35 records are written, yet only 28 lines follow the heading and the blank line. Indexes
    // 2 to 26 hold A to Y, and indexes 27 to 29 hold +1 to +3.
    QCOMPARE(lines.size(), 2 + 28);
    QCOMPARE(lines.first(), QStringLiteral("  VERTICALEMENT:"));
    QCOMPARE(lines.at(2), QStringLiteral("  A - Def A"));
    QCOMPARE(lines.at(26), QStringLiteral("  Y - Def Y"));
    QCOMPARE(lines.last(), QStringLiteral("  +3 - Def +3"));
}

void DefinitionsTests::printedLineStarts_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("definition");
    QTest::addColumn<QString>("line");
    // For a labelled line, start is the index of " - " plus 3. In "  12 - Capitale" the dash part
    // begins at index 4, so start is 7.
    QTest::addColumn<int>("start"); // where a wrapped definition's rows begin
    QTest::newRow("row number") << "12" << "Capitale" << "  12 - Capitale" << 7;
    QTest::newRow("column letter") << "A" << "Fleuve" << "  A - Fleuve" << 6;
    QTest::newRow("definition holding a dash") << "3" << "Nord - Sud" << "  3 - Nord - Sud" << 6;
    QTest::newRow("definition kept with its own spaces") << "1" << QStringLiteral("  Île") << QStringLiteral("  1 -   Île") << 6;
    // With an empty label the line still reads "   - …", but start is 0, so wrapped rows are not
    // indented under the text.
    QTest::newRow("record without a label") << "" << "Sans numéro" << QStringLiteral("   - Sans numéro") << 0;
}

void DefinitionsTests::printedLineStarts()
{
    QFETCH(QString, label);
    QFETCH(QString, definition);
    QFETCH(QString, line);
    QFETCH(int, start);
    // One labelled definition yields three lines: the heading, the line of two spaces and its own
    // line.
    const QList<definitions::PrintedLine> lines = definitions::printedLines({{label, definition}}, definitions::HorizontalHeading);
    QCOMPARE(lines.size(), 3);
    // The heading and the line of two spaces are never indented.
    QCOMPARE(lines.at(0), (definitions::PrintedLine{QStringLiteral("  HORIZONTALEMENT:"), 0}));
    QCOMPARE(lines.at(1), (definitions::PrintedLine{QStringLiteral("  "), 0}));
    QCOMPARE(lines.at(2), (definitions::PrintedLine{line, start}));
}

void DefinitionsTests::leftOutOfPrint_data()
{
    QTest::addColumn<QStringList>("definitions"); // of rows 1, 2, ...
    QTest::addColumn<QStringList>("leftOut");
    // The third column names the empty row that stops the block. "-" stands for a block cut by the
    // 28-line limit, where no empty row is to blame.
    QTest::addColumn<QString>("emptyLabel"); // "-": the block stops at its 28 lines
    QTest::newRow("every row written") << writtenAt(7, {1, 2, 3, 4, 5, 6, 7}) << QStringList{} << QString();
    QTest::newRow("empty rows at the end only") << writtenAt(28, {1, 2, 3}) << QStringList{} << QString();
    QTest::newRow("no definition") << writtenAt(28, {}) << QStringList{} << QString();
    // Rows 1 to 3 print, then empty row 4 stops the block. Rows 6, 10, 27 and 28 are written but
    // left out, and 4 is named as the stopping row.
    QTest::newRow("issue 29: rows 1-3, 6, 10, 27, 28, the 4 empty")
        << writtenAt(28, ReportedRows) << QStringList{"6", "10", "27", "28"} << QStringLiteral("4");
    // When the first row is empty, nothing prints, and both written rows are left out.
    QTest::newRow("first row empty") << writtenAt(7, {2, 7}) << QStringList{"2", "7"} << QStringLiteral("1");
    QList<int> thirty;
    for (int row = 1; row <= 30; ++row)
        thirty << row;
    // No row is empty, so only the 28-line limit leaves rows 29 and 30 out.
    QTest::newRow("30 written: past the 28 lines") << writtenAt(30, thirty) << QStringList{"29", "30"} << QStringLiteral("-");
}

void DefinitionsTests::leftOutOfPrint()
{
    QFETCH(QStringList, definitions);
    QFETCH(QStringList, leftOut);
    QFETCH(QString, emptyLabel);
    const definitions::LeftOut found = definitions::leftOutOfPrint(numbered(definitions));
    QCOMPARE(found.labels, leftOut);
    // When nothing is left out, or only the line limit cut the block, no empty label may be
    // reported.
    if (leftOut.isEmpty() || emptyLabel == QLatin1String("-"))
        QVERIFY(!found.emptyLabel);
    else
        QCOMPARE(found.emptyLabel, std::optional<QString>(emptyLabel));
    // What is left out is exactly what is written and not on the page.
    const QList<definitions::PrintedLine> printed = definitions::printedLines(numbered(definitions), definitions::HorizontalHeading);
    // The printed lines minus the heading and the blank line, plus the left-out ones, must equal
    // the number of non-empty definitions. For the reported rows, 3 printed plus 4 left out makes
    // 7 written.
    QCOMPARE(printed.size() - 2 + leftOut.size(), definitions.size() - definitions.count(QString()));
}

void DefinitionsTests::leftOutNotice_data()
{
    QTest::addColumn<QStringList>("horizontal");
    QTest::addColumn<QStringList>("vertical");
    QTest::addColumn<QString>("notice");
    // This advice closes every non-empty notice.
    const QString advice = QStringLiteral("Pour les imprimer, écrivez les définitions vides, ou exportez la grille en PDF (Ctrl+Maj+P).");
    // When nothing is left out of either table, the notice is the empty string.
    QTest::newRow("everything printed: nothing said") << writtenAt(28, {1, 2}) << writtenAt(25, {1}) << QString();
    QTest::newRow("issue 29, horizontal only")
        << writtenAt(28, ReportedRows) << writtenAt(25, {1})
        << QStringLiteral("Des définitions écrites ne seront pas imprimées :\n"
                          "horizontales 6, 10, 27, 28, car l'impression s'arrête à la 4, qui est vide.\n")
               + advice;
    // With both tables, each table's sentence ends in " ;" except the last, which ends in "."
    // before the advice.
    QTest::newRow("both blocks")
        << writtenAt(7, {1, 3}) << writtenAt(7, {2})
        << QStringLiteral("Des définitions écrites ne seront pas imprimées :\n"
                          "horizontales 3, car l'impression s'arrête à la 2, qui est vide ;\n"
                          "verticales 2, car l'impression s'arrête à la 1, qui est vide.\n")
               + advice;
}

void DefinitionsTests::leftOutNotice()
{
    QFETCH(QStringList, horizontal);
    QFETCH(QStringList, vertical);
    QFETCH(QString, notice);
    QCOMPARE(definitions::leftOutNotice(numbered(horizontal), numbered(vertical)), notice);
}

void DefinitionsTests::rowsText_data()
{
    QTest::addColumn<QStringList>("horizontal");
    QTest::addColumn<QStringList>("vertical");
    QTest::addColumn<QString>("text");
    // Labels are joined with ", " within a table and the two tables with " ; ". A table without
    // labels is dropped, and two empty tables give "".
    QTest::newRow("both tables") << QStringList{"2", "5"} << QStringList{"C"} << QStringLiteral("horizontales 2, 5 ; verticales C");
    QTest::newRow("rows only") << QStringList{"1"} << QStringList() << QStringLiteral("horizontales 1");
    QTest::newRow("columns only") << QStringList() << QStringList{"A", "B"} << QStringLiteral("verticales A, B");
    QTest::newRow("neither: empty") << QStringList() << QStringList() << QString();
}

void DefinitionsTests::rowsText()
{
    QFETCH(QStringList, horizontal);
    QFETCH(QStringList, vertical);
    QFETCH(QString, text);
    QCOMPARE(definitions::rowsText(horizontal, vertical), text);
}

void DefinitionsTests::clipboardText_data()
{
    QTest::addColumn<QStringList>("horizontal"); // definitions of rows 1, 2, ...
    QTest::addColumn<QStringList>("vertical");
    QTest::addColumn<QString>("text");
    // Clipboard lines carry no leading spaces and no blank line after the heading. An empty
    // definition keeps its "2 - " line.
    QTest::newRow("both tables, an empty definition kept")
        << QStringList{"Fleuve", ""} << QStringList{"Note"}
        << QStringLiteral("HORIZONTALEMENT:\n1 - Fleuve\n2 - \nVERTICALEMENT:\n1 - Note");
    // Only a table with rows brings its heading, so two empty tables give an empty text.
    QTest::newRow("a table without rows has no heading") << QStringList() << QStringList{"Note"} << QStringLiteral("VERTICALEMENT:\n1 - Note");
    QTest::newRow("no rows: empty") << QStringList() << QStringList() << QString();
}

void DefinitionsTests::clipboardText()
{
    QFETCH(QStringList, horizontal);
    QFETCH(QStringList, vertical);
    QFETCH(QString, text);
    QCOMPARE(definitions::clipboardText(numbered(horizontal), numbered(vertical)), text);
}

void DefinitionsTests::exportedLines_data()
{
    QTest::addColumn<QStringList>("definitions"); // of rows 1, 2, ...
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("lines"); // after the heading and the line of two spaces

    // A written row is expected as "  N - dN", and an empty row as its number alone, "  N".
    QStringList reported;
    for (int row = 1; row <= 28; ++row)
        reported << (ReportedRows.contains(row) ? QStringLiteral("  %1 - d%1").arg(row) : QStringLiteral("  %1").arg(row));
    QTest::newRow("issue 29: every written one, empty ones as their number")
        << writtenAt(28, ReportedRows) << 28 << reported;
    // `count` cuts the table to 7 rows, so row 8's definition does not appear even though it is
    // written.
    QTest::newRow("the table cut to the grid's 7 rows") << writtenAt(28, {1, 8}) << 7
                                                        << QStringList{"  1 - d1", "  2", "  3", "  4", "  5", "  6", "  7"};
    // With only 2 records for 7 rows, only the existing records produce lines.
    QTest::newRow("fewer records than rows") << writtenAt(2, {2}) << 7 << QStringList{"  1", "  2 - d2"};
    QStringList numbersAlone;
    for (int row = 1; row <= 28; ++row)
        numbersAlone << QStringLiteral("  %1").arg(row);
    // Even with 35 records and a count of 35, only 28 lines follow. The only written definition is
    // row 29's, which lies past the limit, so every line is a bare number.
    QTest::newRow("never more than 28 lines") << writtenAt(35, {29}) << 35 << numbersAlone;
}

void DefinitionsTests::exportedLines()
{
    QFETCH(QStringList, definitions);
    QFETCH(int, count);
    QFETCH(QStringList, lines);
    const QList<definitions::PrintedLine> exported = definitions::exportedLines(numbered(definitions), definitions::VerticalHeading, count);
    QStringList texts;
    for (const definitions::PrintedLine &line : exported)
        texts << line.text;
    QCOMPARE(texts, QStringList({QStringLiteral("  VERTICALEMENT:"), QStringLiteral("  ")}) + lines);
    // A written definition wraps under its own text, as on the printed page.
    for (const definitions::PrintedLine &line : exported.mid(2))
        QCOMPARE(line.definitionStart, line.text.contains(QLatin1String(" - ")) ? line.text.indexOf(QLatin1String(" - ")) + 3 : 0);
}

// Returns qExec's result, which is nonzero when any test function fails.
int runDefinitionsTests(int argc, char **argv)
{
    DefinitionsTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "DefinitionsTests.moc"
