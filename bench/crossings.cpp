// vorane-bench-crossings: how long the grid's own checks take.
//
// Usage: vorane-bench-crossings [dictionary]   (default: the built data directory's crucidic.don)
//
// 1. The dead ends of a search's list. For each run length, the pattern with one fixed
//    letter that lists the most words is put across row 8 of a 15-row grid; every column
//    of the run is crossed by a down run of 9 cells (rows 4 to 12) holding a letter of its
//    own. Then, on a 25 x 28 grid, the whole column of that length is listed for a run
//    across row 8 whose every column is crossed by an empty down run of 20 cells, the
//    longest a word may be: the longest lists and the costliest crossing runs. Each list
//    is checked whole, as the window does when a crossing letter changes: with the letter
//    masks (26 questions a crossing run, then a bit test a word) and, as the fair baseline,
//    the check before them (each crossing pattern asked once and kept, a word building
//    its patterns). Median and worst of 7 fresh checks each.
// 2. The check of the grid's runs as the author types, on 25 x 28 grids: 8 seeded grids
//    (black squares, words from the dictionary across), 300 seeded keystrokes each (a
//    letter or an erasure in an open cell). Each keystroke's time is what the window spends
//    on the check: reading the cells into a board and asking again the runs the cell
//    touched. The baseline checks the whole grid afresh at every keystroke.
#include "Machine.h"
#include "core/editor/Runs.h"
#include "core/storage/Dictionary.h"
#include "core/words/Crossings.h"
#include "core/words/GridCheck.h"
#include "core/words/PatternMatcher.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QRandomGenerator>

#include <time.h>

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

// The thread's own CPU time in microseconds: what a keystroke costs without the time the
// system gave other processes meanwhile.
double cpuMicroseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double percentile99(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[(v.size() * 99) / 100];
}

