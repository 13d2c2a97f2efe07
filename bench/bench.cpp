// vorane-bench: the dictionary load, its memory, the pattern search and the word windows.
//
// Usage: vorane-bench [dictionary]          (default: the built data directory's crucidic.don)
//        vorane-bench --scale DICTIONARY    (one scale run, in a process of its own)
//
// The search is timed on a fixed pattern set per column: every position with each of the
// column's three commonest letters (1 fixed letter), every pair of positions with every
// pair of those letters (2), and seeded triples of positions with them (3), then 101
// seeded patterns with letters taken from real words. Three ways run side by side on
// each pattern, in the same run: the fast search (PatternMatch, asked through the
// dictionary's WordSource as the windows ask it), the fair baseline (a
// plain -O2 loop over the words' bytes with the same folding rule, plainScan), and the
// reference (for one letter, a copy of the letter's prebuilt list of numbers; for more,
// the AND of a prebuilt bitset per position and letter; the pattern read into its
// letters before the clock starts, so only the answer is timed). A call takes well under
// a microsecond, a few clock ticks: each pattern is timed in batches of calls that last
// at least 20 us, and its time is a call's share of the median of 5 batches. The table
// gives the median and the worst over the set.
#include "core/startup/Globals.h"
#include "core/storage/Dictionary.h"
#include "core/storage/DictionaryStore.h"
#include "core/words/PatternMatcher.h"
#include "core/words/WordListModel.h"
#include "Machine.h"
#include "QuietDialogs.h"
#include "ScaledDictionary.h"
#include "ui/Forms.h"
#include "ui/ImageButton.h"
#include "ui/Messages.h"
#include "ui/Seams.h"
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
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstdio>
#include <functional>
#include <numeric>
#include <random>
#include <thread>
#include <vector>

using namespace vorane;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int RandomPatterns = 101;
constexpr int BatchesPerPattern = 5;
// A batch lasts at least this long, in microseconds: a few hundred ticks of the clock.
constexpr double BatchMicroseconds = 20;

double microseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

double worst(const std::vector<double> &values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

template <class F>
double timed(F &&run)
{
    const auto start = Clock::now();
    run();
    return microseconds(Clock::now() - start);
}

long statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(static_cast<int>(qstrlen(field)) + 1).trimmed().split(' ').first().toLong();
    return 0;
}

// ---- The reference: prebuilt lists and bitsets of every position and letter ------------

struct Reference {
    int length = 0;
    int words64 = 0;
    std::vector<std::vector<std::uint32_t>> lists; // position * 26 + letter
    std::vector<std::vector<std::uint64_t>> bits;
    std::vector<std::uint32_t> counts;

    explicit Reference(const WordColumn &column)
        : length(column.length), words64((column.searchable() + 63) / 64)
    {
        const size_t postings = static_cast<size_t>(length) * 26;
        lists.resize(postings);
        bits.assign(postings, std::vector<std::uint64_t>(static_cast<size_t>(words64)));
        counts.assign(postings, 0);
        for (int w = 0; w < column.searchable(); ++w) {
            const unsigned char *bytes = column.keys(w);
            for (int k = 0; k < length; ++k) {
                const unsigned letter = static_cast<unsigned>((bytes[k] | 0x20) - 'a');
                if (letter >= 26)
                    continue;
                const size_t p = static_cast<size_t>(k) * 26 + letter;
                lists[p].push_back(static_cast<std::uint32_t>(w));
                bits[p][static_cast<size_t>(w >> 6)] |= std::uint64_t(1) << (w & 63);
                ++counts[p];
            }
        }
    }

    // The pattern's fixed letters as postings (patterns of the set hold letters only).
    struct Postings {
        std::array<size_t, 20> at{};
        size_t count = 0;
    };
    Postings postings(const QString &pattern) const
    {
        Postings found;
        const int n = std::min<int>(length, static_cast<int>(pattern.size()));
        for (int k = 0; k < n; ++k) {
            if (pattern[k] == QLatin1Char('_'))
                continue;
            const char16_t c = pattern[k].toCaseFolded().unicode();
            found.at[found.count++] = static_cast<size_t>(k) * 26 + (c - u'a');
        }
        return found;
    }

