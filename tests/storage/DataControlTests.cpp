// The record cursor: stored order, moves, NULL, bound write-back, deletes, appends, sharing a file.
#include "StorageFixtures.h"
#include "support/TestSupport.h"

#include "core/storage/DataControl.h"
#include "core/storage/FileProblems.h"
#include "core/storage/GridFile.h"
#include "core/storage/Schema.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>

using namespace vorane;

// Each test builds a grid with makeGrid in m_dir, works on it through one or more DataControl
// cursors, and checks the file with direct SQL.
class DataControlTests : public QObject {
    Q_OBJECT

private slots:
    void storedOrder_data();
    void storedOrder();
    void firstNextEof();
    void nullReadsAsEmpty();
    void writeBack_data();
    void writeBack();
    void pendingValueNotWrittenPastEnd();
    void failedWriteBackStaysOnItsRecord();
    void keptValuesWrittenTogetherOrOneByOne();
    void unchangedValueWritesNothing();
    void emptyStoredAsEmptyText_data();
    void emptyStoredAsEmptyText();
    void lockWaitIsAnnounced_data();
    void lockWaitIsAnnounced();
    void deleteThenFollowingRecord();
    void deleteAtEndFails();
    void addRecordAtEnd();
    void twoControlsShareOneFile();
    void guardedWriteOverChangeElsewhere_data();
    void guardedWriteOverChangeElsewhere();
    void writeWaitsForAnotherWriter();
    void nothingCreated_data();
    void nothingCreated();

private:
    QTemporaryDir m_dir;
};

void DataControlTests::storedOrder_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("expected");

    QStringList rows, columns;
    for (int r = 1; r <= 28; ++r)
        rows << QString::number(r);
    for (int c = 0; c < 25; ++c)
        columns << QString(QChar(u'A' + c));
    // DefH holds 28 records labelled 1 to 28.
    QTest::newRow("DefH labels 1..28") << schema::DefH << schema::LabelField << rows;
    // DefV holds 25 records labelled A to Y, that is 'A' plus 0 to 24.
    QTest::newRow("DefV labels A..Y") << schema::DefV << schema::LabelField << columns;
    // Parametres has a single record, which makeGrid fills with 7 rows.
    QTest::newRow("Parametres single record") << schema::Parametres << schema::RowsField << QStringList{QStringLiteral("7")};
}

void DataControlTests::storedOrder()
{
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(QStringList, expected);
    DataControl control(table);
    control.setDatabaseName(test::makeGrid(m_dir));
    QVERIFY(control.open());
    // An opened control stands on its first record, at position 0.
    QCOMPARE(control.position(), 0);
    QStringList seen;
    // Reading stops at eof, the position past the last record, so each record is read once.
    while (!control.eof()) {
        seen << control.value(field);
        QVERIFY(control.moveNext());
    }
    QCOMPARE(seen, expected);
}

void DataControlTests::firstNextEof()
{
    DataControl control(schema::DefV);
    control.setDatabaseName(test::makeGrid(m_dir));
    QVERIFY(control.open());
    // 25 moves take the cursor from the first record to past the last.
    QCOMPARE(control.recordCount(), 25);
    for (int i = 0; i < 25; ++i) {
        QVERIFY(!control.eof());
        QVERIFY(control.moveNext());
    }
    QVERIFY(control.eof());
    // Past the end, a value reads as empty text.
    QCOMPARE(control.value(schema::LabelField), QString());
    // Moving on past the end stays past the end, quietly.
    QVERIFY(control.moveNext());
    QVERIFY(control.eof());
    // moveFirst brings the cursor back from past the end to A.
    QVERIFY(control.moveFirst());
    QVERIFY(!control.eof());
    QCOMPARE(control.value(schema::LabelField), QStringLiteral("A"));
}