double worst(const std::vector<double> &v)
{
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

struct Case {
    QString pattern;
    runs::Board board;
    std::vector<int> cells;
    QStringList words;
};

// The across run of `length` cells with the one letter that lists the most words.
Case largestList(const Dictionary &dictionary, int length)
{
    const WordColumn &column = dictionary.column(length);
    int bestPosition = 0, bestLetter = 0;
    size_t best = 0;
    for (int k = 0; k < length && !column.empty(); ++k)
        for (int letter = 0; letter < WordColumn::LetterCount; ++letter)
            if (column.posting(k, letter).count > best) {
                best = column.posting(k, letter).count;
                bestPosition = k;
                bestLetter = letter;
            }
    Case c;
    c.pattern = QString(length, QLatin1Char('_'));
    c.pattern[bestPosition] = QChar(u'A' + bestLetter);
    c.board.rows = 15;
    c.board.columns = std::max(length + 1, 7);
    const QString ownLetters = QStringLiteral("ESARTINULO");
    for (int col = 1; col <= c.board.columns; ++col) {
        c.board.black[cellindex::of(3, col) - 1] = true;
        c.board.black[cellindex::of(13, col) - 1] = true;
        if (col > length) {
            c.board.black[cellindex::of(8, col) - 1] = true;
            continue;
        }
        // Each crossing run holds one letter of its own, above or below the run.
        c.board.text[cellindex::of(col % 2 ? 5 : 11, col) - 1] = ownLetters[col % ownLetters.size()];
        c.cells.push_back(cellindex::of(8, col));
    }
    c.board.text[c.cells[static_cast<size_t>(bestPosition)] - 1] = c.pattern[bestPosition];
    c.words = dictionary.words(length, dictionary.match(c.pattern, length));
    return c;
}

// Every word of the length listed for a run across row 8 of an empty 25 x 28 grid, each of
// its columns a down run of 20 empty cells (rows 1 to 20).
Case wholeColumn(const Dictionary &dictionary, int length)
{
    Case c;
    c.pattern = QString(length, QLatin1Char('_'));
    c.board.rows = cellindex::Rows;
    c.board.columns = cellindex::Columns;
    for (int col = 1; col <= cellindex::Columns; ++col)
        c.board.black[cellindex::of(21, col) - 1] = true;
    if (length < cellindex::Columns)
        c.board.black[cellindex::of(8, length + 1) - 1] = true;
    for (int col = 1; col <= length; ++col)
        c.cells.push_back(cellindex::of(8, col));
    c.words = dictionary.words(length, dictionary.match(c.pattern, length));
    return c;
}

struct Figures {
    int questions = 0;
    int deadEnds = 0;
    std::vector<double> ms;
};

// The whole list checked at once, from a fresh check each time.
Figures checkWhole(const Case &c, const crossings::AnyFits &fits, bool masks)
{
    Figures f;
    for (int round = 0; round < 7; ++round) {
        int questions = 0;
        const auto start = Clock::now();
        crossings::CrossingCheck check(c.board, c.cells, [&](const QString &pattern, int length) {
            ++questions;
            return fits(pattern, length);
        });
        check.setLetterMasks(masks);
        const QHash<int, QString> found = crossings::deadEnds(check, c.words);
        f.ms.push_back(milliseconds(Clock::now() - start));
        f.questions = questions;
        f.deadEnds = static_cast<int>(found.size());
    }
    return f;
}

double throughSlices(const Case &c, const crossings::AnyFits &fits)
{
    crossings::CrossingMarker marker;
    QEventLoop loop;
    QObject::connect(&marker, &crossings::CrossingMarker::finished, &loop, &QEventLoop::quit);
    const auto start = Clock::now();
    marker.start(crossings::CrossingCheck(c.board, c.cells, fits), c.words);
    loop.exec();
    return milliseconds(Clock::now() - start);
}

void listTable(const char *title, const Dictionary &dictionary, const crossings::AnyFits &fits,
               Case (*make)(const Dictionary &, int), const std::vector<int> &lengths)
{
    std::printf("%s\n\n", title);
    std::printf("| length | pattern | words | crossing runs | dead ends | questions: masks / before | masks: median | masks: worst | before: median | before: worst | through the slices |\n");
    std::printf("|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    double worstMasks = 0;
    for (int length : lengths) {
        const Case c = make(dictionary, length);
        const Figures masks = checkWhole(c, fits, true);
        const Figures before = checkWhole(c, fits, false);
        const double sliced = throughSlices(c, fits);
        const auto crossingRuns = crossings::CrossingCheck(c.board, c.cells, fits).crossingRuns().size();
        worstMasks = std::max(worstMasks, worst(masks.ms));
        std::printf("| %d | %s | %lld | %zu | %d | %d / %d | %.2f | %.2f | %.2f | %.2f | %.1f |\n", length, qPrintable(c.pattern),
                    static_cast<long long>(c.words.size()), crossingRuns, masks.deadEnds, masks.questions, before.questions,
                    median(masks.ms), worst(masks.ms), median(before.ms), worst(before.ms), sliced);
    }
    std::printf("\nTarget: a whole list within one frame (16.7 ms): %s (worst %.2f ms)\n\n", worstMasks <= 16.7 ? "met" : "NOT met",
                worstMasks);
}

// A 25 x 28 grid: about one black square in seven, and every third across run of 3 to 20
// cells holding a word of the dictionary.
runs::Board seededGrid(const Dictionary &dictionary, QRandomGenerator &random)
{
    runs::Board board;
    board.rows = cellindex::Rows;
    board.columns = cellindex::Columns;
    for (int i = 0; i < cellindex::Count; ++i)
        board.black[i] = random.bounded(7) == 0;
    int k = 0;
    for (const runs::Run &run : runs::gridRuns(board)) {
        if (run.direction != runs::Direction::Across || run.length() < 3 || run.length() > 20 || k++ % 3 != 0)
            continue;
        const int count = dictionary.count(run.length());
        if (count == 0)
            continue;
        const QString word = dictionary.word(run.length(), random.bounded(count)).toUpper();
        for (int j = 0; j < run.length() && j < word.size(); ++j)
            board.text[run.cells[j] - 1] = QString(word[j]);
    }
    return board;
}

void keystrokeTable(const Dictionary &dictionary, const crossings::AnyFits &fits)
{
    QRandomGenerator random(20261214);
    std::vector<double> incremental, incrementalCpu, afresh, loaded, reading;
    int questions = 0, strokes = 0, faults = 0;
    for (int grid = 0; grid < 8; ++grid) {
        runs::Board board = seededGrid(dictionary, random);
        gridcheck::LiveCheck check(fits);
        auto start = Clock::now();
        check.reset(board);
        loaded.push_back(milliseconds(Clock::now() - start) * 1000);
        std::vector<int> open;
        for (int i = 1; i <= cellindex::Count; ++i)
            if (board.open(i))
                open.push_back(i);
        // The grid as the window holds it.
        QStringList records;
        for (int i = 0; i < cellindex::Count; ++i)
            records << (board.black[i] ? QStringLiteral("1") : board.text[i]);
        GridModel model;
        model.loadRecords(records);
        for (int stroke = 0; stroke < 300; ++stroke) {
            const int cell = open[random.bounded(static_cast<int>(open.size()))];
            const int letter = random.bounded(30);
            board.text[cell - 1] = letter < 26 ? QString(QChar(u'A' + letter)) : QString();
            model.setText(cell, board.text[cell - 1]);
            // What the window does: the cells read into a board, the touched runs asked again.
            start = Clock::now();
            const double cpu = cpuMicroseconds();
            check.update(runs::Board::of(model, cellindex::Rows, cellindex::Columns), {cell});
            incrementalCpu.push_back(cpuMicroseconds() - cpu);
            incremental.push_back(milliseconds(Clock::now() - start) * 1000);
            ++strokes;
            if (stroke % 10 == 0) {
                start = Clock::now();
                const runs::Board read = runs::Board::of(model, cellindex::Rows, cellindex::Columns);
                reading.push_back(milliseconds(Clock::now() - start) * 1000);
                gridcheck::LiveCheck fresh(fits);
                start = Clock::now();
                fresh.reset(runs::Board::of(model, cellindex::Rows, cellindex::Columns));
                afresh.push_back(milliseconds(Clock::now() - start) * 1000);
            }
        }
        questions += check.questions();
        faults += static_cast<int>(check.faults().size());
    }
    std::printf("The runs checked as the author types, on 25 x 28 grids (8 seeded grids, %d keystrokes), times in us\n\n", strokes);
    std::printf("| check | questions | median | 99th percentile | worst |\n|---|---:|---:|---:|---:|\n");
    std::printf("| a keystroke: the runs it touches | %.1f a keystroke | %.1f | %.1f | %.1f |\n", double(questions) / strokes,
                median(incremental), percentile99(incremental), worst(incremental));
    std::printf("| the same, in the thread's CPU time | | %.1f | %.1f | %.1f |\n", median(incrementalCpu), percentile99(incrementalCpu),
                worst(incrementalCpu));
    std::printf("| baseline: the whole grid afresh | every run | %.1f | %.1f | %.1f |\n", median(afresh), percentile99(afresh), worst(afresh));
    std::printf("| the grid loaded: every run, no answer kept | every run | %.1f | %.1f | %.1f |\n", median(loaded), percentile99(loaded),
                worst(loaded));
    std::printf("| of which, in each: reading the cells into a board | none | %.1f | %.1f | %.1f |\n", median(reading),
                percentile99(reading), worst(reading));
    std::printf("\n(%d runs at fault on the 8 grids at the end.)\n", faults);
    std::printf("Target: a keystroke's check at most 1 ms of CPU time: %s (median %.1f us, 99th percentile %.1f us, worst %.1f us)\n",
                worst(incrementalCpu) <= 1000 ? "met" : "NOT met", median(incrementalCpu), percentile99(incrementalCpu),
                worst(incrementalCpu));
    std::printf("By the clock, which also counts the time other processes hold the core (see the load average): median %.1f us, "
                "99th percentile %.1f us, worst %.1f us\n",
                median(incremental), percentile99(incremental), worst(incremental));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : QStringLiteral(VORANE_BUILT_DATA_DIR "/") + QLatin1String(Dictionary::FileName);
    Status status;
    const auto dictionary = Dictionary::open(path, &status);
    if (!dictionary) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(QFileInfo(path).fileName()), qPrintable(status.message));
        return 1;
    }
    const crossings::AnyFits fits = crossings::sourceFits(dictionary);
    bench::printMachine("before the run");
    std::printf("Dictionary: %d words. Times in ms unless said.\n\n", dictionary->wordCount());
    listTable("Dead ends of the largest one-letter lists (15-row grid, crossing runs of 9 cells)", *dictionary, fits, largestList,
              {5, 7, 8, 9, 10, 11, 12, 13, 15, 20});
    listTable("Dead ends of whole columns (25 x 28 grid, empty crossing runs of 20 cells)", *dictionary, fits, wholeColumn,
              {5, 8, 9, 10, 11, 12, 15, 20});
    keystrokeTable(*dictionary, fits);
    bench::printMachine("after the run");
    return 0;
}
