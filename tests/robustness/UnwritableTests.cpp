// Saving into a grid that cannot be written: the save fails with the reason in plain
// words, the file keeps its previous save whole, and once the obstacle is gone the same
// open grid saves again.
#include "RobustnessFixtures.h"

#include "core/storage/DataControl.h"
#include "core/storage/GridFile.h"
#include "core/storage/Schema.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QtTest>

using namespace vorane;

namespace {

enum class Obstacle {
    ReadOnlyConnection, // the grid was opened read-only
    DiskFull,           // the file may not grow any more
    WriterHoldsLock,    // another connection writes and holds the file longer than we wait
    ReaderHoldsLock,    // another connection reads and holds the file longer than we wait
    ImmutableBeforeOpen,
    ImmutableAfterOpen,
    ImmutableFolder,    // the rollback journal cannot be made beside the file
};

QStringList cellsOf(const QString &mark, int length = 1)
{
    QStringList cells;
    for (int k = 1; k <= schema::CellCount; ++k)
        cells << mark + QString(length - 1, QLatin1Char('x')) + QString::number(k);
    return cells;
}

// A second connection of the test's own that holds a lock on the file.
class LockHolder {
public:
    LockHolder(const QString &path, bool writer)
    {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name());
        m_db.setDatabaseName(path);
        m_ok = m_db.open();
        QSqlQuery query(m_db);
        if (writer) {
            m_ok = m_ok && query.exec(QStringLiteral("BEGIN EXCLUSIVE"));
        } else {
            m_ok = m_ok && query.exec(QStringLiteral("BEGIN")) && query.exec(QStringLiteral("SELECT count(*) FROM Cases")) && query.next();
        }
    }
    ~LockHolder()
    {
        {
            QSqlQuery query(m_db);
            query.exec(QStringLiteral("ROLLBACK"));
        }
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name());
    }
    bool ok() const { return m_ok; }

private:
    static QString name() { return QStringLiteral("robustness-lock"); }
    QSqlDatabase m_db;
    bool m_ok = false;
};

bool setImmutable(const QString &path, bool on)
{
    const QString chattr = QStandardPaths::findExecutable(QStringLiteral("chattr"));
    return !chattr.isEmpty() && test::runTool(chattr, {on ? QStringLiteral("+i") : QStringLiteral("-i"), path});
}

} // namespace

class UnwritableTests : public QObject {
    Q_OBJECT

private slots:
    void failedSaveKeepsThePreviousOne_data();
    void failedSaveKeepsThePreviousOne();
    void movedFileRefusesTheSave_data();
    void movedFileRefusesTheSave();
    void cleanup();

private:
    QStringList m_immutable; // cleared whatever happens, or the folder could not be removed
};

void UnwritableTests::cleanup()
{
    for (const QString &path : std::as_const(m_immutable))
        setImmutable(path, false);
    m_immutable.clear();
}

void UnwritableTests::failedSaveKeepsThePreviousOne_data()
{
    QTest::addColumn<Obstacle>("obstacle");
    QTest::addColumn<FileProblem>("reason");
    QTest::newRow("read-only connection") << Obstacle::ReadOnlyConnection << FileProblem::ReadOnly;
    QTest::newRow("disk full") << Obstacle::DiskFull << FileProblem::DiskFull;
    QTest::newRow("another writer holds the file") << Obstacle::WriterHoldsLock << FileProblem::InUse;
    QTest::newRow("another reader holds the file") << Obstacle::ReaderHoldsLock << FileProblem::InUse;
    QTest::newRow("immutable before opening") << Obstacle::ImmutableBeforeOpen << FileProblem::ReadOnly;
    QTest::newRow("immutable after opening") << Obstacle::ImmutableAfterOpen << FileProblem::ReadOnly;
    QTest::newRow("immutable folder") << Obstacle::ImmutableFolder << FileProblem::FolderReadOnly;
}