void DataControlTests::nullReadsAsEmpty()
{
    const QString path = test::makeGrid(m_dir);
    // rowid 1 is set to NULL and rowid 2 to Q; the cursor's first two records are these two.
    QVERIFY(test::execOn(path, QStringLiteral("UPDATE Cases SET Texte = NULL WHERE rowid = 1")));
    QVERIFY(test::execOn(path, QStringLiteral("UPDATE Cases SET Texte = 'Q' WHERE rowid = 2")));
    DataControl cases(schema::Cases);
    cases.setDatabaseName(path);
    QVERIFY(cases.open());
    QVERIFY(cases.value(schema::TextField).isEmpty());
    QVERIFY(cases.moveNext());
    QCOMPARE(cases.value(schema::TextField), QStringLiteral("Q"));
}

// How a pending value leaves the control: by a move or by unloading, never before.
void DataControlTests::writeBack_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("written");
    QTest::newRow("moveNext writes") << "moveNext" << true;
    QTest::newRow("moveFirst writes") << "moveFirst" << true;
    QTest::newRow("moveToEnd writes") << "moveToEnd" << true;
    QTest::newRow("unload writes") << "unload" << true;
    QTest::newRow("unload drops what the file refuses") << "unloadRefused" << false;
    QTest::newRow("destruction writes") << "destroy" << true;
    QTest::newRow("writeBack writes") << "writeBack" << true;
    QTest::newRow("deleting the record drops it") << "delete" << false;
}