    // Answers from the prebuilt sets; the pattern has been read into its postings.
    std::vector<std::uint32_t> search(const Postings &fixed) const
    {
        if (fixed.count == 1)
            return lists[fixed.at[0]];
        std::uint32_t bound = UINT32_MAX;
        for (size_t i = 0; i < fixed.count; ++i)
            bound = std::min(bound, counts[fixed.at[i]]);
        thread_local std::vector<std::uint32_t> scratch;
        if (scratch.size() < bound)
            scratch.resize(bound);
        std::uint32_t *out = scratch.data();
        size_t found = 0;
        const std::uint64_t *a = bits[fixed.at[0]].data(), *b = bits[fixed.at[1]].data();
        const std::uint64_t *c = fixed.count > 2 ? bits[fixed.at[2]].data() : nullptr;
        for (size_t i = 0; i < static_cast<size_t>(words64); ++i) {
            std::uint64_t x = a[i] & b[i];
            if (c)
                x &= c[i];
            while (x) {
                out[found++] = static_cast<std::uint32_t>(i * 64 + static_cast<size_t>(std::countr_zero(x)));
                x &= x - 1;
            }
        }
        return std::vector<std::uint32_t>(out, out + found);
    }
};

// ---- The pattern set -------------------------------------------------------------------

std::array<int, 3> commonestLetters(const WordColumn &column)
{
    std::array<std::pair<long, int>, 26> counts{};
    for (int l = 0; l < 26; ++l)
        counts[l].second = l;
    for (int k = 0; k < column.length; ++k)
        for (int l = 0; l < 26; ++l)
            counts[l].first += column.posting(k, l).count;
    std::sort(counts.begin(), counts.end(), std::greater<>());
    return {counts[0].second, counts[1].second, counts[2].second};
}

QString patternOf(int length, std::initializer_list<std::pair<int, int>> fixed)
{
    QString pattern(length, QLatin1Char('_'));
    for (const auto &[k, letter] : fixed)
        pattern[k] = QChar(u'A' + letter);
    return pattern;
}

// A pattern of the column's length with `fixed` letters taken from one of its words.
QString drawnPattern(const WordColumn &column, int fixed, std::mt19937 &random)
{
    std::uniform_int_distribution<int> pickWord(0, column.searchable() - 1);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QString word = column.word(pickWord(random));
        std::vector<int> letters;
        for (int k = 0; k < std::min<int>(static_cast<int>(word.size()), column.length); ++k) {
            const char16_t c = word[k].toCaseFolded().unicode();
            if (c >= u'a' && c <= u'z')
                letters.push_back(k);
        }
        if (static_cast<int>(letters.size()) < fixed)
            continue;
        std::shuffle(letters.begin(), letters.end(), random);
        QString pattern(column.length, QLatin1Char('_'));
        for (int i = 0; i < fixed; ++i)
            pattern[letters[static_cast<size_t>(i)]] = word[letters[static_cast<size_t>(i)]].toUpper();
        return pattern;
    }
    return QString(column.length, QLatin1Char('_'));
}

std::vector<QString> patternSet(const WordColumn &column, int fixed)
{
    std::vector<QString> set;
    const auto common = commonestLetters(column);
    const int n = column.length;
    std::mt19937 random(1000u * static_cast<unsigned>(n) + static_cast<unsigned>(fixed));
    if (fixed == 1) {
        for (int k = 0; k < n; ++k)
            for (int a : common)
                set.push_back(patternOf(n, {{k, a}}));
    } else if (fixed == 2) {
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                for (int a : common)
                    for (int b : common)
                        set.push_back(patternOf(n, {{i, a}, {j, b}}));
    } else {
        std::uniform_int_distribution<int> pick(0, 2);
        for (int t = 0; t < 200; ++t) {
            std::vector<int> positions(static_cast<size_t>(n));
            std::iota(positions.begin(), positions.end(), 0);
            std::shuffle(positions.begin(), positions.end(), random);
            set.push_back(patternOf(n, {{positions[0], common[pick(random)]}, {positions[1], common[pick(random)]},
                                        {positions[2], common[pick(random)]}}));
        }
    }
    for (int p = 0; p < RandomPatterns; ++p)
        set.push_back(drawnPattern(column, fixed, random));
    return set;
}

