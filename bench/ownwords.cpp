// vorane-bench-ownwords: what the author's own words cost: a long list read or imported,
// and one word added or dropped.
//
// Usage: vorane-bench-ownwords [dictionary]   (default: the built data directory's crucidic.don)
//
// Long lists: five seeded lists of 200,000 made-up words in no order (3 to 12 letters,
// one in ten with an accent in an imported list). Each is read as the program's own list
// and joined to the dictionary, then imported into an empty list, both on the worker
// thread while the window thread turns its event loop: the whole time, and the longest
// gap between two turns of a 1 ms timer on the window thread (a stall), against the same
// loop with nothing to wait for. Then the grid
// window opened with the dictionary loading and such a list, against the same with no
// list at all (the grid's own steps have stalls of their own), and the « Mes mots » window
// opened on the list. Medians and worst of the five.
//
// One word: on that dictionary and on one four times its size (made-up words, sorted,
// written once into the bench folder), with the author's lists empty, then holding 5,000
// and 200,000 words: one word added, then dropped, 100 times each, through the store as
// the windows do it (the source made anew and the list written through a temporary file),
// then the source alone, and the first search and whole Dico column of that length after
// the change. Medians and maxima in milliseconds.
#include "Machine.h"
#include "QuietDialogs.h"
#include "core/startup/Globals.h"
#include "core/storage/DataFiles.h"
#include "core/storage/Dictionary.h"
#include "core/storage/Schema.h"
#include "core/words/CombinedSource.h"
#include "core/words/OwnWordsStore.h"
#include "core/storage/DictionaryStore.h"
#include "ui/Forms.h"
#include "windows/editor/FrmVorane.h"
#include "windows/words/FrmMesMots.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QAbstractItemModel>
#include <QListView>
#include <QTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <set>
#include <vector>

using namespace vorane;
using Clock = std::chrono::steady_clock;

