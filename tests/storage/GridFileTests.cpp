// The grid file: the layout check on bad files, the size fields and the 700 cell records.
#include "StorageFixtures.h"
#include "support/TestSupport.h"

#include "core/storage/DataControl.h"
#include "core/storage/GridFile.h"
#include "core/storage/Schema.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>

using namespace vorane;

namespace {

// If the file cannot be opened nothing is written and nothing is reported; an empty array gives a
// file of zero bytes.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// The fixed seed gives the same bytes on each run, so a failing row can be repeated; bounded(256)
// gives values from 0 to 255.
QByteArray randomBytes(int size)
{
    QByteArray bytes(size, '\0');
    QRandomGenerator generator(42);
    for (char &b : bytes)
        b = static_cast<char>(generator.bounded(256));
    return bytes;
}

// Makes the bad (or good) file a row names, at dir/name.
QString makeFile(const QTemporaryDir &dir, const QString &kind)
{
    // Every kind uses the name grille.mdb, which the check expects to find in its message.
    const QString path = dir.filePath(QStringLiteral("grille.mdb"));
    auto grid = [&] { return test::makeGrid(dir); };
    // onGrid builds a grid, runs one statement on it and returns the path without looking at the
    // statement's result.
    auto onGrid = [&](const QString &sql) {
        grid();
        test::execOn(path, sql);
        return path;
    };
    // Nothing is created, so the path does not exist.
    if (kind == "missing")
        return path;
    // A folder takes the file's name, so the path exists but is not a file.
    if (kind == "folder") {
        QDir(dir.path()).mkdir(QStringLiteral("grille.mdb"));
        return path;
    }
    // Kinds that are only written or created fall through to the final return; those built on a
    // grid return directly.
    if (kind == "empty")
        writeBytes(path, {});
    else if (kind == "random")
        writeBytes(path, randomBytes(4096));
    else if (kind == "text")
        writeBytes(path, "N ligne;N colonne\r\n7;7\r\n");
    else if (kind == "header then garbage")
        writeBytes(path, QByteArray("SQLite format 3\0", 16) + randomBytes(4080));
    else if (kind == "empty database")
        test::execOn(path, QStringLiteral("PRAGMA user_version = 1"));
    else if (kind == "dictionary")
        test::makeDictionary(dir, {{3, {QStringLiteral("ABC")}}}, QStringLiteral("grille.mdb"));
    else if (kind == "no Cases")
        return onGrid(QStringLiteral("DROP TABLE Cases"));
    else if (kind == "no DefV")
        return onGrid(QStringLiteral("DROP TABLE DefV"));
    else if (kind == "no Texte")
        return onGrid(QStringLiteral("ALTER TABLE Cases RENAME COLUMN Texte TO Text"));
    else if (kind == "no vertical definitions")
        return onGrid(QStringLiteral("ALTER TABLE DefV DROP COLUMN \"Définitions verticales\""));
    else if (kind == "no N colonne")
        return onGrid(QStringLiteral("ALTER TABLE Parametres RENAME COLUMN \"N colonne\" TO \"Colonnes\""));
    else if (kind == "size as numbers")
        return onGrid(QStringLiteral("UPDATE Parametres SET \"N ligne\" = 12, \"N colonne\" = 9"));
    else if (kind.startsWith("size ")) {
        // "size as numbers" also starts with "size " and is matched earlier, so it never reaches
        // here. The rest is split at 'x': "size 12xneuf" gives "12" and "neuf", "size x" two empty
        // parts.
        const QStringList parts = kind.mid(5).split(QLatin1Char('x'));
        grid();
        // An empty part is bound as NULL, any other as text, so "12.5" and "douze" are stored as
        // they are written.
        test::execOn(path, QStringLiteral("UPDATE Parametres SET \"N ligne\" = ?, \"N colonne\" = ?"),
                     {parts.value(0).isEmpty() ? QVariant() : QVariant(parts.value(0)),
                      parts.value(1).isEmpty() ? QVariant() : QVariant(parts.value(1))});
    } else if (kind == "699 Cases")
        return onGrid(QStringLiteral("DELETE FROM Cases WHERE rowid = 350"));
    else if (kind == "701 Cases")
        return onGrid(QStringLiteral("INSERT INTO Cases (Texte) VALUES ('')"));
    else if (kind == "no Parametres record")
        return onGrid(QStringLiteral("DELETE FROM Parametres"));
    else if (kind == "template")
        return grid();
    // An unknown kind also ends here, with nothing created at the path.
    return path;
}

} // namespace

