// A save or a template copy killed at a random moment loses nothing: the grid is always
// either the last save that reported success or the one being written, never a mix.
#include "RobustnessFixtures.h"

#include "core/startup/TemplateCopy.h"
#include "core/storage/GridFile.h"
#include "core/storage/Schema.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

#include <optional>

using namespace vorane;

namespace {

constexpr int SaveKills = 300;
constexpr int CopyKills = 200;
constexpr quint32 Seed = 20241213;

// What the helper said before it was killed.
struct HammerRun {
    bool ready = false;
    std::optional<qint64> lastAck;
    int acks = 0;
    QString failure;
};

// Starts the helper, lets it work for a random 5..80 ms once it is ready, then kills it.
HammerRun runAndKill(const QStringList &arguments, QRandomGenerator &random)
{
    HammerRun run;
    QProcess hammer;
    hammer.start(QStringLiteral(VORANE_SAVEHAMMER), arguments);
    if (!hammer.waitForStarted(10000))
        return run;
    QByteArray said;
    while (!said.contains('\n') && hammer.state() == QProcess::Running && hammer.waitForReadyRead(10000))
        said += hammer.readAllStandardOutput();
    run.ready = said.startsWith("READY ");
    QThread::msleep(random.bounded(5, 81));
    hammer.kill(); // SIGKILL: no clean-up of any kind runs
    hammer.waitForFinished(10000);
    said += hammer.readAllStandardOutput();
    static const QRegularExpression ack(QStringLiteral("^ACK (\\d+)$"), QRegularExpression::MultilineOption);
    for (auto it = ack.globalMatch(QString::fromLatin1(said)); it.hasNext();) {
        run.lastAck = it.next().captured(1).toLongLong();
        ++run.acks;
    }
    if (const qsizetype at = said.indexOf("FAIL "); at >= 0)
        run.failure = QString::fromUtf8(said.mid(at));
    return run;
}

// The generation every cell holds, or nothing if the cells are mixed or malformed.
std::optional<qint64> generationOf(const QStringList &cells)
{
    if (cells.size() != schema::CellCount)
        return std::nullopt;
    if (cells.first().isEmpty())
        return std::all_of(cells.cbegin(), cells.cend(), [](const QString &c) { return c.isEmpty(); }) ? std::optional<qint64>(0)
                                                                                                      : std::nullopt;
    const qint64 generation = cells.first().section(QLatin1Char(':'), 0, 0).toLongLong();
    for (int k = 0; k < schema::CellCount; ++k)
        if (cells[k] != QStringLiteral("%1:%2").arg(generation).arg(k + 1))
            return std::nullopt;
    return generation;
}

} // namespace

class CrashSaveTests : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void killedSavesLoseNothing();
    void killedTemplateCopiesLeaveNoHalfFile();
    void interruptedSaveIsUndoneWhenTheGridIsOpened();
};

void CrashSaveTests::initTestCase()
{
    QVERIFY2(QFile::exists(QStringLiteral(VORANE_SAVEHAMMER)), VORANE_SAVEHAMMER);
}

void CrashSaveTests::killedSavesLoseNothing()
{
    QTemporaryDir dir;
    const QString grid = test::makeGrid(dir);
    QVERIFY(test::execOn(grid, QStringLiteral("UPDATE Parametres SET \"N ligne\" = '12', \"N colonne\" = '9'")));
    QRandomGenerator random(Seed);
    QElapsedTimer clock;
    clock.start();
    qint64 generation = 0;
    int killedMidRun = 0, hotJournals = 0, nextGeneration = 0, totalAcks = 0;
    for (int kill = 0; kill < SaveKills; ++kill) {
        const HammerRun run = runAndKill({QStringLiteral("save"), grid}, random);
        QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));
        QVERIFY2(run.ready, "the helper did not start");
        totalAcks += run.acks;
        killedMidRun += run.acks > 0 ? 1 : 0;
        hotJournals += QFileInfo(grid + QStringLiteral("-journal")).size() > 0 ? 1 : 0;

        const qint64 acknowledged = run.lastAck.value_or(generation);
        // The menu's Open comes first, as it would after a crash: it must take the grid.
        const Status reopened = gridfile::check(grid);
        QVERIFY2(reopened, qPrintable(QStringLiteral("kill %1: %2").arg(kill).arg(reopened.message)));
        const test::GridContent content = test::readGrid(grid);
        QVERIFY2(content.readable, qPrintable(QStringLiteral("kill %1: %2").arg(kill).arg(content.error)));
        QCOMPARE(content.integrity, QStringLiteral("ok"));
        const auto found = generationOf(content.cells);
        QVERIFY2(found, qPrintable(QStringLiteral("kill %1: cells of mixed saves (%2 ... %3)")
                                       .arg(kill).arg(content.cells.value(0), content.cells.value(699))));
        QVERIFY2(*found == acknowledged || *found == acknowledged + 1,
                 qPrintable(QStringLiteral("kill %1: the file holds save %2, the last acknowledged was %3").arg(kill).arg(*found).arg(acknowledged)));
        nextGeneration += *found == acknowledged + 1 ? 1 : 0;
        QCOMPARE(content.rows, QStringLiteral("12"));
        QCOMPARE(content.columns, QStringLiteral("9"));
        generation = *found;
    }
    qInfo("%d kills in %lld ms; %d saves acknowledged; %d kills after at least one save; "
          "%d left a hot journal; %d found the save in progress already whole",
          SaveKills, clock.elapsed(), totalAcks, killedMidRun, hotJournals, nextGeneration);
}