void DataControlTests::writeBack()
{
    QFETCH(QString, how);
    QFETCH(bool, written);
    const QString path = test::makeGrid(m_dir);
    auto control = std::make_unique<DataControl>(schema::DefH);
    control->setDatabaseName(path);
    QVERIFY(control->open());
    // Position 1, the record labelled 2.
    QVERIFY(control->moveNext()); // record 2
    control->setValue(schema::DefHField, QStringLiteral("Fleuve d'Égypte"));
    QVERIFY(control->hasPendingValue());
    // A pending value shows on its record before it is written.
    QCOMPARE(control->value(schema::DefHField), QStringLiteral("Fleuve d'Égypte"));
    // Finds the record by its label, "2".
    const QString sql = QStringLiteral("SELECT \"Définitions horizontales\" FROM DefH WHERE \"N°\" = '2'");
    QCOMPARE(test::queryOn(path, sql).toString(), QString()); // not before

    // Each row names one way to let the value go; all of them except delete and the refusing
    // trigger must put it in the file.
    if (how == "moveNext") QVERIFY(control->moveNext());
    else if (how == "moveFirst") QVERIFY(control->moveFirst());
    else if (how == "moveToEnd") QVERIFY(control->moveToEnd());
    else if (how == "unload") QVERIFY(control->unload());
    else if (how == "unloadRefused") {
        // A trigger that aborts every update of DefH makes the file refuse the write; unload then
        // fails, and the value is dropped, not kept.
        QVERIFY(test::execOn(path, QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON DefH BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        QVERIFY(!control->unload());
    }
    else if (how == "destroy") control.reset();
    else if (how == "writeBack") QVERIFY(control->writeBack());
    else if (how == "delete") QVERIFY(control->deleteCurrent());

    // Whatever the outcome, no value stays pending on a control that still exists.
    if (control)
        QVERIFY(!control->hasPendingValue());
    QCOMPARE(test::queryOn(path, sql).toString(), written ? QStringLiteral("Fleuve d'Égypte") : QString());
    // After moveNext the control shows the next record, which still holds its own empty
    // definition.
    if (how == "moveNext") // the next record shows its own value, not the one just written
        QCOMPARE(control->value(schema::DefHField), QString());
}

void DataControlTests::pendingValueNotWrittenPastEnd()
{
    const QString path = test::makeGrid(m_dir);
    DataControl control(schema::Parametres);
    control.setDatabaseName(path);
    QVERIFY(control.open());
    // Parametres has one record, so a single move puts the cursor past the end.
    QVERIFY(control.moveNext());
    QVERIFY(control.eof());
    control.setValue(schema::RowsField, QStringLiteral("12"));
    // A value set past the end is ignored, so nothing becomes pending.
    QVERIFY(!control.hasPendingValue());
    QVERIFY(control.unload());
    QCOMPARE(test::columnOn(path, QStringLiteral("SELECT \"N ligne\" FROM Parametres")), QStringList{QStringLiteral("7")});
}

// Values kept while the file refused them are written together once it takes them; one
// that the file still refuses on its own does not hold the others back.
void DataControlTests::keptValuesWrittenTogetherOrOneByOne()
{
    const QString path = test::makeGrid(m_dir);
    // Every update of Cases is refused, so each move fails, yet the cursor moves on and the value
    // stays pending on its own record.
    QVERIFY(test::execOn(path, QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Cases "
                                              "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    DataControl cases(schema::Cases);
    cases.setDatabaseName(path);
    QVERIFY(cases.open());
    for (const QString &letter : {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")}) {
        cases.setValue(schema::TextField, letter);
        QVERIFY(!cases.moveNext());
    }
    QCOMPARE(cases.pendingPositions(), (QList<int>{0, 1, 2}));

    // Only the first record is still refused: the two others are written.
    QVERIFY(test::execOn(path, QStringLiteral("DROP TRIGGER refuse")));
    // From here on only rowid 1 is refused.
    QVERIFY(test::execOn(path, QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Cases WHEN OLD.rowid = 1 "
                                              "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    // writeBack reports failure because of record 0 but still writes Y and Z; only position 0
    // stays pending.
    QVERIFY(!cases.writeBack());
    QCOMPARE(cases.pendingPositions(), QList<int>{0});
    QCOMPARE(test::casesOn(path).mid(0, 3), (QStringList{QString(), QStringLiteral("Y"), QStringLiteral("Z")}));

    QVERIFY(test::execOn(path, QStringLiteral("DROP TRIGGER refuse")));
    // With no trigger left, the last kept value is written and nothing remains pending.
    QVERIFY(cases.writeBack());
    QVERIFY(!cases.hasPendingValue());
    QCOMPARE(test::casesOn(path).mid(0, 3), (QStringList{QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")}));
}

// A value the file refused belongs to its record: it must not follow the cursor onto the
// next one, nor be dropped; it shows on its record and is written once the file takes it.
void DataControlTests::failedWriteBackStaysOnItsRecord()
{
    const QString path = test::makeGrid(m_dir);
    QVERIFY(test::execOn(path, QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Cases WHEN OLD.rowid = 1 "
                                              "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    DataControl cases(schema::Cases);
    cases.setDatabaseName(path);
    QVERIFY(cases.open());
    cases.setValue(schema::TextField, QStringLiteral("Z"));
    // The move fails, and its message is the French reason text for FileProblem::Other, not the
    // driver's wording.
    const Status moved = cases.moveNext();
    QVERIFY(!moved);
    QCOMPARE(moved.message, fileproblems::reasonText(FileProblem::Other)); // French, no driver text
    // The cursor has still moved to position 1, which shows its own empty text, not Z.
    QCOMPARE(cases.position(), 1);
    QCOMPARE(cases.value(schema::TextField), QString());
    // A move made while a value is already kept succeeds without trying that value again.
    QVERIFY(cases.moveNext()); // a plain move does not try it again
    QVERIFY(cases.hasPendingValue());
    QCOMPARE(cases.pendingPositions(), QList<int>{0});
    QVERIFY(cases.moveFirst());
    QCOMPARE(cases.value(schema::TextField), QStringLiteral("Z"));

    QVERIFY(!cases.writeBack());
    QVERIFY(test::execOn(path, QStringLiteral("DROP TRIGGER refuse")));
    // writeBack works from any position: from position 2 it writes Z to the first record and
    // leaves the second empty.
    QVERIFY(cases.moveNext());
    QVERIFY(cases.writeBack());
    QVERIFY(!cases.hasPendingValue());
    const QStringList stored = test::casesOn(path);
    QCOMPARE(stored.value(0), QStringLiteral("Z"));
    QCOMPARE(stored.value(1), QString());
}

// Only a change reaches the file: a value equal to the stored one writes nothing, so a
// read-only file closed unchanged has nothing to refuse.
void DataControlTests::unchangedValueWritesNothing()
{
    const QString path = test::makeGrid(m_dir);
    DataControl parametres(schema::Parametres);
    parametres.setDatabaseName(path);
    QVERIFY(parametres.open());
    // The file is made read-only only after open, so the connection was opened for writing.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // Both values equal what makeGrid stored, 7 and 7, so writeBack has nothing to send and
    // succeeds on the read-only file.
    parametres.setValue(schema::RowsField, QStringLiteral("7"));
    parametres.setValue(schema::ColumnsField, QStringLiteral("7"));
    const Status unchanged = parametres.writeBack();
    QVERIFY2(unchanged, qPrintable(unchanged.message));
    // 9 is a change, so the write fails with FileProblem::ReadOnly.
    parametres.setValue(schema::RowsField, QStringLiteral("9"));
    const Status changed = parametres.writeBack();
    QVERIFY(!changed);
    QCOMPARE(changed.problem, FileProblem::ReadOnly);
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
}

// Every empty value is stored as empty text, whichever way it became empty.
void DataControlTests::emptyStoredAsEmptyText_data()
{
    QTest::addColumn<QString>("value");
    // A null QString and an empty QString must both reach the file as text, not as NULL.
    QTest::newRow("null text") << QString();
    QTest::newRow("empty text") << QStringLiteral("");
}

void DataControlTests::emptyStoredAsEmptyText()
{
    QFETCH(QString, value);
    const QString path = test::makeGrid(m_dir);
    // Every cell starts as A, so the empty value set below differs from what is stored and gets
    // written instead of being skipped as unchanged.
    QVERIFY(test::execOn(path, QStringLiteral("UPDATE Cases SET Texte = 'A'")));
    DataControl cases(schema::Cases);
    cases.setDatabaseName(path);
    QVERIFY(cases.open());
    // First route: a pending value on record 0, written by moveNext.
    cases.setValue(schema::TextField, value);
    QVERIFY(cases.moveNext());
    QStringList cells;
    for (int k = 0; k < schema::CellCount; ++k)
        cells << QStringLiteral("B");
    // Second route: writeCellRecords with B in every cell but the second, which gets the empty
    // value.
    cells[1] = value;
    QVERIFY(gridfile::writeCellRecords(cases, cells));
    DataControl defH(schema::DefH);
    defH.setDatabaseName(path);
    QVERIFY(defH.open());
    // Third route: a new DefH record whose definition is the empty value.
    QVERIFY(defH.addRecord({{schema::DefHField, value}}));
    QCOMPARE(test::columnOn(path, QStringLiteral("SELECT typeof(Texte) FROM Cases WHERE rowid <= 2")),
             (QStringList{QStringLiteral("text"), QStringLiteral("text")}));
    QCOMPARE(test::queryOn(path, QStringLiteral("SELECT typeof(\"Définitions horizontales\") FROM DefH ORDER BY rowid DESC LIMIT 1")).toString(),
             QStringLiteral("text"));
}

// A write that must wait for another program's lock says so while it waits, then says it
// is over; one that needs no wait says nothing.
void DataControlTests::lockWaitIsAnnounced_data()
{
    QTest::addColumn<bool>("locked");
    QTest::newRow("another program holds the file") << true;
    QTest::newRow("the file is free") << false;
}

void DataControlTests::lockWaitIsAnnounced()
{
    QFETCH(bool, locked);
    const QString path = test::makeGrid(m_dir);
    DataControl cases(schema::Cases);
    cases.setDatabaseName(path);
    QVERIFY(cases.open());
    QList<bool> announced;
    // Records the argument of each call, in order.
    fileproblems::setLockWaitNotifier([&](bool waiting) { announced << waiting; });
    Status written;
    // Sets R on the first cell record and writes it at once; when locked, whileAnotherWriterHolds
    // runs this while another connection holds an update of rowid 700 for 300 ms.
    auto write = [&] {
        cases.setValue(schema::TextField, QStringLiteral("R"));
        written = cases.writeBack();
    };
    if (locked)
        QVERIFY(test::whileAnotherWriterHolds(path, QStringLiteral("UPDATE Cases SET Texte = 'W' WHERE rowid = 700"), 300, write));
    else
        write();
    fileproblems::setLockWaitNotifier(nullptr);
    QVERIFY2(written, qPrintable(written.message));
    // A locked file must give true, then false; a free file gives no calls at all.
    QCOMPARE(announced, locked ? (QList<bool>{true, false}) : QList<bool>{});
}

void DataControlTests::deleteThenFollowingRecord()
{
    const QString path = test::makeGrid(m_dir);
    DataControl defH(schema::DefH);
    defH.setDatabaseName(path);
    QVERIFY(defH.open());
    QVERIFY(defH.moveNext());
    // Position 2, label 3.
    QVERIFY(defH.moveNext()); // record "3"
    QVERIFY(defH.deleteCurrent());
    // After a delete the cursor stands on the record that followed, 4, and the count drops from 28
    // to 27.
    QCOMPARE(defH.value(schema::LabelField), QStringLiteral("4"));
    QCOMPARE(defH.recordCount(), 27);
    QVERIFY(defH.deleteCurrent());
    QCOMPARE(defH.value(schema::LabelField), QStringLiteral("5"));
    QVERIFY(defH.moveNext());
    QCOMPARE(defH.value(schema::LabelField), QStringLiteral("6"));
    // unload succeeds, and the file keeps every label except 3 and 4, in rowid order.
    QVERIFY(defH.unload());
    QStringList expected;
    for (int r = 1; r <= 28; ++r)
        if (r != 3 && r != 4)
            expected << QString::number(r);
    QCOMPARE(test::columnOn(path, QStringLiteral("SELECT \"N°\" FROM DefH ORDER BY rowid")), expected);
}

void DataControlTests::deleteAtEndFails()
{
    DataControl defV(schema::DefV);
    defV.setDatabaseName(test::makeGrid(m_dir));
    QVERIFY(defV.open());
    // moveToEnd, then moveFirst and 24 moves, reach the 25th and last record, Y.
    QVERIFY(defV.moveToEnd());
    QVERIFY(defV.moveFirst());
    for (int i = 0; i < 24; ++i)
        QVERIFY(defV.moveNext());
    QCOMPARE(defV.value(schema::LabelField), QStringLiteral("Y"));
    QVERIFY(defV.deleteCurrent()); // the last record: the cursor is then past the end
    QVERIFY(defV.eof());
    // A delete past the end fails with NoRecord and removes nothing, so 24 records remain.
    const Status again = defV.deleteCurrent();
    QVERIFY(!again);
    QCOMPARE(again.code, ErrorCode::NoRecord);
    QCOMPARE(defV.recordCount(), 24);
}

void DataControlTests::addRecordAtEnd()
{
    const QString path = test::makeGrid(m_dir);
    DataControl defH(schema::DefH);
    defH.setDatabaseName(path);
    QVERIFY(defH.open());
    QVERIFY(defH.moveNext());
    // The new record is appended with label 29 while the cursor stays at position 1.
    QVERIFY(defH.addRecord({{schema::LabelField, QStringLiteral("29")}, {schema::DefHField, QStringLiteral("Ajoutée")}}));
    QCOMPARE(defH.recordCount(), 29);
    QCOMPARE(defH.value(schema::LabelField), QStringLiteral("2")); // the cursor stays
    // 27 moves from position 1 reach position 28, the appended record.
    for (int i = 0; i < 27; ++i)
        QVERIFY(defH.moveNext());
    QCOMPARE(defH.value(schema::LabelField), QStringLiteral("29"));
    QCOMPARE(defH.value(schema::DefHField), QStringLiteral("Ajoutée"));
    QVERIFY(defH.moveNext());
    QVERIFY(defH.eof());
    QCOMPARE(test::columnOn(path, QStringLiteral("SELECT \"N°\" FROM DefH ORDER BY rowid")).last(), QStringLiteral("29"));
}

void DataControlTests::twoControlsShareOneFile()
{
    const QString path = test::makeGrid(m_dir);
    // Two controls on the same table and file, each with its own position.
    DataControl first(schema::Cases), second(schema::Cases);
    first.setDatabaseName(path);
    second.setDatabaseName(path);
    QVERIFY(first.open());
    QVERIFY(second.open());
    QVERIFY(second.moveNext());
    QVERIFY(second.moveNext());
    // first writes K to record 0 when it moves to position 1.
    first.setValue(schema::TextField, QStringLiteral("K"));
    QVERIFY(first.moveNext());
    // Each keeps its own position; the other sees the value when it reaches the record.
    QCOMPARE(first.position(), 1);
    QCOMPARE(second.position(), 2);
    // second sets M at position 2; moveFirst writes it and shows first's K.
    second.setValue(schema::TextField, QStringLiteral("M"));
    QVERIFY(second.moveFirst());
    QCOMPARE(second.value(schema::TextField), QStringLiteral("K"));
    QVERIFY(first.moveNext());
    QCOMPARE(first.value(schema::TextField), QStringLiteral("M"));
}

// What the caller does after a guarded write is refused: nothing, write its own value over the
// file's, or keep the file's.
enum class OnChange { Nothing, Overwrite, KeepFile };

// A guarded control writes a value only over what it read: a record another connection
// changed meanwhile keeps the other's text until the caller chooses.
void DataControlTests::guardedWriteOverChangeElsewhere_data()
{
    QTest::addColumn<bool>("guarded");
    QTest::addColumn<int>("otherRecord"); // the record the other connection writes
    QTest::addColumn<OnChange>("choice");
    QTest::addColumn<QStringList>("stored"); // the first two records afterwards
    QTest::addColumn<QString>("shown");
    const QString mine = QStringLiteral("Mienne"), theirs = QStringLiteral("Autre");
    // A change on another record never blocks mine; a change on the same record blocks it only
    // when the guard is on.
    QTest::newRow("another record changed: written") << true << 1 << OnChange::Nothing << QStringList{mine, theirs} << mine;
    QTest::newRow("same record changed: refused, both kept") << true << 0 << OnChange::Nothing << QStringList{theirs, QString()} << mine;
    QTest::newRow("same record changed, written over on request") << true << 0 << OnChange::Overwrite << QStringList{mine, QString()} << mine;
    QTest::newRow("same record changed, the file's kept on request") << true << 0 << OnChange::KeepFile << QStringList{theirs, QString()} << theirs;
    QTest::newRow("unguarded control writes over, as the grid's own do") << false << 0 << OnChange::Nothing << QStringList{mine, QString()} << mine;
}

void DataControlTests::guardedWriteOverChangeElsewhere()
{
    QFETCH(bool, guarded);
    QFETCH(int, otherRecord);
    QFETCH(OnChange, choice);
    QFETCH(QStringList, stored);
    QFETCH(QString, shown);
    const QString path = test::makeGrid(m_dir);
    // Every definition starts as the same empty text, read by both controls.
    QVERIFY(test::execOn(path, QStringLiteral("UPDATE DefH SET %1 = ''").arg(schema::quoted(schema::DefHField))));
    DataControl mine(schema::DefH), other(schema::DefH);
    if (guarded)
        mine.guardChangesElsewhere();
    mine.setDatabaseName(path);
    other.setDatabaseName(path);
    QVERIFY(mine.open());
    QVERIFY(other.open());
    mine.setValue(schema::DefHField, QStringLiteral("Mienne"));
    // other moves to otherRecord, 0 or 1, and writes there before mine writes.
    for (int i = 0; i < otherRecord; ++i)
        QVERIFY(other.moveNext());
    other.setValue(schema::DefHField, QStringLiteral("Autre"));
    QVERIFY(other.writeBack());

    const Status written = mine.writeBack();
    // Only a guarded control facing a change on its own record is refused.
    const bool refused = guarded && otherRecord == 0;
    QCOMPARE(bool(written), !refused);
    // The refused record is listed both as changed elsewhere and as still pending.
    if (refused) {
        QCOMPARE(written.code, ErrorCode::RecordChangedElsewhere);
        QCOMPARE(mine.changedElsewherePositions(), QList<int>{0});
        QCOMPARE(mine.pendingPositions(), QList<int>{0});
        // Asked again, the answer is the same until the caller chooses.
        QCOMPARE(mine.writeBack().code, ErrorCode::RecordChangedElsewhere);
    }
    if (choice == OnChange::Overwrite) {
        // After overwriteChangedElsewhere, the next writeBack writes Mienne over Autre.
        mine.overwriteChangedElsewhere();
        QVERIFY(mine.writeBack());
    } else if (choice == OnChange::KeepFile) {
        // keepChangedElsewhere drops mine's value and shows the file's Autre.
        QVERIFY(mine.keepChangedElsewhere());
    }
    // Either choice empties both lists; with no choice, the control still shows its own value
    // while the file keeps the other's.
    if (choice != OnChange::Nothing)
        QVERIFY(mine.pendingPositions().isEmpty() && mine.changedElsewherePositions().isEmpty());
    QCOMPARE(mine.value(schema::DefHField), shown);
    const QStringList definitions = test::columnOn(path, QStringLiteral("SELECT %1 FROM DefH ORDER BY rowid").arg(schema::quoted(schema::DefHField)));
    QCOMPARE(definitions.mid(0, 2), stored);
}

// Another connection holds the file inside a write transaction for a moment: the write waits.
void DataControlTests::writeWaitsForAnotherWriter()
{
    const QString path = test::makeGrid(m_dir);
    DataControl cases(schema::Cases);
    cases.setDatabaseName(path);
    QVERIFY(cases.open());

    Status moved;
    // The other connection updates rowid 700 and holds the lock for 300 ms while moveNext writes R
    // to record 0.
    const bool writerHasLock = test::whileAnotherWriterHolds(path, QStringLiteral("UPDATE Cases SET Texte = 'W' WHERE rowid = 700"), 300, [&] {
        cases.setValue(schema::TextField, QStringLiteral("R"));
        moved = cases.moveNext();
    });
    // The helper confirms that the other writer really held the lock.
    QVERIFY(writerHasLock);
    QVERIFY2(moved, qPrintable(moved.message));
    const QStringList stored = test::casesOn(path);
    // Both writes reach the file: R in the first record and W in the last.
    QCOMPARE(stored.first(), QStringLiteral("R"));
    QCOMPARE(stored.last(), QStringLiteral("W"));
}

void DataControlTests::nothingCreated_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    // Each path fails before anything is made: a missing file or folder, a folder, an empty file,
    // or no name at all.
    QTest::newRow("missing file") << "absent.mdb" << ErrorCode::FileMissing;
    QTest::newRow("missing folder") << "absent/grille.mdb" << ErrorCode::FileMissing;
    QTest::newRow("a folder") << "folder" << ErrorCode::FileMissing;
    // An existing empty file is not taken as a new database; it gives NotADatabase.
    QTest::newRow("empty file") << "empty.mdb" << ErrorCode::NotADatabase;
    QTest::newRow("empty name") << "" << ErrorCode::FileMissing;
}

void DataControlTests::nothingCreated()
{
    QFETCH(QString, name);
    QFETCH(int, code);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    QFile empty(dir.filePath(QStringLiteral("empty.mdb")));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    // The listing taken here is compared after both modes have been tried.
    const QStringList before = test::folderEntries(dir.path());
    for (auto mode : {Connection::Mode::ReadWrite, Connection::Mode::ReadOnly}) {
        DataControl control(schema::Cases);
        // An empty name becomes a null path.
        control.setDatabaseName(name.isEmpty() ? QString() : dir.filePath(name));
        const Status opened = control.open(mode);
        QVERIFY(!opened);
        QCOMPARE(opened.code, code);
        QVERIFY(!opened.message.isEmpty());
        QVERIFY(!control.isOpen());
        // A failed open leaves a closed control that stands at eof and cannot move.
        QVERIFY(control.eof());
        QVERIFY(!control.moveNext());
    }
    // Neither mode creates anything, and the empty file still has zero bytes.
    QCOMPARE(test::folderEntries(dir.path()), before);
    QCOMPARE(QFileInfo(dir.filePath(QStringLiteral("empty.mdb"))).size(), 0);
}

int runDataControlTests(int argc, char **argv)
{
    DataControlTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "DataControlTests.moc"