class GridFileTests : public QObject {
    Q_OBJECT

private slots:
    void check_data();
    void check();
    void builtTemplatePasses();
    void parseSize_data();
    void parseSize();
    void roundTrip();
    void readStopsShort();
    void failedSaveKeepsPreviousSave_data();
    void failedSaveKeepsPreviousSave();
    void saveRefusesWrongCounts();
    void pendingValueDoesNotOverwriteSave();
    void saveWaitsForAnotherWriter();
    void saveOverCellsChangedElsewhere_data();
    void saveOverCellsChangedElsewhere();
};

// The code column holds 0 for a file the check accepts and the expected error code otherwise.
void GridFileTests::check_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("code"); // 0: accepted

    QTest::newRow("missing path") << "missing" << ErrorCode::FileMissing;
    // A folder at the path is reported like a missing file.
    QTest::newRow("a folder") << "folder" << ErrorCode::FileMissing;
    QTest::newRow("empty file") << "empty" << ErrorCode::NotADatabase;
    QTest::newRow("random bytes") << "random" << ErrorCode::NotADatabase;
    QTest::newRow("a text file") << "text" << ErrorCode::NotADatabase;
    QTest::newRow("SQLite header then garbage") << "header then garbage" << ErrorCode::NotADatabase;
    // A database without the grid tables, the dictionary included, is reported as a missing table.
    QTest::newRow("empty SQLite database") << "empty database" << ErrorCode::MissingTable;
    QTest::newRow("the dictionary") << "dictionary" << ErrorCode::MissingTable;
    QTest::newRow("missing table Cases") << "no Cases" << ErrorCode::MissingTable;
    QTest::newRow("missing table DefV") << "no DefV" << ErrorCode::MissingTable;
    QTest::newRow("missing field Texte") << "no Texte" << ErrorCode::MissingField;
    QTest::newRow("missing field of DefV") << "no vertical definitions" << ErrorCode::MissingField;
    QTest::newRow("missing field N colonne") << "no N colonne" << ErrorCode::MissingField;
    QTest::newRow("text in N ligne") << "size douzex9" << ErrorCode::BadSize;
    QTest::newRow("text in N colonne") << "size 12xneuf" << ErrorCode::BadSize;
    QTest::newRow("NULL size") << "size x" << ErrorCode::BadSize;
    QTest::newRow("6 rows") << "size 6x7" << ErrorCode::BadSize;
    QTest::newRow("29 rows") << "size 29x7" << ErrorCode::BadSize;
    QTest::newRow("6 columns") << "size 7x6" << ErrorCode::BadSize;
    // 28 rows is still accepted, so only the 26 columns make the size bad.
    QTest::newRow("26 columns") << "size 28x26" << ErrorCode::BadSize;
    QTest::newRow("fraction") << "size 12.5x9" << ErrorCode::BadSize;
    QTest::newRow("699 Cases") << "699 Cases" << ErrorCode::WrongRecordCount;
    QTest::newRow("701 Cases") << "701 Cases" << ErrorCode::WrongRecordCount;
    QTest::newRow("no Parametres record") << "no Parametres record" << ErrorCode::NoRecord;
    // The largest accepted size, 28 x 25, passes.
    QTest::newRow("largest size 28x25") << "size 28x25" << 0;
    // Sizes stored as integers pass as well as sizes stored as text.
    QTest::newRow("size stored as numbers") << "size as numbers" << 0;
    QTest::newRow("template copy") << "template" << 0;
}