void CrashSaveTests::killedTemplateCopiesLeaveNoHalfFile()
{
    QTemporaryDir dir;
    const QString templatePath = dir.filePath(QLatin1String(TemplateFileName));
    QVERIFY(QFile::copy(QDir(test::builtDataDirectory()).filePath(QLatin1String(TemplateFileName)), templatePath));
    const QByteArray whole = test::fileState(templatePath);
    const QString destination = dir.filePath(QStringLiteral("nouvelle.mdb"));
    QRandomGenerator random(Seed + 1);
    QElapsedTimer clock;
    clock.start();
    int absent = 0, totalAcks = 0;
    for (int kill = 0; kill < CopyKills; ++kill) {
        // Every other round starts without a destination, so a first copy is killed too.
        if (kill % 2 == 0)
            QFile::remove(destination);
        const HammerRun run = runAndKill({QStringLiteral("copy"), templatePath, destination}, random);
        QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));
        QVERIFY2(run.ready, "the helper did not start");
        totalAcks += run.acks;
        const QByteArray state = test::fileState(destination);
        if (state == "missing") {
            QVERIFY2(!run.lastAck, "a copy reported as done is missing");
            ++absent;
            continue;
        }
        QVERIFY2(state == whole, qPrintable(QStringLiteral("kill %1: the destination is not a whole copy").arg(kill)));
    }
    QStringList leftovers = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    leftovers.removeAll(QLatin1String(TemplateFileName));
    leftovers.removeAll(QStringLiteral("nouvelle.mdb"));
    qInfo("%d kills in %lld ms; %d copies acknowledged; destination absent after %d kills; "
          "%lld temporary files left beside it",
          CopyKills, clock.elapsed(), totalAcks, absent, static_cast<long long>(leftovers.size()));
}

void CrashSaveTests::interruptedSaveIsUndoneWhenTheGridIsOpened()
{
    // A save caught half-way: its journal is written and some new pages have already
    // reached the file (a one-page cache spills them). A copy of the pair taken then is
    // what a crash at that moment leaves.
    QTemporaryDir dir;
    const QString grid = test::makeGrid(dir);
    QVERIFY(test::execOn(grid, QStringLiteral("UPDATE Cases SET Texte = 'P'")));
    const QString crashed = dir.filePath(QStringLiteral("interrompue.mdb"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("half-save"));
        db.setDatabaseName(grid);
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("PRAGMA cache_size = 1")));
        QVERIFY(query.exec(QStringLiteral("BEGIN")));
        QVERIFY(query.exec(QStringLiteral("UPDATE Cases SET Texte = 'N' || rowid || '%1'").arg(QString(200, QLatin1Char('x')))));
        QVERIFY(QFileInfo(grid + QStringLiteral("-journal")).size() > 0);
        QVERIFY(QFile::copy(grid, crashed));
        QVERIFY(QFile::copy(grid + QStringLiteral("-journal"), crashed + QStringLiteral("-journal")));
        QVERIFY(query.exec(QStringLiteral("ROLLBACK")));
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("half-save"));
    QVERIFY(test::fileState(crashed) != test::fileState(grid)); // the copy holds new pages

    // The menu's Open checks the file read-only first: it takes the grid, with the last whole save.
    const Status opened = gridfile::check(crashed);
    QVERIFY2(opened, qPrintable(opened.message));
    const test::GridContent content = test::readGrid(crashed);
    QCOMPARE(content.integrity, QStringLiteral("ok"));
    QCOMPARE(content.cells, QStringList(schema::CellCount, QStringLiteral("P")));
}

QTEST_GUILESS_MAIN(CrashSaveTests)
#include "CrashSaveTests.moc"