// ---- The search table ------------------------------------------------------------------

struct Times {
    std::vector<double> fast, plain, reference;
    std::vector<double> hits;
};

// What a call hands back is counted here, so that no call can be left out as unused.
volatile size_t resultSink = 0;

// A call's time in microseconds: the call repeated in batches of at least
// BatchMicroseconds, a call's share of the median of BatchesPerPattern batches.
template <class Call>
double perCall(Call &&call)
{
    const auto batch = [&](int calls) {
        return timed([&] {
            for (int i = 0; i < calls; ++i)
                resultSink = resultSink + call().size();
        });
    };
    int calls = 1;
    while (calls < (1 << 20) && batch(calls) < BatchMicroseconds)
        calls *= 2;
    std::array<double, BatchesPerPattern> runs{};
    for (double &r : runs)
        r = batch(calls) / calls;
    std::sort(runs.begin(), runs.end());
    return runs[BatchesPerPattern / 2];
}

// The fast search is asked of the dictionary as the windows ask it, through its word source.
bool measure(const WordSource &words, const WordColumn &column, const Reference &reference, const std::vector<QString> &patterns,
             Times &times)
{
    bool same = true;
    for (const QString &pattern : patterns) {
        const WordNumbers a = words.match(pattern, column.length);
        const std::vector<std::uint32_t> b = plainScan(column, pattern, column.length);
        const Reference::Postings fixed = reference.postings(pattern);
        const std::vector<std::uint32_t> c = reference.search(fixed);
        if (!std::ranges::equal(a, b) || b != c) {
            std::printf("MISMATCH length %d pattern %s: %zu / %zu / %zu\n", column.length, qPrintable(pattern), a.size(), b.size(), c.size());
            same = false;
        }
        times.fast.push_back(perCall([&] { return words.match(pattern, column.length); }));
        times.plain.push_back(perCall([&] { return plainScan(column, pattern, column.length); }));
        times.reference.push_back(perCall([&] { return reference.search(fixed); }));
        times.hits.push_back(static_cast<double>(a.size()));
    }
    return same;
}

struct TenLetters {
    double median[4]{}, worst[4]{};
};