void UnwritableTests::failedSaveKeepsThePreviousOne()
{
    QFETCH(Obstacle, obstacle);
    QFETCH(FileProblem, reason);
    QTemporaryDir dir;
    const QString path = test::makeGrid(dir);
    const bool immutable = obstacle == Obstacle::ImmutableBeforeOpen || obstacle == Obstacle::ImmutableAfterOpen
        || obstacle == Obstacle::ImmutableFolder;
    const QString immutableTarget = obstacle == Obstacle::ImmutableFolder ? dir.path() : path;

    // The previous save.
    const QStringList previous = cellsOf(QStringLiteral("P"));
    {
        DataControl cases(schema::Cases);
        cases.setDatabaseName(path);
        QVERIFY(cases.open());
        QVERIFY(gridfile::writeCellRecords(cases, previous));
    }

    if (obstacle == Obstacle::ImmutableBeforeOpen) {
        if (!setImmutable(path, true))
            QSKIP("chattr +i does not work here");
        m_immutable << path;
    }
    DataControl cases(schema::Cases);
    cases.setDatabaseName(path);
    QVERIFY(cases.open(obstacle == Obstacle::ReadOnlyConnection ? Connection::Mode::ReadOnly : Connection::Mode::ReadWrite));
    // Waiting for a busy file is the connection's normal behaviour; a short wait keeps the test quick.
    cases.connection()->setBusyTimeout(100);
    QSqlQuery setting(cases.connection()->db());
    if (obstacle == Obstacle::DiskFull) {
        QVERIFY(setting.exec(QStringLiteral("PRAGMA page_count")) && setting.next());
        QVERIFY(setting.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(setting.value(0).toInt())));
    }
    setting.finish();
    if (obstacle == Obstacle::ImmutableAfterOpen || obstacle == Obstacle::ImmutableFolder) {
        if (!setImmutable(immutableTarget, true))
            QSKIP("chattr +i does not work here");
        m_immutable << immutableTarget;
    }
    std::unique_ptr<LockHolder> lock;
    if (obstacle == Obstacle::WriterHoldsLock || obstacle == Obstacle::ReaderHoldsLock) {
        lock = std::make_unique<LockHolder>(path, obstacle == Obstacle::WriterHoldsLock);
        QVERIFY(lock->ok());
    }

    // Long texts fill the disk before the end of the save; the other saves are as usual.
    const QStringList next = cellsOf(QStringLiteral("N"), obstacle == Obstacle::DiskFull ? 3000 : 1);
    const Status written = gridfile::writeCellRecords(cases, next);
    QVERIFY2(!written, "a save that could not be written was reported as done");
    QCOMPARE(written.problem, reason);
    QCOMPARE(written.message, fileproblems::reasonText(reason));

    // The obstacle goes away: the file holds the previous save whole.
    lock.reset();
    if (immutable) {
        QVERIFY(setImmutable(immutableTarget, false));
        m_immutable.removeAll(immutableTarget);
    }
    test::GridContent content = test::readGrid(path);
    QVERIFY2(content.readable, qPrintable(content.error));
    QCOMPARE(content.integrity, QStringLiteral("ok"));
    QCOMPARE(content.cells, previous);
    QCOMPARE(content.rows, QStringLiteral("7"));
    QCOMPARE(content.columns, QStringLiteral("7"));

    // The grid still open in the window saves again once the file can be written; a file
    // that could not be written when it was opened stays open read-only.
    if (obstacle == Obstacle::ReadOnlyConnection || obstacle == Obstacle::ImmutableBeforeOpen)
        return;
    if (obstacle == Obstacle::DiskFull) {
        QSqlQuery lift(cases.connection()->db());
        QVERIFY(lift.exec(QStringLiteral("PRAGMA max_page_count = 1000000")));
    }
    const Status again = gridfile::writeCellRecords(cases, next);
    QVERIFY2(again, qPrintable(again.message));
    content = test::readGrid(path);
    QCOMPARE(content.integrity, QStringLiteral("ok"));
    QCOMPARE(content.cells, next);
}

// SQLite would save without a word into a grid deleted or replaced since it was opened:
// the old file lives on unseen and the save is lost. The save is refused, and says why.
void UnwritableTests::movedFileRefusesTheSave_data()
{
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<FileProblem>("reason");
    QTest::newRow("deleted") << false << FileProblem::Gone;
    QTest::newRow("replaced by another grid") << true << FileProblem::Replaced;
}

void UnwritableTests::movedFileRefusesTheSave()
{
    QFETCH(bool, replaced);
    QFETCH(FileProblem, reason);
    QTemporaryDir dir;
    const QString path = test::makeGrid(dir);
    const QString other = test::makeGrid(dir, QStringLiteral("autre.mdb"));
    DataControl cases(schema::Cases);
    cases.setDatabaseName(path);
    QVERIFY(cases.open());

    QVERIFY(QFile::remove(path));
    if (replaced)
        QVERIFY(QFile::rename(other, path));
    const QByteArray before = test::fileState(path);
    const Status written = gridfile::writeCellRecords(cases, cellsOf(QStringLiteral("N")));
    QVERIFY2(!written, "a save into a file no longer there was reported as done");
    QCOMPARE(written.problem, reason);
    QCOMPARE(test::fileState(path), before);
}

int runUnwritableTests(int argc, char **argv)
{
    UnwritableTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "UnwritableTests.moc"