void GridFileTests::check()
{
    QFETCH(QString, kind);
    QFETCH(int, code);
    QTemporaryDir dir;
    const QString path = makeFile(dir, kind);
    // The file's hash and the folder's entries are taken before the check so that anything it
    // writes can be seen.
    const QByteArray before = test::fileHash(path);
    const QStringList entries = test::folderEntries(dir.path());

    const Status checked = gridfile::check(path);
    if (code == 0) {
        // QVERIFY2 prints the check's message when it fails.
        QVERIFY2(checked, qPrintable(checked.message));
    } else {
        QVERIFY(!checked);
        QCOMPARE(checked.code, code);
        // The message names the file it rejects.
        QVERIFY2(checked.message.contains(QStringLiteral("grille.mdb")), qPrintable(checked.message));
    }
    // Checking never writes: same bytes, no journal or other file left behind.
    QCOMPARE(test::fileHash(path), before);
    QCOMPARE(test::folderEntries(dir.path()), entries);
}

void GridFileTests::builtTemplatePasses()
{
    // The template built into the data folder, fichmod.mod, must itself pass the check.
    const QString path = QDir(test::builtDataDirectory()).filePath(QStringLiteral("fichmod.mod"));
    QVERIFY(QFile::exists(path));
    const Status checked = gridfile::check(path);
    QVERIFY2(checked, qPrintable(checked.message));
}

// Only plain digits in the range 7 to 28 rows and 7 to 25 columns are accepted; signs, fractions,
// exponents, hexadecimal, digits of other scripts and embedded spaces are all refused.
void GridFileTests::parseSize_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("expectedRows");
    QTest::addColumn<int>("expectedColumns");

    QTest::newRow("smallest 7x7") << "7" << "7" << true << 7 << 7;
    QTest::newRow("largest 28x25") << "28" << "25" << true << 28 << 25;
    QTest::newRow("12 rows 9 columns") << "12" << "9" << true << 12 << 9;
    QTest::newRow("6 rows") << "6" << "7" << false << 0 << 0;
    QTest::newRow("29 rows") << "29" << "7" << false << 0 << 0;
    QTest::newRow("6 columns") << "7" << "6" << false << 0 << 0;
    QTest::newRow("26 columns") << "7" << "26" << false << 0 << 0;
    // 28 rows is valid but 28 columns is above 25.
    QTest::newRow("28 columns") << "28" << "28" << false << 0 << 0;
    QTest::newRow("empty rows") << "" << "7" << false << 0 << 0;
    QTest::newRow("empty columns") << "7" << "" << false << 0 << 0;
    QTest::newRow("letters") << "douze" << "7" << false << 0 << 0;
    QTest::newRow("sign minus") << "-7" << "7" << false << 0 << 0;
    QTest::newRow("sign plus") << "+7" << "7" << false << 0 << 0;
    QTest::newRow("fraction") << "7.0" << "7" << false << 0 << 0;
    QTest::newRow("exponent") << "1e1" << "7" << false << 0 << 0;
    QTest::newRow("hexadecimal") << "0xC" << "7" << false << 0 << 0;
    QTest::newRow("digits of another script") << QStringLiteral("\u0661\u0662") << "7" << false << 0 << 0;
    // The value does not fit in 32 bits and is refused.
    QTest::newRow("huge number") << "4294967308" << "7" << false << 0 << 0;
    QTest::newRow("digits after a space") << "1 2" << "7" << false << 0 << 0;
}

void GridFileTests::parseSize()
{
    QFETCH(QString, rows);
    QFETCH(QString, columns);
    QFETCH(bool, valid);
    QFETCH(int, expectedRows);
    QFETCH(int, expectedColumns);
    // parseSize gives no value for a refused size; only a valid one is compared.
    const auto size = gridfile::parseSize(rows, columns);
    QCOMPARE(size.has_value(), valid);
    if (valid)
        QCOMPARE(*size, (GridSize{expectedRows, expectedColumns}));
}

