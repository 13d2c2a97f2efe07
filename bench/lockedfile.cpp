// vorane-bench-lock: how long the window thread stalls while another program holds the
// grid file (an exclusive lock taken by a process of its own).
//
// Usage: vorane-bench-lock
//        vorane-bench-lock --hold FILE   (the other program: holds FILE locked until stdin closes)
//
// On a grid made from the built template, the Définitions window walks down ten rows,
// typing a definition in each, then "Fermer" is clicked twice (the first close is refused
// for the texts the file refused, the second lets them go); each step is timed on the
// window thread. Then the lock goes, the window opens again and one walk writes what is
// typed. Last, the grid's cells are saved under the lock, three times as the save waited
// before (the busy timeout, then the failure) and three times through the grid window's
// save (given up within a frame), then once more after the lock has gone.
#include "QuietDialogs.h"
#include "core/definitions/DefinitionsModel.h"
#include "core/startup/Globals.h"
#include "core/storage/Connection.h"
#include "core/storage/DataControl.h"
#include "core/storage/GridFile.h"
#include "core/storage/Schema.h"
#include "ui/Forms.h"
#include "ui/ImageButton.h"
#include "ui/Seams.h"
#include "windows/definitions/DefinitionsGrid.h"
#include "windows/definitions/FrmDef.h"
#include "windows/editor/FrmVorane.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace vorane;
using Clock = std::chrono::steady_clock;

namespace {

double milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

template<typename Step>
double timed(Step step)
{
    const auto start = Clock::now();
    step();
    return milliseconds(Clock::now() - start);
}

// The other program: takes the exclusive lock, says so, and keeps it until stdin closes.
int hold(const QString &path)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
    db.setDatabaseName(path);
    if (!db.open() || !QSqlQuery(db).exec(QStringLiteral("BEGIN EXCLUSIVE")))
        return 1;
    std::printf("held\n");
    std::fflush(stdout);
    QFile in;
    in.open(stdin, QIODevice::ReadOnly);
    while (!in.atEnd() && in.waitForReadyRead(-1))
        in.readAll();
    in.readAll();
    QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    return 0;
}

void typeAndLeave(frmDef *w, int row, const QString &text)
{
    DefinitionsGrid *grid = w->DBGrid1;
    QAbstractItemModel *model = grid->model();
    grid->setCurrentIndex(model->index(row, 1));
    model->setData(model->index(row, 1), text);
    grid->setCurrentIndex(model->index(row + 1, 1));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--hold") {
        QCoreApplication app(argc, argv);
        return hold(QString::fromLocal8Bit(argv[2]));
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(bench::quietPlatform);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    bench::QuietDialogs dialogs;
    ui::setDialogs(&dialogs);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("verrou.mdb"));
    if (!QFile::copy(QStringLiteral(VORANE_BUILT_DATA_DIR "/fichmod.mod"), path))
        return 1;
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("size"));
        db.setDatabaseName(path);
        db.open();
        QSqlQuery(db).exec(QStringLiteral("UPDATE Parametres SET \"N ligne\" = '12', \"N colonne\" = '10'"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("size"));
    globals().GridFilePath = path;

    frmDef *w = frmDef::showFor(path);
    QTest::qWait(300); // the first trim

    QProcess other;
    other.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold"), path});
    if (!other.waitForReadyRead(5000) || !other.readAll().startsWith("held")) {
        std::fprintf(stderr, "the other program could not lock the file\n");
        return 1;
    }

    std::printf("vorane-bench-lock: another process holds %s (BEGIN EXCLUSIVE)\n\n", qPrintable(path));
    std::printf("| step on the window thread | time |\n|---|---|\n");
    std::vector<double> rows;
    for (int row = 0; row < 10; ++row)
        rows.push_back(timed([&] { typeAndLeave(w, row, QStringLiteral("Définition %1").arg(row + 1)); }));
    for (int row = 0; row < 10; ++row)
        std::printf("| row %d typed, change of row | %.1f ms |\n", row + 1, rows[row]);
    std::printf("| worst change of row | %.1f ms |\n", *std::max_element(rows.begin(), rows.end()));
    const double firstClose = timed([&] { w->cmdFermer->click(); });
    std::printf("| \"Fermer\" (refused: texts kept) | %.1f ms |\n", firstClose);
    std::printf("| texts kept | %lld |\n", static_cast<long long>(w->horizontalModel()->unwrittenLabels().size()));

    // The lock goes: the next change of row writes everything.
    other.closeWriteChannel();
    other.waitForFinished(5000);
    const double written = timed([&] { w->DBGrid1->setCurrentIndex(w->DBGrid1->model()->index(3, 1)); });
    std::printf("| change of row once the lock is gone (writes the texts) | %.1f ms |\n", written);
    std::printf("| texts still kept | %lld |\n", static_cast<long long>(w->horizontalModel()->unwrittenLabels().size()));
    w->cmdFermer->click();

    // The grid's save under the lock, three times each way, a second apart (a wait that ran
    // out makes the statements of the next second fail at once). Before: the save as it
    // was, waiting the busy timeout. After: the grid window's save, which gives up within
    // a frame, says so, and keeps the cells for the next try.
    globals().firstLoad(QStringLiteral(VORANE_BUILT_DATA_DIR));
    ui::OneShot::useManualClock(true);
    frmVorane *grid = ui::load<frmVorane>();
    ui::OneShot::advance(4000);
    DataControl cases(schema::Cases);
    cases.setDatabaseName(path);
    if (!grid->bindStatus() || !cases.open())
        return 1;
    other.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold"), path});
    if (!other.waitForReadyRead(5000))
        return 1;
    other.readAll();
    QStringList records;
    for (int k = 0; k < 700; ++k)
        records << QString();
    Status saved = Status::success();
    for (int run = 1; run <= 3; ++run) {
        QTest::qWait(Connection::LockRunOutMemoryMs + 100);
        const double before = timed([&] { saved = gridfile::writeCellRecords(cases, records); });
        std::printf("| grid save under the lock, before: busy timeout %d ms (run %d: %s) | %.0f ms |\n", Connection::BusyTimeoutMs, run,
                    qPrintable(saved.message), before);
    }
    grid->grid().setText(1, QStringLiteral("A"));
    for (int run = 1; run <= 3; ++run) {
        QTest::qWait(Connection::LockRunOutMemoryMs + 100);
        const double after = timed([&] { grid->Image9->click(); });
        std::printf("| grid save under the lock, after: the grid window's save (run %d, grid still modified: %s) | %.1f ms |\n", run,
                    grid->Modified() == 1 ? "yes" : "no", after);
    }
    other.closeWriteChannel();
    other.waitForFinished(5000);
    const double again = timed([&] { grid->Image9->click(); });
    std::printf("| grid save once the lock is gone (grid still modified: %s) | %.1f ms |\n", grid->Modified() == 1 ? "yes" : "no", again);
    grid->discard();
    ui::unload<frmDef>();
    return 0;
}
