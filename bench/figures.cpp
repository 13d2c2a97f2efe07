// vorane-figures: the handful of figures the README gives, measured on this machine.
//
// Usage: vorane-figures [data directory]   (default: the built data directory)
//        vorane-figures --startup DIRECTORY   (one start-up to the menu, in a process of its own)
// Runs on the display when DISPLAY (or WAYLAND_DISPLAY) is set, headless (offscreen) when
// not; QT_QPA_PLATFORM, when set, decides. Windows are driven in-process; their one-shot
// timers run on the manual clock, so no figure includes the grid window's deliberate
// 150 ms and 4000 ms waits. Message boxes never block: they are printed on stderr and
// answered "Non".
#include "core/startup/Globals.h"
#include "core/storage/Dictionary.h"
#include "core/storage/DictionaryStore.h"
#include "core/words/OwnWordsStore.h"
#include "core/words/WordListModel.h"
#include "Machine.h"
#include "QuietDialogs.h"
#include "ScaledDictionary.h"
#include "ui/Forms.h"
#include "ui/ImageButton.h"
#include "ui/Messages.h"
#include "ui/Seams.h"
#include "windows/definitions/FrmDef.h"
#include "windows/editor/FrmVorane.h"
#include "windows/startup/FrmMenu.h"
#include "windows/words/DictionaryAccess.h"
#include "windows/words/FrmDic.h"
#include "windows/words/FrmMot.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include <unistd.h>

using namespace vorane;
using Clock = std::chrono::steady_clock;

namespace {

double milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double timed(const std::function<void()> &run)
{
    const auto start = Clock::now();
    run();
    return milliseconds(Clock::now() - start);
}

// Seconds since the process started, from the kernel's start time (10 ms ticks).
double secondsSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat")), uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return -1;
    // Field 22 (start time) counts from the end of the command name, which may hold spaces.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const double ticks = sysconf(_SC_CLK_TCK);
    if (fields.size() < 20 || ticks <= 0)
        return -1;
    const double started = fields[19].toDouble() / ticks;
    return uptime.readAll().split(' ').value(0).toDouble() - started;
}

// A field of /proc/self/status in kilobytes ("VmRSS", "VmHWM").
long statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

void processEvents()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}


// Notes when a widget has had its first paint event.
class PaintWatch : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

// From QApplication's creation to the menu shown and painted, in milliseconds. As the
// program starts, the dictionary is asked for in the background once the menu is shown,
// before its first paint.
double showMenu(Clock::time_point applicationCreated)
{
    frmMenu *menu = ui::load<frmMenu>();
    PaintWatch watch;
    menu->installEventFilter(&watch);
    ui::show<frmMenu>();
    startDictionaryLoad();
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!watch.painted && Clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const double elapsed = milliseconds(Clock::now() - applicationCreated);
    menu->removeEventFilter(&watch);
    if (!watch.painted)
        std::fprintf(stderr, "the menu was never painted\n");
    return elapsed;
}

// Gives a grid file the largest size, so that the window shows all 700 cells.
bool setLargestSize(const QString &path)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("figures"));
        db.setDatabaseName(path);
        if (db.open())
            ok = QSqlQuery(db).exec(QStringLiteral("UPDATE Parametres SET \"N ligne\" = '28', \"N colonne\" = '25'"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("figures"));
    return ok;
}

void closeGridWindow()
{
    if (frmVorane *grid = ui::loaded<frmVorane>())
        grid->discard();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct LoadTimes {
    double loadStep = 0, cellLoad = 0;
};

// Fresh grid windows on the file: the load step (constructor) and the cell load step.
LoadTimes gridLoadTimes(int runs)
{
    std::vector<double> load, cells;
    for (int i = 0; i < runs; ++i) {
        closeGridWindow();
        frmVorane *grid = nullptr;
        load.push_back(timed([&] { grid = ui::load<frmVorane>(); }));
        grid->Timer2->setInterval(0);
        cells.push_back(timed([&] { grid->cellLoadStep(); }));
        grid->Timer1->setInterval(0);
    }
    closeGridWindow();
    return {median(load), median(cells)};
}

// WriteCells of the 700 cells, one letter changed before each run.
double saveTime(frmVorane *grid, int runs)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        grid->grid().setText(1, QString(QChar(u'A' + i % 26)));
        Status written;
        times.push_back(timed([&] { written = grid->WriteCells(); }));
        if (!written)
            std::fprintf(stderr, "save failed: %s\n", qPrintable(written.message));
    }
    return median(times);
}