void GridFileTests::roundTrip()
{
    QTemporaryDir dir;
    const QString path = test::makeGrid(dir);
    const QStringList records = test::sampleRecords(QLatin1Char('H'));
    {
        DataControl cases(schema::Cases);
        cases.setDatabaseName(path);
        QVERIFY(cases.open());
        QVERIFY(cases.moveNext()); // the save starts from the first record wherever the cursor is
        // The cursor is left at the end after a write, as the check of eof below shows.
        const Status saved = gridfile::writeCellRecords(cases, records);
        QVERIFY2(saved, qPrintable(saved.message));
        QVERIFY(cases.eof());
    }
    QCOMPARE(test::casesOn(path), records);
    DataControl cases(schema::Cases);
    cases.setDatabaseName(path);
    QVERIFY(cases.open());
    QStringList read;
    // readCellRecords fills the given list and leaves the cursor at the end.
    QVERIFY(gridfile::readCellRecords(cases, read));
    QCOMPARE(read, records);
    QVERIFY(cases.eof());
}

void GridFileTests::readStopsShort()
{
    QTemporaryDir dir;
    const QString path = test::makeGrid(dir);
    // Deleting records leaves fewer than 700, and the read must report a wrong record count
    // instead of returning a short list.
    QVERIFY(test::execOn(path, QStringLiteral("DELETE FROM Cases WHERE rowid > 699")));
    DataControl cases(schema::Cases);
    cases.setDatabaseName(path);
    QVERIFY(cases.open());
    QStringList read;
    const Status status = gridfile::readCellRecords(cases, read);
    QVERIFY(!status);
    QCOMPARE(status.code, ErrorCode::WrongRecordCount);
}

// A save that fails part way leaves the previous save whole, and the file usable afterwards.
void GridFileTests::failedSaveKeepsPreviousSave_data()
{
    QTest::addColumn<QString>("fault");
    // RAISE with ABORT or FAIL leaves the earlier updates in place inside the open transaction,
    // while ROLLBACK ends that transaction itself, so each reaches the previous save by a
    // different path.
    QTest::newRow("trigger aborts the 350th update") << "abort";
    QTest::newRow("trigger rolls back at the 350th update") << "rollback";
    QTest::newRow("trigger fails the 350th update") << "fail";
    QTest::newRow("file full") << "full";
    QTest::newRow("read-only connection") << "readonly";
}

void GridFileTests::failedSaveKeepsPreviousSave()
{
    QFETCH(QString, fault);
    QTemporaryDir dir;
    const QString path = test::makeGrid(dir);
    const QStringList previous = test::sampleRecords(QLatin1Char('O'));
    QVERIFY(test::fillCases(path, previous));
    QStringList next = test::sampleRecords(QLatin1Char('N'));
    if (fault == "full") { // long texts need pages the file may not grow
        for (QString &text : next)
            text = QString(300, QLatin1Char('X'));
    }
    if (fault == "abort" || fault == "rollback" || fault == "fail")
        QVERIFY(test::execOn(path, QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Cases WHEN OLD.rowid = 350 "
                                                  "BEGIN SELECT RAISE(%1, 'refused'); END").arg(fault.toUpper())));
    {
        DataControl cases(schema::Cases);
        cases.setDatabaseName(path);
        // On a read-only connection the first update already fails.
        QVERIFY(cases.open(fault == "readonly" ? Connection::Mode::ReadOnly : Connection::Mode::ReadWrite));
        if (fault == "full") {
            // max_page_count is set to the current page count, so the file cannot grow and the
            // 300-character texts cannot all be stored.
            QSqlQuery pragma(cases.connection()->db());
            QVERIFY(pragma.exec(QStringLiteral("PRAGMA page_count")) && pragma.next());
            const int pages = pragma.value(0).toInt();
            QVERIFY(pragma.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages)));
        }
        const Status saved = gridfile::writeCellRecords(cases, next);
        QVERIFY(!saved);
        QVERIFY(!saved.message.isEmpty());
        // Read while the failed connection is still open: the file must already hold the previous
        // save.
        QCOMPARE(test::casesOn(path), previous);
        // No transaction is left open: unloading writes nothing, and the file is free for others.
        QVERIFY(cases.unload());
    }
    QCOMPARE(test::casesOn(path), previous);
    // With the trigger gone, the same records must save through a new connection, so the failed
    // save left the file usable.
    QVERIFY(test::execOn(path, QStringLiteral("DROP TRIGGER IF EXISTS refuse")));
    DataControl cases(schema::Cases);
    cases.setDatabaseName(path);
    QVERIFY(cases.open());
    const Status saved = gridfile::writeCellRecords(cases, next);
    QVERIFY2(saved, qPrintable(saved.message));
    QCOMPARE(test::casesOn(path), next);
}