bool searchTable(const Dictionary &dictionary, TenLetters *ten)
{
    std::printf("\nPattern search, microseconds a call: median / worst over the pattern set (each pattern timed in\n"
                "batches of at least %.0f us, a call's share of the median of %d batches)\n",
                BatchMicroseconds, BatchesPerPattern);
    std::printf("reference: a copy of the letter's list for 1 fixed letter, the AND of bitsets for 2 and 3,\n"
                "the pattern read before the clock starts\n\n");
    std::printf("| length | words | fixed | patterns | fast search | plain byte loop | reference | fast / reference | plain / fast |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    bool same = true;
    // fast / reference by median: the lowest and highest for each number of fixed letters,
    // over every column and over the columns where a search takes longest (5 to 16 letters).
    struct Range {
        double low = 1e9, high = 0;
        void add(double r) { low = std::min(low, r), high = std::max(high, r); }
    };
    Range all[4], middle[4];
    for (int length = 3; length <= 20; ++length) {
        const WordColumn &column = dictionary.column(length);
        if (column.searchable() == 0)
            continue;
        const Reference reference(column);
        for (int fixed = 1; fixed <= 3; ++fixed) {
            Times t;
            same = measure(dictionary, column, reference, patternSet(column, fixed), t) && same;
            const double fm = median(t.fast), fw = worst(t.fast);
            const double pm = median(t.plain), pw = worst(t.plain);
            const double rm = median(t.reference), rw = worst(t.reference);
            std::printf("| %d | %d | %d | %zu | %.2f / %.2f | %.1f / %.1f | %.2f / %.2f | %.2f / %.2f | %.0fx |\n", length,
                        column.searchable(), fixed, t.fast.size(), fm, fw, pm, pw, rm, rw, rm > 0 ? fm / rm : 0,
                        rw > 0 ? fw / rw : 0, fm > 0 ? pm / fm : 0);
            if (rm > 0) {
                all[fixed].add(fm / rm);
                if (length >= 5 && length <= 16)
                    middle[fixed].add(fm / rm);
            }
            if (length == 10) {
                ten->median[fixed] = fm;
                ten->worst[fixed] = fw;
            }
        }
    }
    std::printf("\nfast / reference by median, lowest to highest:\n");
    for (int fixed = 1; fixed <= 3; ++fixed)
        std::printf("  %d fixed: %.2f to %.2f in the columns of 5 to 16 letters, %.2f to %.2f in every column\n", fixed,
                    middle[fixed].low, middle[fixed].high, all[fixed].low, all[fixed].high);
    return same;
}

// ---- Loading and memory ----------------------------------------------------------------

struct LoadFigures {
    double first = 0, again = 0; // ms
    long rssKb = 0;
    size_t bytes = 0;
    int words = 0;
};

// Loads through the process's store, on its worker thread, as the program does.
LoadFigures firstLoad(const QString &path)
{
    LoadFigures figures;
    const long before = statusKb("VmRSS");
    DictionaryStore &store = DictionaryStore::instance();
    figures.first = timed([&] {
                        store.state(path);
                        store.wait();
                    })
                    / 1000.0;
    if (!store.dictionary()) {
        std::printf("cannot load %s: %s\n", qPrintable(path), qPrintable(store.status().message));
        return figures;
    }
    figures.rssKb = statusKb("VmRSS") - before;
    figures.bytes = store.dictionary()->memoryBytes();
    figures.words = store.dictionary()->wordCount();
    return figures;
}

// Loads again on a thread of its own, the copy dropped each time (median of 5).
double loadAgain(const QString &path)
{
    std::vector<double> again;
    for (int i = 0; i < 5; ++i) {
        again.push_back(timed([&] {
            std::thread worker([&] { Dictionary::load(path, nullptr); });
            worker.join();
        }));
    }
    return median(again) / 1000.0;
}

// ---- The windows -----------------------------------------------------------------------

void processFor(int ms)
{
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// From the click on a menu image to the window shown and painted once.
template <class Window>
double clickToShown(frmMenu *menu, int image)
{
    struct Painted : QObject {
        bool seen = false;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                seen = true;
            return false;
        }
    } painted;
    const auto start = Clock::now();
    menu->Image[image]->click();
    Window *window = ui::loaded<Window>();
    window->installEventFilter(&painted);
    while (!painted.seen && Clock::now() - start < std::chrono::seconds(5))
        QCoreApplication::processEvents();
    window->removeEventFilter(&painted);
    return microseconds(Clock::now() - start) / 1000.0;
}

struct WindowFigures {
    double motFirst = 0, dicFirst = 0, motAgain = 0, dicAgain = 0, readyAfter = 0;
    double motFill = 0, dicFill = 0;
};

WindowFigures windowFigures()
{
    WindowFigures figures;
    frmMenu *menu = ui::show<frmMenu>();
    processFor(50);
    // As the program starts: the menu up, the dictionary read in the background, the
    // keypad window asked for at once.
    const auto start = Clock::now();
    startDictionaryLoad();
    figures.motFirst = clickToShown<frmMot>(menu, 3);
    figures.dicFirst = clickToShown<frmDic>(menu, 4);
    DictionaryStore::instance().wait();
    figures.readyAfter = microseconds(Clock::now() - start) / 1000.0;
    processFor(350);

    std::vector<double> motAgain, dicAgain;
    for (int i = 0; i < 11; ++i) {
        ui::unload<frmMot>();
        ui::unload<frmDic>();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        motAgain.push_back(clickToShown<frmMot>(menu, 3));
        dicAgain.push_back(clickToShown<frmDic>(menu, 4));
    }
    figures.motAgain = median(motAgain);
    figures.dicAgain = median(dicAgain);

    frmMot *mot = ui::loaded<frmMot>();
    mot->Combo1->setCurrentIndex(mot->Combo1->findText(QStringLiteral("10")));
    mot->lengthChosen();
    std::vector<double> motFill, dicFill;
    for (int i = 0; i < 21; ++i) {
        mot->cmdRecherche->setEnabled(true);
        motFill.push_back(timed([&] {
            mot->cmdRecherche->click();
            QCoreApplication::processEvents();
        }));
    }
    frmDic *dic = ui::loaded<frmDic>();
    for (int i = 0; i < 21; ++i) {
        dic->Command[9]->click();
        QCoreApplication::processEvents();
        dicFill.push_back(timed([&] {
            dic->Command[10]->click();
            QCoreApplication::processEvents();
        }));
    }
    figures.motFill = median(motFill) / 1000.0;
    figures.dicFill = median(dicFill) / 1000.0;
    return figures;
}

// ---- The scale runs --------------------------------------------------------------------

// In a process of its own: load through the store, open the word windows, search.
int scaleRun(const QString &path)
{
    LoadFigures load = firstLoad(path);
    if (!load.words)
        return 1;
    globals().DataDirectory = QFileInfo(path).absolutePath();
    frmMot *mot = ui::show<frmMot>();
    frmDic *dic = ui::show<frmDic>();
    dic->chooseLength(10);
    mot->Combo1->setCurrentIndex(mot->Combo1->findText(QStringLiteral("10")));
    mot->lengthChosen();
    mot->cmdRecherche->setEnabled(true);
    mot->cmdRecherche->click();
    QCoreApplication::processEvents();
    const long open = statusKb("VmRSS");
    load.again = loadAgain(path);
    const Dictionary &dictionary = *DictionaryStore::instance().dictionary();
    const WordColumn &column = dictionary.column(10);
    const WordSource &words = dictionary;
    double fm[4]{}, fw[4]{};
    for (int fixed = 1; fixed <= 3; ++fixed) {
        std::vector<double> times;
        for (const QString &pattern : patternSet(column, fixed))
            times.push_back(perCall([&] { return words.match(pattern, 10); }));
        fm[fixed] = median(times);
        fw[fixed] = worst(times);
    }
    std::printf("| %d | %.0f ms | %.0f ms | %.1f B | %.0f MB | %.0f MB | %d | %.2f / %.2f | %.2f / %.2f | %.2f / %.2f |\n",
                load.words, load.first, load.again, double(load.bytes) / load.words, load.rssKb / 1024.0,
                open / 1024.0, column.searchable(), fm[1], fw[1], fm[2], fw[2], fm[3], fw[3]);
    std::fflush(stdout);
    mot->close();
    dic->close();
    return 0;
}

void scaleRuns(const Dictionary &dictionary, const QString &self)
{
    std::printf("\nScale runs: dictionaries made by vorane-mkdata from generated words (each word of the built\n"
                "dictionary and variants of it), each measured in a process of its own\n\n");
    std::printf("| words | load (worker) | load again | memory a word | RSS of the load | RSS, keypad + Dico open | 10-letter words searched | 1 fixed med / worst us | 2 fixed | 3 fixed |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    std::fflush(stdout);
    for (int times : {5, 8, 20}) {
        QString problem;
        const QString file = bench::scaledDictionary(dictionary, times, &problem);
        if (file.isEmpty()) {
            std::printf("could not make the %dx dictionary: %s\n", times, qPrintable(problem));
            continue;
        }
        QProcess run;
        run.setProcessChannelMode(QProcess::ForwardedChannels);
        run.start(self, {QStringLiteral("--scale"), file});
        run.waitForFinished(-1);
    }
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
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--scale"))
        return scaleRun(args[2]);
    if (args.size() == 3 && args[1] == QLatin1String("--windows")) {
        // The program's own start, in a process of its own: nothing loaded yet.
        QDir::setCurrent(QFileInfo(args[2]).absolutePath());
        const WindowFigures windows = windowFigures();
        std::printf("| keypad window, first open from the menu, click to shown | %.1f ms | <= 50 ms |\n", windows.motFirst);
        std::printf("| Dico window, first open from the menu, click to shown | %.1f ms | <= 50 ms |\n", windows.dicFirst);
        std::printf("| dictionary ready in the background, from the program's start | %.0f ms | |\n", windows.readyAfter);
        std::printf("| keypad window, reopened after every word window closed (median of 11) | %.1f ms | <= 30 ms |\n", windows.motAgain);
        std::printf("| Dico window, reopened likewise | %.1f ms | <= 30 ms |\n", windows.dicAgain);
        std::printf("| keypad, all-open 10-letter RECHERCHE to filled list (median of 21) | %.1f ms | |\n", windows.motFill);
        std::printf("| Dico, length 10 to filled list (median of 21) | %.1f ms | |\n", windows.dicFill);
        return 0;
    }

    QString path = QStringLiteral(VORANE_BUILT_DATA_DIR "/") + QLatin1String(Dictionary::FileName);
    for (int i = 1; i < args.size(); ++i)
        if (!args[i].startsWith(QLatin1String("--")))
            path = args[i];
    path = QFileInfo(path).absoluteFilePath();
    std::printf("vorane-bench\n");
    bench::printMachine("before the run");
    std::printf("Dictionary: %s\n", qPrintable(path));
    std::fflush(stdout);

    QProcess windowRun;
    windowRun.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--windows"), path});
    windowRun.waitForFinished(-1);
    const QByteArray windowRows = windowRun.readAllStandardOutput();

    LoadFigures load = firstLoad(path);
    if (!load.words)
        return 1;
    load.again = loadAgain(path);
    const auto dictionary = DictionaryStore::instance().dictionary();

    TenLetters ten;
    const bool same = searchTable(*dictionary, &ten);

    std::printf("\nThe program, offscreen (times in ms)\n\n");
    std::printf("| figure | value | target |\n|---|---:|---:|\n");
    std::printf("%s", windowRows.constData());
    std::printf("| dictionary load on its worker thread, first in the process | %.0f ms | <= 80 ms |\n", load.first);
    std::printf("| dictionary load, again (median of 5) | %.0f ms | |\n", load.again);
    std::printf("| memory a word, lists included (%d words, %.1f MB held) | %.1f B | <= 60 B |\n", load.words,
                double(load.bytes) / (1 << 20), double(load.bytes) / load.words);
    std::printf("| RSS grown by the load | %.1f MB | |\n", load.rssKb / 1024.0);
    std::printf("| 10-letter column, 2 fixed letters, median / worst | %.2f / %.2f us | <= 6 / <= 20 us |\n", ten.median[2], ten.worst[2]);
    std::printf("| 10-letter column, 3 fixed letters, median / worst | %.2f / %.2f us | <= 6 / <= 20 us |\n", ten.median[3], ten.worst[3]);
    std::printf("\nFast search, plain loop and reference gave %s results.\n", same ? "the same" : "DIFFERENT");
    std::fflush(stdout);

    if (!args.contains(QLatin1String("--no-scale")))
        scaleRuns(*dictionary, QCoreApplication::applicationFilePath());
    std::printf("\n");
    bench::printMachine("after the run");
    ui::setDialogs(nullptr);
    return same ? 0 : 1;
}