// A marked run of 3 cells holding one letter taken from a real 3-letter word: from the
// press on its last cell to the filled result list.
double gridSearchTime(frmVorane *grid, int runs, double *hits)
{
    std::mt19937 random(3);
    const WordColumn &column = grid->dictionary()->column(3);
    std::vector<double> times, found;
    for (int i = 0; i < runs; ++i) {
        const int row = std::uniform_int_distribution<int>(1, 28)(random);
        const int first = cellindex::of(row, std::uniform_int_distribution<int>(1, 23)(random));
        const int at = std::uniform_int_distribution<int>(0, 2)(random);
        const QString word = column.word(std::uniform_int_distribution<int>(0, column.size() - 1)(random));
        for (int k = 0; k < 3; ++k)
            grid->grid().setText(first + k, k == at ? QString(word[k].toUpper()) : QString());
        grid->pickTool(3);
        grid->pressCell(first);
        for (int k = 0; k < 3; ++k)
            grid->grid().mark(first + k);
        times.push_back(timed([&] {
            grid->pressCell(first + 2);
            processEvents();
        }));
        found.push_back(grid->resultList()->rowCount());
    }
    *hits = median(found);
    return median(times);
}

// "RECHERCHE" with every position of length 10 open, to the filled List1.
double wordSearchTime(frmMot *window, int runs, int *hits)
{
    window->Combo1->setCurrentIndex(window->Combo1->findText(QStringLiteral("10")));
    window->lengthChosen();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        window->cmdRecherche->setEnabled(true);
        times.push_back(timed([&] {
            window->cmdRecherche->click();
            processEvents();
        }));
    }
    *hits = window->ResultList->rowCount();
    return median(times);
}

void row(const char *figure, const QString &value, const char *measures)
{
    std::printf("%-34s %14s  %s\n", figure, qPrintable(value), measures);
}

QString ms(double value)
{
    return QStringLiteral("%1 ms").arg(value, 0, 'f', value < 10 ? 2 : 1);
}

QString mb(long kb)
{
    return QStringLiteral("%1 MB").arg(kb / 1024.0, 0, 'f', 1);
}

// A data directory like the given one whose dictionary is `dictionary`: links to the files.
bool linkDataDirectory(const QString &from, const QString &to, const QString &dictionary)
{
    for (const QFileInfo &file : QDir(from).entryInfoList(QDir::Files)) {
        const QString target = file.fileName() == QLatin1String(Dictionary::FileName) ? dictionary : file.absoluteFilePath();
        if (!QFile::link(target, QDir(to).filePath(file.fileName())))
            return false;
    }
    return true;
}

// One launch of `vorane-figures --startup DIR`: its start-up to the menu painted, in ms.
double launchToMenu(const QString &dataDirectory)
{
    QProcess launch;
    launch.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--startup"), dataDirectory});
    if (!launch.waitForFinished(60000) || launch.exitCode() != 0)
        return -1;
    return launch.readAllStandardOutput().trimmed().toDouble();
}

struct Launches {
    double median = 0, worst = 0;
    QString all;
};