void GridFileTests::saveRefusesWrongCounts()
{
    QTemporaryDir dir;
    const QString path = test::makeGrid(dir);
    const QStringList previous = test::sampleRecords(QLatin1Char('O'));
    QVERIFY(test::fillCases(path, previous));
    DataControl cases(schema::Cases);
    cases.setDatabaseName(path);
    QVERIFY(cases.open());
    // Dropping the first record leaves 699, one short of 700.
    const Status shortList = gridfile::writeCellRecords(cases, previous.mid(1));
    QVERIFY(!shortList);
    QCOMPARE(shortList.code, ErrorCode::WrongRecordCount);
    // The connection is closed before another one adds a record to the file.
    QVERIFY(cases.unload());
    QCOMPARE(test::casesOn(path), previous);

    // The file now holds 701 records while the list holds 700, so the count is refused on the
    // file's side.
    QVERIFY(test::execOn(path, QStringLiteral("INSERT INTO Cases (Texte) VALUES ('Z')")));
    QVERIFY(cases.open());
    const Status extraRecord = gridfile::writeCellRecords(cases, test::sampleRecords(QLatin1Char('N')));
    QVERIFY(!extraRecord);
    QCOMPARE(extraRecord.code, ErrorCode::WrongRecordCount);
    QVERIFY(cases.unload());
    // The refused save leaves the extra "Z" in place as well as the previous save.
    QCOMPARE(test::casesOn(path), previous + QStringList{QStringLiteral("Z")});
}

// A value put into the bound field before the save is older than the save: the save wins.
void GridFileTests::pendingValueDoesNotOverwriteSave()
{
    QTemporaryDir dir;
    const QString path = test::makeGrid(dir);
    const QStringList records = test::sampleRecords(QLatin1Char('S'));
    DataControl cases(schema::Cases);
    cases.setDatabaseName(path);
    QVERIFY(cases.open());
    QVERIFY(cases.moveNext());
    // The stale value is set on the current record before the save and must not end up in the file
    // after it.
    cases.setValue(schema::TextField, QStringLiteral("stale"));
    QVERIFY(gridfile::writeCellRecords(cases, records));
    QVERIFY(cases.eof());
    QVERIFY(cases.unload());
    QCOMPARE(test::casesOn(path), records);
}