namespace {

double milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Spread {
    double median = 0, max = 0;
};

Spread spread(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

QString randomWord(QRandomGenerator &random, int length)
{
    QString word(length, QLatin1Char('A'));
    for (QChar &c : word)
        c = QChar(u'A' + random.bounded(26));
    return word;
}

// Four times the dictionary's words of each length (at most the 200,000 a search reaches).
QString largerDictionary(const Dictionary &dictionary)
{
    const QString path = QDir(QStringLiteral(VORANE_BENCH_DIR)).filePath(QStringLiteral("ownwords-x4.don"));
    if (QFileInfo::exists(path))
        return path;
    QRandomGenerator random(4);
    std::map<int, QStringList> columns;
    for (int length = schema::MinWordLength; length <= schema::MaxWordLength; ++length) {
        QStringList words = dictionary.column(length).words();
        const qsizetype wanted = std::min<qsizetype>(4 * words.size(), schema::MaxScannedRecords);
        std::set<QString> all(words.begin(), words.end());
        while (static_cast<qsizetype>(all.size()) < wanted)
            all.insert(randomWord(random, length));
        columns[length] = QStringList(all.begin(), all.end());
    }
    if (const Status written = datafiles::writeDictionary(path, columns); !written) {
        std::fprintf(stderr, "%s\n", qPrintable(written.message));
        return {};
    }
    return path;
}

constexpr int LongList = 200000;
constexpr int Seeds = 5;

// `count` made-up words in no order, one a line: capitals as the program writes its list,
// or small letters with an accent in one word of ten, as a list to import.
QByteArray madeUpList(quint32 seed, int count, bool toImport)
{
    QRandomGenerator random(seed);
    QString text;
    text.reserve(count * 9);
    for (int i = 0; i < count; ++i) {
        QString word = randomWord(random, 3 + random.bounded(10));
        if (toImport) {
            word = word.toLower();
            if (random.bounded(10) == 0)
                word[random.bounded(word.size())] = QChar(0x00E9); // é
        }
        text += word + QLatin1Char('\n');
    }
    return text.toUtf8();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

struct Waited {
    double total = 0; // ms from the start until `done`
    double stall = 0; // the longest gap between two turns of the window thread's loop, ms
};

// Turns the window thread's event loop, as a window waiting for work does, until `done`.
Waited waitTurning(Clock::time_point start, const std::function<bool()> &done)
{
    Waited waited;
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    Clock::time_point last = Clock::now();
    waited.stall = milliseconds(last - start);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        const Clock::time_point now = Clock::now();
        waited.stall = std::max(waited.stall, milliseconds(now - last));
        last = now;
        if (done())
            loop.quit();
        if (now - start > std::chrono::minutes(2)) {
            std::fprintf(stderr, "still not done after two minutes\n");
            loop.quit();
        }
    });
    tick.start();
    loop.exec();
    waited.total = milliseconds(Clock::now() - start);
    return waited;
}

void printWaits(const char *what, const std::vector<Waited> &runs, const char *note)
{
    std::vector<double> totals, stalls;
    for (const Waited &run : runs) {
        totals.push_back(run.total);
        stalls.push_back(run.stall);
    }
    const Spread t = spread(totals), s = spread(stalls);
    std::printf("| %s | %.0f / %.0f | %.1f / %.1f | %s |\n", what, t.median, t.max, s.median, s.max, note);
}

// The grid window opened on a copy of the template while the dictionary loads, until the
// dictionary is there and joined to the author's words.
Waited openGrid(const QString &dataDirectory, const QString &gridPath, OwnWordsStore &store)
{
    DictionaryStore::instance().wait();
    globals().DataDirectory = dataDirectory;
    globals().GridFilePath = gridPath;
    const Clock::time_point start = Clock::now();
    frmVorane *grid = ui::load<frmVorane>();
    const Waited waited = waitTurning(start, [&] {
        const auto &dictionary = DictionaryStore::instance().dictionary();
        return dictionary && !store.busy() && store.readyFor(dictionary);
    });
    grid->discard();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return waited;
}

void longLists(const QString &dictionaryPath, const std::shared_ptr<const Dictionary> &dictionary)
{
    OwnWordsStore &store = OwnWordsStore::instance();
    std::vector<Waited> idle, load, import, gridWithout, gridWith;
    std::vector<double> window;
    QTemporaryDir data;
    const QString dataDirectory = QFileInfo(dictionaryPath).absolutePath();
    const QString gridPath = data.filePath(QStringLiteral("grille.mdb"));
    QFile::copy(QDir(dataDirectory).filePath(QStringLiteral("fichmod.mod")), gridPath);
    for (quint32 seed = 1; seed <= Seeds; ++seed) {
        QTemporaryDir folder;
        const QString listPath = folder.filePath(QLatin1String(OwnWordsStore::FileName));

        // The window thread with nothing to wait for, as long: what the machine itself gives.
        Clock::time_point start = Clock::now();
        idle.push_back(waitTurning(start, [start] { return Clock::now() - start > std::chrono::seconds(1); }));

        // The program's own list, read and joined to the dictionary.
        writeFile(listPath, madeUpList(seed, LongList, false));
        store.setFolder(folder.path());
        start = Clock::now();
        store.prepare(dictionary);
        load.push_back(waitTurning(start, [&] { return store.readyFor(dictionary); }));

        // The « Mes mots » window on that list.
        start = Clock::now();
        auto *own = ui::show<frmMesMots>();
        window.push_back(milliseconds(Clock::now() - start));
        if (own->lstAjoutes->model()->rowCount() < LongList / 2)
            std::fprintf(stderr, "« Mes mots » lists %d words\n", own->lstAjoutes->model()->rowCount());
        own->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // The grid window opened with it, the dictionary loading: against no list at all.
        QFile::remove(listPath);
        store.setFolder(folder.path());
        DictionaryStore::instance().state(QStringLiteral("/nonexistent")); // the next open loads again
        DictionaryStore::instance().wait();
        gridWithout.push_back(openGrid(dataDirectory, gridPath, store));
        writeFile(listPath, madeUpList(seed, LongList, false));
        store.setFolder(folder.path());
        DictionaryStore::instance().state(QStringLiteral("/nonexistent"));
        DictionaryStore::instance().wait();
        gridWith.push_back(openGrid(dataDirectory, gridPath, store));

        // A list imported into an empty one.
        QFile::remove(listPath);
        store.setFolder(folder.path());
        store.over(dictionary);
        const QString importPath = folder.filePath(QStringLiteral("liste.txt"));
        writeFile(importPath, madeUpList(seed + 100, LongList, true));
        bool done = false;
        start = Clock::now();
        store.startImport(importPath, [&done](const OwnWordsStore::ImportReport &report) {
            done = true;
            if (!report.status || report.added < LongList / 2)
                std::fprintf(stderr, "import: %s\n", qPrintable(report.text()));
        });
        import.push_back(waitTurning(start, [&done] { return done; }));
    }
    store.setFolder(QString());

    std::printf("The author's lists of %d words in no order; median / worst of %d seeded lists\n\n", LongList, Seeds);
    std::printf("| what | whole time, ms | longest window-thread stall, ms | |\n");
    std::printf("|---|---:|---:|---|\n");
    printWaits("nothing to wait for, 1 s", idle, "the loop alone: the machine's own stalls");
    printWaits("list read and joined to the dictionary", load, "worker thread");
    printWaits("list imported into an empty one", import, "worker thread: read, folded, merged, written, joined");
    printWaits("grid window opened, no list", gridWithout, "the dictionary loading: the baseline");
    printWaits("grid window opened, the list", gridWith, "the same with the list");
    const Spread w = spread(window);
    std::printf("| « Mes mots » window opened on the list | %.0f / %.0f | %.0f / %.0f | the window thread: the whole list shown |\n\n",
                w.median, w.max, w.median, w.max);
}

void measure(const char *name, const std::shared_ptr<const Dictionary> &dictionary, int alreadyThere)
{
    QTemporaryDir folder;
    OwnWordsStore &store = OwnWordsStore::instance();
    store.setFolder(folder.path());
    QRandomGenerator random(7);
    // The lists as an author who imported a long list of names has them.
    if (alreadyThere > 0) {
        QString list;
        for (int i = 0; i < alreadyThere; ++i)
            list += randomWord(random, 4 + random.bounded(9)) + QLatin1Char('\n');
        QFile file(folder.filePath(QStringLiteral("liste.txt")));
        file.open(QIODevice::WriteOnly);
        file.write(list.toUtf8());
        file.close();
        store.over(dictionary);
        store.importFile(file.fileName());
    }
    store.over(dictionary);

    constexpr int Rounds = 100;
    const int length = 8;
    const WordColumn &column = dictionary->column(length);
    std::vector<double> add, drop, addSource, dropSource, search, listing;
    for (int round = 0; round < Rounds; ++round) {
        const QString added = randomWord(random, length);
        const QString dropped = column.word(random.bounded(column.size())).toUpper();

        auto start = Clock::now();
        store.add(added);
        add.push_back(milliseconds(Clock::now() - start));
        start = Clock::now();
        store.remove(dropped);
        drop.push_back(milliseconds(Clock::now() - start));

        const auto source = std::static_pointer_cast<const CombinedSource>(store.over(dictionary));
        start = Clock::now();
        const auto withWord = source->withAdded(randomWord(random, length), true);
        addSource.push_back(milliseconds(Clock::now() - start));
        start = Clock::now();
        const auto withoutWord = withWord->withRemoved(column.word(random.bounded(column.size())).toUpper(), true);
        dropSource.push_back(milliseconds(Clock::now() - start));

        // What a window asks next: a search of that length, and the Dico window's column.
        start = Clock::now();
        const WordNumbers found = withoutWord->match(added.left(1) + QString(length - 1, QLatin1Char('_')), length);
        search.push_back(milliseconds(Clock::now() - start));
        start = Clock::now();
        const int count = withoutWord->count(length);
        QStringList rows;
        for (int i = 0; i < 40; ++i) // the rows a list shows, at its middle
            rows << withoutWord->word(length, static_cast<std::uint32_t>(count / 2 + i));
        listing.push_back(milliseconds(Clock::now() - start));
        if (found.empty() || rows.isEmpty())
            std::fprintf(stderr, "nothing found\n");
    }
    const Spread a = spread(add), d = spread(drop), as = spread(addSource), ds = spread(dropSource), s = spread(search),
                 l = spread(listing);
    std::printf("| %s | %d | %d | %.2f / %.2f | %.2f / %.2f | %.3f / %.3f | %.3f / %.3f | %.2f / %.2f | %.3f / %.3f |\n", name,
                dictionary->wordCount(), alreadyThere, a.median, a.max, d.median, d.max, as.median, as.max, ds.median, ds.max,
                s.median, s.max, l.median, l.max);
    store.setFolder(QString());
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(bench::quietPlatform);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    bench::QuietDialogs dialogs;
    ui::setDialogs(&dialogs);
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : QDir(QStringLiteral(VORANE_BUILT_DATA_DIR)).filePath(QStringLiteral("crucidic.don"));
    Status status;
    const auto dictionary = Dictionary::load(path, &status);
    if (!dictionary) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(QFileInfo(path).fileName()), qPrintable(status.message));
        return 1;
    }
    const QString largerPath = largerDictionary(*dictionary);
    const auto larger = largerPath.isEmpty() ? nullptr : Dictionary::load(largerPath, &status);

    bench::printMachine("before the run");
    longLists(path, dictionary);

    std::printf("One word added to / dropped from the author's words, length 8; median / max of 100, in ms\n\n");
    std::printf("| dictionary | words | own words before | add (store, file written) | drop (store, file written) "
                "| add (source alone) | drop (source alone) | next search | 40 rows of the Dico list |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (int already : {0, 5000, LongList}) {
        measure("built", dictionary, already);
        if (larger)
            measure("four times", larger, already);
    }
    std::printf("\n");
    bench::printMachine("after the run");
    return 0;
}