// Start-up to the menu in fresh processes, with the built dictionary and with one 20 times
// larger, launched in turn.
std::pair<Launches, Launches> startupLaunches(const QString &dataDirectory, const Dictionary &dictionary, QTemporaryDir &dir)
{
    QString problem;
    const QString scaled = bench::scaledDictionary(dictionary, 20, &problem);
    const QString scaledData = dir.filePath(QStringLiteral("x20"));
    if (scaled.isEmpty() || !QDir().mkpath(scaledData) || !linkDataDirectory(dataDirectory, scaledData, scaled)) {
        std::fprintf(stderr, "no dictionary 20 times larger: %s\n", qPrintable(problem));
        return {};
    }
    constexpr int Runs = 6;
    std::vector<double> normal, large;
    for (int i = 0; i < Runs; ++i) {
        normal.push_back(launchToMenu(dataDirectory));
        large.push_back(launchToMenu(scaledData));
    }
    const auto summary = [](const std::vector<double> &times) {
        Launches l{median(times), *std::max_element(times.begin(), times.end()), {}};
        for (double t : times)
            l.all += QStringLiteral("%1%2").arg(l.all.isEmpty() ? QString() : QStringLiteral(" "), QString::number(t, 'f', 0));
        return l;
    };
    return {summary(normal), summary(large)};
}

} // namespace