// Another connection writes the file at the moment of saving: the save waits, then succeeds.
void GridFileTests::saveWaitsForAnotherWriter()
{
    QTemporaryDir dir;
    const QString path = test::makeGrid(dir);
    DataControl cases(schema::Cases);
    cases.setDatabaseName(path);
    QVERIFY(cases.open());
    // A second connection to the same file, used afterwards to read what the other writer stored.
    DataControl defH(schema::DefH);
    defH.setDatabaseName(path);
    QVERIFY(defH.open());

    const QStringList records = test::sampleRecords(QLatin1Char('S'));
    Status saved;
    // The helper holds a write on the file from another connection while the lambda saves, and
    // reports whether it got the lock.
    const bool writerHasLock = test::whileAnotherWriterHolds(
        path, QStringLiteral("UPDATE DefH SET \"Définitions horizontales\" = 'Écrite' WHERE rowid = 1"), 300,
        [&] { saved = gridfile::writeCellRecords(cases, records); });
    QVERIFY(writerHasLock);
    QVERIFY2(saved, qPrintable(saved.message));
    QCOMPARE(test::casesOn(path), records);
    // The other writer's update is still there after the save, so neither write was lost.
    QVERIFY(defH.moveFirst());
    QCOMPARE(defH.value(schema::DefHField), QStringLiteral("Écrite"));
}

// A save given the cells as last read: refused when the file's cells differ from them.
void GridFileTests::saveOverCellsChangedElsewhere_data()
{
    // elsewhere is run before the save, compared says whether the save is given the cells as last
    // read, and written whether it must go through.
    QTest::addColumn<QString>("elsewhere"); // SQL run by another program before the save
    QTest::addColumn<bool>("compared");
    QTest::addColumn<bool>("written");
    // The tenth record by rowid gets a new value.
    const QString cell = QStringLiteral("UPDATE Cases SET Texte = 'Z' WHERE rowid = (SELECT rowid FROM Cases ORDER BY rowid LIMIT 1 OFFSET 9)");
    QTest::newRow("nothing changed") << QString() << true << true;
    QTest::newRow("a cell saved elsewhere") << cell << true << false;
    // Setting a cell to NULL counts as a change even though it holds no text.
    QTest::newRow("a cell emptied to NULL elsewhere") << QStringLiteral("UPDATE Cases SET Texte = NULL WHERE rowid = (SELECT min(rowid) FROM Cases)")
                                                      << true << false;
    // Changes outside the Cases table do not block the save.
    QTest::newRow("definitions written meanwhile") << QStringLiteral("UPDATE DefH SET \"Définitions horizontales\" = 'x'") << true << true;
    QTest::newRow("size written meanwhile") << QStringLiteral("UPDATE Parametres SET \"N ligne\" = '9'") << true << true;
    // Without the cells as last read, the save has nothing to compare and writes over the change.
    QTest::newRow("a cell saved elsewhere, not compared") << cell << false << true;
}

void GridFileTests::saveOverCellsChangedElsewhere()
{
    QFETCH(QString, elsewhere);
    QFETCH(bool, compared);
    QFETCH(bool, written);
    QTemporaryDir dir;
    const QString path = test::makeGrid(dir);
    const QStringList read = test::sampleRecords(QLatin1Char('O'));
    QVERIFY(test::fillCases(path, read));
    if (!elsewhere.isEmpty())
        QVERIFY(test::execOn(path, elsewhere));
    // The file's cells after the change elsewhere, which a refused save must leave as they are.
    const QStringList before = test::casesOn(path);
    const QStringList next = test::sampleRecords(QLatin1Char('N'));
    DataControl cases(schema::Cases);
    cases.setDatabaseName(path);
    QVERIFY(cases.open());
    // Passing the address of the list asks for the comparison; nullptr skips it.
    const Status saved = gridfile::writeCellRecords(cases, next, compared ? &read : nullptr);
    QCOMPARE(bool(saved), written);
    if (!written)
        QCOMPARE(saved.code, ErrorCode::CellsChangedElsewhere);
    QVERIFY(cases.unload());
    // A save that goes through stores the new records; a refused one leaves the cells changed
    // elsewhere.
    QCOMPARE(test::casesOn(path), written ? next : before);
}

// Runs every slot of GridFileTests through QTest::qExec and returns its result, which is 0 when
// all cases pass.
int runGridFileTests(int argc, char **argv)
{
    GridFileTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "GridFileTests.moc"