int main(int argc, char **argv)
{
    const double beforeMain = secondsSinceProcessStart();
    // Under a display when there is one, headless otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(bench::quietPlatform);
    const double loadBefore = bench::loadAverage();
    const auto applicationCreated = Clock::now();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorane"));
    QApplication::setQuitOnLastWindowClosed(false);
    bench::QuietDialogs dialogs;
    ui::setDialogs(&dialogs);

    const QStringList args = QCoreApplication::arguments();
    const bool startupOnly = args.size() == 3 && args[1] == QLatin1String("--startup");
    const QString given = startupOnly ? args[2] : args.size() > 1 ? args[1] : QStringLiteral(VORANE_BUILT_DATA_DIR);
    const QString dataDirectory = QFileInfo(given).absoluteFilePath();
    // The program takes its data directory from the working directory at start-up.
    QDir::setCurrent(dataDirectory);

    const double startup = showMenu(applicationCreated);
    if (startupOnly) {
        std::printf("%.1f\n", startup);
        DictionaryStore::instance().wait();
        return 0;
    }
    const double sinceProcessStart = secondsSinceProcessStart();
    const long menuRss = statusKb("VmRSS");
    // As the program does, the dictionary is read in the background once the menu is up;
    // the figures below are taken with it loaded.
    startDictionaryLoad();
    DictionaryStore::instance().wait();
    // The author's words join it on the worker thread before a window takes it.
    OwnWordsStore::instance().prepare(DictionaryStore::instance().dictionary());
    for (const auto until = Clock::now() + std::chrono::seconds(10);
         !OwnWordsStore::instance().readyFor(DictionaryStore::instance().dictionary()) && Clock::now() < until;)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    // Every window open: the grid window on a copy of the template, laid out through its
    // timers on the manual clock, then the definitions, word-search and dictionary windows.
    QTemporaryDir dir;
    const QString gridPath = dir.filePath(QStringLiteral("figures.mdb"));
    if (!QFile::copy(QDir(dataDirectory).filePath(QStringLiteral("fichmod.mod")), gridPath) || !setLargestSize(gridPath)) {
        std::fprintf(stderr, "cannot make a grid from %s/fichmod.mod\n", qPrintable(dataDirectory));
        return 1;
    }
    globals().GridFilePath = gridPath;
    ui::OneShot::useManualClock(true);
    frmVorane *grid = ui::load<frmVorane>();
    ui::OneShot::advance(4000);
    if (!grid->bindStatus() || !grid->dictionary() || !grid->isVisible()) {
        std::fprintf(stderr, "the grid window could not open %s with the dictionary of %s\n", qPrintable(gridPath), qPrintable(dataDirectory));
        return 1;
    }
    frmDef::showFor(gridPath);
    ui::OneShot::advance(200);
    frmMot *mot = ui::show<frmMot>();
    frmDic *dic = ui::show<frmDic>();
    dic->chooseLength(10);
    processEvents();
    const long openRss = statusKb("VmRSS");
    const long openPeak = statusKb("VmHWM");

    constexpr int Runs = 21, SaveRuns = 20, LoadRuns = 11;
    const double save = saveTime(grid, SaveRuns);
    double gridHits = 0;
    const double gridSearch = gridSearchTime(grid, Runs, &gridHits);
    int motHits = 0;
    const double wordSearch = wordSearchTime(mot, Runs, &motHits);
    const LoadTimes loads = gridLoadTimes(LoadRuns);

    Status status;
    std::vector<double> dictionaryLoads;
    for (int i = 0; i < 3; ++i)
        dictionaryLoads.push_back(timed([&] { Dictionary::load(QDir(dataDirectory).filePath(QLatin1String(Dictionary::FileName)), &status); }));
    const double dictionaryLoad = median(dictionaryLoads);
    const auto dictionary = Dictionary::open(QDir(dataDirectory).filePath(QLatin1String(Dictionary::FileName)), &status);
    const auto [launches, largeLaunches] = dictionary ? startupLaunches(dataDirectory, *dictionary, dir) : std::pair<Launches, Launches>{};
    std::printf("Vorane figures. Data: %s (%d words); platform: %s; grid file on %s (%s).\n",
                qPrintable(dataDirectory), dictionary ? dictionary->wordCount() : 0, qPrintable(QGuiApplication::platformName()),
                qPrintable(QStorageInfo(dir.path()).rootPath()), QStorageInfo(dir.path()).fileSystemType().constData());
    bench::printMachine(qPrintable(QStringLiteral("after the run (%1 before it)").arg(loadBefore, 0, 'f', 2)));
    std::printf("\n%-34s %14s  %s\n", "figure", "value", "what it measures");
    row("start-up to the menu", ms(startup), "QApplication created -> frmMenu shown and first painted");
    row("  from process start", ms(sinceProcessStart * 1000), "kernel start time -> menu painted (10 ms ticks)");
    row("  of which before main()", ms(beforeMain * 1000), "loading the program and its libraries (10 ms ticks)");
    row("start-up, 6 launches", QStringLiteral("%1 / %2").arg(ms(launches.median), ms(launches.worst)),
        qPrintable(QStringLiteral("median / worst, each a process of its own (%1 ms)").arg(launches.all)));
    row("  dictionary 20 times larger", QStringLiteral("%1 / %2").arg(ms(largeLaunches.median), ms(largeLaunches.worst)),
        qPrintable(QStringLiteral("the same, launched in turn with them (%1 ms)").arg(largeLaunches.all)));
    row("memory, menu only", mb(menuRss), "VmRSS with the menu shown");
    row("memory, every window open", mb(openRss), "VmRSS: menu, 28x25 grid window, frmDef, frmMot, frmDic at length 10");
    row("peak memory", mb(openPeak), "VmHWM at that point (dictionary loaded once, shared)");
    row("dictionary load", ms(dictionaryLoad), "Dictionary::load: every column read and indexed (median of 3)");
    row("grid window load step", ms(loads.loadStep), "frmVorane constructor: 700 cells, file bound, dictionary shared (median of 11)");
    row("cell load", ms(loads.cellLoad), "cellLoadStep: 700 Cases records read into the grid (median of 11)");
    row("save", ms(save), "WriteCells: 700 records in one transaction, to the disk (median of 20)");
    row("search from the grid", ms(gridSearch),
        qPrintable(QStringLiteral("press on the last cell of a 3-cell run with one letter -> list filled (median of 21, median %1 words)").arg(gridHits)));
    row("frmMot search, 10 letters", ms(wordSearch),
        qPrintable(QStringLiteral("RECHERCHE with all 10 positions open -> List1 filled (median of 21, %1 words)").arg(motHits)));

    std::fflush(stdout);
    closeGridWindow();
    ui::setDialogs(nullptr);
    for (QWidget *w : QApplication::topLevelWidgets())
        w->close();
    return 0;
}
