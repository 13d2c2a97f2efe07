// vorane-bench-fill: how fast grids are filled, against a peer and a plain filler.
//
// Usage: vorane-bench-fill [--time-limit S] [--seeds N] [--quick] [--window-only] [--engine-only] [--patterns DIR] [dictionary]
//        vorane-bench-fill --dense [--threads N] [--time-limit S] [--seeds N] [--patterns DIR] [dictionary]
// (--patterns DIR keeps each pattern as a grid file for vorane-fill: DIR/grilleN.txt, and
// with --dense DIR/denseNN.txt)
//
// --dense fills the dense set instead (13x13 and 15x15 at 10 to 12% black squares, 11x11
// to 13x13 at 8%, kept in bench/dense/): the engine with one search and with N side by side
// (default: one a core), every thread's CPU time counted, and Qxw; a pattern is settled when
// filled or proved to have no fill. Where neither engine settles, a black square is
// suggested within the same time limit.
//
// A fixed set of French-style patterns is made from fixed seeds: black squares scattered
// one by one (never two side by side, as French grids place them), 8 to 20% of the cells,
// some patterns with one or two words placed. Each pattern is filled with N seeds by:
// - Vorane's filler in this process (the engine alone: CPU time of the fill), with the
//   dictionary's word scores (good words first) and with every word alike;
// - vorane-fill as a whole process (dictionary load included);
// - Qxw's batch filler (qxw -b) as a whole process, given a deck of the same runs of 3 cells
//   or more, the placed letters as patterns, and the same word list;
// - a plain backtracking filler (the run with the fewest fitting words first, each crossing
//   run checked for a fitting word after each placement) in this process.
// Every run has the same CPU time limit. Times are medians over the seeds that filled.
// The words each filler puts in are then judged with the scores' own data: the share of
// forms of the passé simple or imparfait du subjonctif only, the share of forms of the
// frequency list, and the count of words never proposed (slurs, obscenities).
// Last, the grid window's fill command fills the larger patterns while a timer on the
// window thread notes the longest gap between its ticks: how long the window stalls.
// --engine-only runs the engine alone, with scores and with every word alike (no
// vorane-fill, Qxw, plain filler or window), and gives each pattern's share of the
// frequency list's forms in the scored fills: a quick look at the word choice.
#include "Machine.h"
#include "QuietDialogs.h"

#include "core/editor/EditSession.h"
#include "core/storage/Dictionary.h"
#include "core/storage/WordScores.h"
#include "core/words/Filler.h"
#include "ui/WindowCommands.h"
#include "windows/fill/GridFilling.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <span>
#include <vector>

using namespace vorane;
using Clock = std::chrono::steady_clock;

namespace {

struct Pattern {
    std::string name;
    fill::Grid grid;
};

// Black squares one by one at random free cells with no black neighbour, then `placed`
// words of 4 letters or more written into random across runs.
Pattern makePattern(int rows, int columns, double blackShare, int placed, std::uint64_t seed, const fill::Lexicon &words)
{
    std::mt19937_64 random(seed);
    fill::Grid grid{rows, columns, std::string(std::size_t(rows * columns), '.')};
    const int blacks = int(blackShare * rows * columns + 0.5);
    std::vector<int> cells(std::size_t(rows * columns));
    for (int i = 0; i < int(cells.size()); ++i)
        cells[std::size_t(i)] = i;
    std::shuffle(cells.begin(), cells.end(), random);
    int placedBlacks = 0;
    for (int cell : cells) {
        if (placedBlacks == blacks)
            break;
        const int r = cell / columns, c = cell % columns;
        auto black = [&](int rr, int cc) {
            return rr >= 0 && rr < rows && cc >= 0 && cc < columns && grid.cells[std::size_t(rr * columns + cc)] == '#';
        };
        if (black(r - 1, c) || black(r + 1, c) || black(r, c - 1) || black(r, c + 1))
            continue;
        grid.cells[std::size_t(cell)] = '#';
        ++placedBlacks;
    }
    for (int w = 0; w < placed; ++w) {
        // A random across run of 4 to 9 cells, still empty, takes a random word.
        for (int attempt = 0; attempt < 200; ++attempt) {
            const int r = int(random() % std::uint64_t(rows));
            int c = int(random() % std::uint64_t(columns));
            while (c > 0 && grid.cells[std::size_t(r * columns + c - 1)] != '#')
                --c;
            int length = 0;
            while (c + length < columns && grid.cells[std::size_t(r * columns + c + length)] != '#')
                ++length;
            bool empty = true;
            for (int k = 0; k < length; ++k)
                empty = empty && grid.cells[std::size_t(r * columns + c + k)] == '.';
            if (!empty || length < 4 || length > 9 || words.count(length) == 0)
                continue;
            const std::string word = words.word(length, int(random() % std::uint64_t(words.count(length))));
            for (int k = 0; k < length; ++k)
                grid.cells[std::size_t(r * columns + c + k)] = word[std::size_t(k)];
            break;
        }
    }
    char name[64];
    std::snprintf(name, sizeof name, "%dx%d %d%% %s", rows, columns, int(blackShare * 100 + 0.5),
                  placed ? (placed == 1 ? "1 mot" : "2 mots") : "vide");
    return {name, grid};
}

// ---- the runs, as Qxw's deck and the plain filler see them

struct Run {
    std::vector<int> cells;
};

std::vector<Run> runsOf(const fill::Grid &grid)
{
    std::vector<Run> runs;
    for (int across = 1; across >= 0; --across) {
        const int lines = across ? grid.rows : grid.columns, along = across ? grid.columns : grid.rows;
        for (int line = 0; line < lines; ++line) {
            Run run;
            for (int k = 0; k <= along; ++k) {
                const int cell = across ? line * grid.columns + k : k * grid.columns + line;
                if (k < along && grid.cells[std::size_t(cell)] != '#') {
                    run.cells.push_back(cell);
                    continue;
                }
                if (run.cells.size() >= 3 && run.cells.size() <= 20)
                    runs.push_back(run);
                run.cells.clear();
            }
        }
    }
    return runs;
}

// ---- the plain filler

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

class PlainFiller {
public:
    // Gives up once this thread has used `cpuLimit` seconds of CPU time.
    PlainFiller(const fill::Grid &grid, const fill::Lexicon &words, std::uint64_t seed, double cpuLimit)
        : m_grid(grid), m_words(words), m_runs(runsOf(grid)), m_deadline(threadCpuSeconds() + cpuLimit), m_random(seed)
    {
        for (int length = 3; length <= 20; ++length) {
            m_order[length].resize(std::size_t(words.count(length)));
            for (int i = 0; i < words.count(length); ++i)
                m_order[length][std::size_t(i)] = i;
            std::shuffle(m_order[length].begin(), m_order[length].end(), m_random);
        }
        for (const Run &run : m_runs) {
            const std::string text = textOf(run);
            if (text.find('.') == std::string::npos)
                m_used.insert(text);
        }
    }

    // True when filled; false when no fill exists or time ran out (timedOut() says which).
    bool fill() { return search(); }
    bool timedOut() const { return m_timedOut; }
    const fill::Grid &grid() const { return m_grid; }

private:
    std::string textOf(const Run &run) const
    {
        std::string text;
        for (int cell : run.cells)
            text.push_back(m_grid.cells[std::size_t(cell)]);
        return text;
    }
    bool fits(const std::string &pattern, const std::string &word) const
    {
        for (std::size_t k = 0; k < pattern.size(); ++k)
            if (pattern[k] != '.' && pattern[k] != word[k])
                return false;
        return true;
    }
    // The words fitting the run as it stands, up to `most`.
    std::vector<std::string> fitting(const Run &run, std::size_t most) const
    {
        const std::string pattern = textOf(run);
        const int length = int(pattern.size());
        std::vector<std::string> found;
        for (int n : m_order[length]) {
            std::string word = m_words.word(length, n);
            if (fits(pattern, word) && !m_used.count(word)) {
                found.push_back(std::move(word));
                if (found.size() >= most)
                    break;
            }
        }
        return found;
    }
    bool search()
    {
        if ((++m_nodes & 63) == 0 && threadCpuSeconds() > m_deadline)
            m_timedOut = true;
        if (m_timedOut)
            return false;
        // The open run with the fewest fitting words.
        const Run *best = nullptr;
        std::size_t bestCount = 0;
        for (const Run &run : m_runs) {
            if (textOf(run).find('.') == std::string::npos)
                continue;
            const std::size_t count = fitting(run, bestCount ? bestCount : SIZE_MAX).size();
            if (!best || count < bestCount) {
                best = &run;
                bestCount = count;
                if (count == 0)
                    return false;
            }
        }
        if (!best)
            return true;
        const std::string before = textOf(*best);
        for (const std::string &word : fitting(*best, SIZE_MAX)) {
            for (std::size_t k = 0; k < word.size(); ++k)
                m_grid.cells[std::size_t(best->cells[k])] = word[k];
            m_used.insert(word);
            // Forward check: every run still open has a fitting word.
            bool alive = true;
            for (const Run &run : m_runs)
                if (textOf(run).find('.') != std::string::npos && fitting(run, 1).empty()) {
                    alive = false;
                    break;
                }
            if (alive && search())
                return true;
            m_used.erase(word);
            for (std::size_t k = 0; k < word.size(); ++k)
                m_grid.cells[std::size_t(best->cells[k])] = before[k];
            if (m_timedOut)
                return false;
        }
        return false;
    }

    fill::Grid m_grid;
    const fill::Lexicon &m_words;
    std::vector<Run> m_runs;
    double m_deadline; // thread CPU seconds
    std::mt19937_64 m_random;
    std::vector<int> m_order[21];
    std::set<std::string> m_used;
    std::uint64_t m_nodes = 0;
    bool m_timedOut = false;
};

// ---- measuring

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

struct Sample {
    bool solved = false;
    double wall = 0, cpu = 0;
};

// Stops a fill once this process has used `limit` more seconds of CPU time, every thread
// of it counted (the filler's searches run side by side): the same limit as the processes
// get, so that a loaded machine takes nothing from the in-process fillers that it does not
// take from the processes.
class CpuWatch {
public:
    CpuWatch(std::atomic<bool> &stop, double limit)
    {
        m_clock = CLOCK_PROCESS_CPUTIME_ID;
        const double end = seconds() + limit;
        m_thread = std::thread([this, &stop, end] {
            while (!m_done.load()) {
                if (seconds() >= end) {
                    stop = true;
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~CpuWatch()
    {
        m_done = true;
        m_thread.join();
    }

private:
    double seconds() const
    {
        timespec t{};
        clock_gettime(m_clock, &t);
        return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
    }
    clockid_t m_clock{};
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

// Runs a program to its end with a CPU time limit; solved when it exits 0.
Sample runProcess(const std::vector<std::string> &argv, const std::string &out, int cpuLimit)
{
    std::fflush(stdout); // else the child would write what this process has not yet written
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        rlimit limit{rlim_t(cpuLimit), rlim_t(cpuLimit + 1)};
        setrlimit(RLIMIT_CPU, &limit);
        if (std::FILE *f = std::freopen(out.c_str(), "w", stdout); !f)
            _exit(127);
        std::freopen("/dev/null", "w", stderr);
        std::vector<char *> args;
        for (const std::string &a : argv)
            args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    Sample s;
    s.wall = std::chrono::duration<double>(Clock::now() - start).count();
    s.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    s.solved = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return s;
}

std::optional<double> median(std::vector<Sample> samples, double Sample::*field)
{
    std::vector<double> values;
    for (const Sample &s : samples)
        if (s.solved)
            values.push_back(s.*field);
    if (values.empty())
        return std::nullopt;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int solvedCount(const std::vector<Sample> &samples)
{
    return int(std::count_if(samples.begin(), samples.end(), [](const Sample &s) { return s.solved; }));
}

std::string cell(const std::vector<Sample> &samples, double Sample::*field)
{
    const auto m = median(samples, field);
    char text[32];
    if (!m)
        std::snprintf(text, sizeof text, "-");
    else
        std::snprintf(text, sizeof text, "%.2f", *m);
    return text;
}

// The words a filler put in, judged by the scores' data.
struct Quality {
    long words = 0, literary = 0, frequent = 0, neverProposed = 0;

    // The runs of `filled` that were not complete in `pattern`.
    void count(const fill::Grid &pattern, const fill::Grid &filled, const wordscores::Scores &scores)
    {
        for (const Run &run : runsOf(pattern)) {
            std::string before, word;
            for (int c : run.cells) {
                before.push_back(pattern.cells[std::size_t(c)]);
                word.push_back(filled.cells[std::size_t(c)]);
            }
            if (before.find('.') == std::string::npos)
                continue;
            const wordscores::Entry entry = scores.of(word);
            ++words;
            literary += entry.literary;
            frequent += entry.frequent;
            neverProposed += entry.neverProposed;
        }
    }
    double share(long part) const { return words ? 100.0 * double(part) / double(words) : 0.0; }
};

// The grid of Qxw's answer ("W<n> WORD" for the deck's n-th run), or nothing.
std::optional<fill::Grid> gridOfQxw(const std::string &path, const fill::Grid &pattern)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::vector<Run> runs = runsOf(pattern);
    fill::Grid grid = pattern;
    int found = 0;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() != 2 || !parts[0].startsWith('W'))
            continue;
        bool ok = false;
        const int n = parts[0].mid(1).toInt(&ok);
        const QByteArray word = parts[1].toUpper();
        if (!ok || n < 0 || n >= int(runs.size()) || word.size() != qsizetype(runs[std::size_t(n)].cells.size()))
            continue;
        for (std::size_t k = 0; k < runs[std::size_t(n)].cells.size(); ++k)
            grid.cells[std::size_t(runs[std::size_t(n)].cells[k])] = word[qsizetype(k)];
        ++found;
    }
    if (found != int(runs.size()))
        return std::nullopt;
    return grid;
}

std::string findQxw()
{
    for (const char *name : {"qxw"}) {
        const QString found = QStandardPaths::findExecutable(QLatin1String(name), {QStringLiteral("/usr/games"), QStringLiteral("/usr/bin")});
        if (!found.isEmpty())
            return found.toStdString();
    }
    return {};
}

// Qxw's deck for a pattern: its runs of 3 cells or more, the placed letters as patterns.
void writeQxwDeck(const std::string &path, const fill::Grid &grid)
{
    QFile file(QString::fromStdString(path));
    file.open(QIODevice::WriteOnly);
    file.write(".RANDOM 2\n");
    for (const Run &run : runsOf(grid)) {
        std::string line, letters;
        bool placed = false;
        for (int c : run.cells) {
            char id[16];
            std::snprintf(id, sizeof id, "%s%d", line.empty() ? "" : " ", c);
            line += id;
            const char ch = grid.cells[std::size_t(c)];
            letters.push_back(ch == '.' ? '?' : ch);
            placed = placed || ch != '.';
        }
        if (placed)
            line += " =" + letters;
        file.write((line + '\n').c_str());
    }
}

void writeGridFile(const QString &path, const fill::Grid &grid)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    for (int r = 0; r < grid.rows; ++r)
        file.write((grid.cells.substr(std::size_t(r * grid.columns), std::size_t(grid.columns)) + '\n').c_str());
}

// The dense patterns: where authors of French grids work (10 to 12% black squares at 13x13
// and 15x15) and the densest (8% at 11x11 to 13x13), two patterns a shape from fixed seeds.
struct DensePattern {
    Pattern pattern;
    bool eightPercent = false;
};

std::vector<DensePattern> densePatterns(const fill::Lexicon &words)
{
    struct Shape {
        int rows, columns;
        double blacks;
    };
    const Shape shapes[] = {{13, 13, 0.10}, {13, 13, 0.11}, {13, 13, 0.12}, {15, 15, 0.10}, {15, 15, 0.11},
                            {15, 15, 0.12}, {11, 11, 0.08}, {12, 12, 0.08}, {13, 13, 0.08}};
    std::vector<DensePattern> patterns;
    for (std::size_t p = 0; p < std::size(shapes); ++p)
        for (int variant = 0; variant < 2; ++variant) {
            const Shape &shape = shapes[p];
            DensePattern dense{makePattern(shape.rows, shape.columns, shape.blacks, 0, 3000 + 10 * p + std::size_t(variant), words),
                               shape.blacks < 0.09};
            dense.pattern.name += variant ? " b" : " a";
            patterns.push_back(std::move(dense));
        }
    return patterns;
}

// A fill of the engine in this process, the CPU time of every thread counted and limited
// (the engine's own clock, wall time, set far beyond it): settled when filled (a valid
// fill, kept in `grid`) or proved to have none.
struct Settled {
    bool filled = false, proved = false;
    double wall = 0, cpu = 0;
    fill::Grid grid;
    bool settled() const { return filled || proved; }
};

Settled timedFill(const fill::Grid &grid, const fill::Lexicon &words, fill::Options options, int limit)
{
    options.timeLimit = std::chrono::seconds(4 * limit);
    std::atomic<bool> stop{false};
    options.stop = &stop;
    const double c0 = cpuSeconds();
    const auto t0 = Clock::now();
    fill::Outcome outcome = [&] {
        CpuWatch watch(stop, limit);
        return fill::fillGrid(grid, words, options);
    }();
    Settled s;
    s.filled = outcome.result == fill::Result::Filled && fill::fillFaults(grid, outcome.grid, words).empty();
    s.proved = outcome.result == fill::Result::NoFill;
    s.wall = std::chrono::duration<double>(Clock::now() - t0).count();
    s.cpu = cpuSeconds() - c0;
    if (s.filled)
        s.grid = std::move(outcome.grid);
    return s;
}

// The engine with `threads` searches side by side.
Settled engineFill(const fill::Grid &grid, const fill::Lexicon &words, std::uint64_t seed, int threads, int limit,
                   bool failureWeighted = false)
{
    fill::Options options;
    options.failureWeighted = failureWeighted;
    options.seed = seed;
    options.threads = threads;
    return timedFill(grid, words, options, limit);
}

// The dense set: the engine with one search, with `threads` side by side, and Qxw; then,
// for each pattern neither engine settled, a black square suggested within `limit` more.
void denseRun(const fill::Lexicon &words, const std::string &wordList, const std::string &qxw, int limit, int seeds,
              int threads, const QString &patternsDir, const QTemporaryDir &dir)
{
    const std::vector<DensePattern> patterns = densePatterns(words);
    std::printf("Dense patterns: %zu, %d seed(s) a pattern, %d s of CPU a fill (every thread counted); settled = filled or proved to have no fill\n\n",
                patterns.size(), seeds, limit);
    std::printf("| pattern | engine, 1 search: settled, CPU, wall | 1 search, failure-weighted order | engine, %d searches | Qxw: filled, CPU, wall | suggestion: found, cell, CPU |\n",
                threads);
    std::printf("|---|---|---|---|---|---|\n");
    int settledOne[2] = {0, 0}, settledWeighted[2] = {0, 0}, settledMany[2] = {0, 0}, settledQxw[2] = {0, 0}, runs[2] = {0, 0};
    int unsettled = 0, suggested = 0;
    for (std::size_t p = 0; p < patterns.size(); ++p) {
        const Pattern &pattern = patterns[p].pattern;
        const int group = patterns[p].eightPercent ? 1 : 0;
        const QString gridPath = dir.filePath(QStringLiteral("dense%1.txt").arg(p));
        writeGridFile(gridPath, pattern.grid);
        if (!patternsDir.isEmpty())
            writeGridFile(QDir(patternsDir).filePath(QStringLiteral("dense%1.txt").arg(p, 2, 10, QLatin1Char('0'))), pattern.grid);
        const std::string deck = dir.filePath(QStringLiteral("dense%1.qxd").arg(p)).toStdString();
        writeQxwDeck(deck, pattern.grid);
        const std::string out = dir.filePath(QStringLiteral("sortie.txt")).toStdString();
        for (int s = 1; s <= seeds; ++s) {
            const Settled one = engineFill(pattern.grid, words, std::uint64_t(s), 1, limit);
            const Settled weighted = engineFill(pattern.grid, words, std::uint64_t(s), 1, limit, true);
            const Settled many = engineFill(pattern.grid, words, std::uint64_t(s), threads, limit);
            Sample peer;
            if (!qxw.empty())
                peer = runProcess({qxw, "-b", deck, "-d", wordList}, out, limit);
            ++runs[group];
            settledOne[group] += one.settled();
            settledWeighted[group] += weighted.settled();
            settledMany[group] += many.settled();
            settledQxw[group] += peer.solved;
            auto shown = [](const Settled &x) {
                char text[64];
                std::snprintf(text, sizeof text, "%s, %.2f, %.2f", x.filled ? "filled" : x.proved ? "no fill" : "-", x.cpu, x.wall);
                return std::string(text);
            };
            std::string suggestion = "-";
            if (!one.settled() && !weighted.settled() && !many.settled()) {
                ++unsettled;
                fill::Options options;
                options.seed = std::uint64_t(s);
                options.threads = threads;
                options.timeLimit = std::chrono::seconds(limit);
                fill::Outcome failed;
                {
                    // The failed fill's hardest run orders the candidates: a short fill finds it.
                    fill::Options brief = options;
                    brief.timeLimit = std::chrono::seconds(std::max(1, limit / 10));
                    failed = fill::fillGrid(pattern.grid, words, brief);
                }
                const double c0 = cpuSeconds();
                const fill::Suggestion found = fill::suggestBlack(pattern.grid, words, options, failed);
                const double cpu = cpuSeconds() - c0;
                fill::Grid withBlacks = pattern.grid;
                for (int cell : found.cells)
                    withBlacks.cells[std::size_t(cell)] = '#';
                const bool valid = found.found && fill::fillFaults(withBlacks, found.outcome.grid, words).empty();
                char text[160];
                if (valid) {
                    ++suggested;
                    std::snprintf(text, sizeof text, "yes (%d tries), %s, %.2f", found.tried,
                                  qPrintable(fill::suggestionMessage(found, pattern.grid.columns).section(QStringLiteral(" : "), 1)), cpu);
                } else {
                    std::snprintf(text, sizeof text, "%s (%d tries), -, %.2f", found.found ? "INVALID" : "no", found.tried, cpu);
                }
                suggestion = text;
            }
            std::printf("| %s (seed %d) | %s | %s | %s | %s, %.2f, %.2f | %s |\n", pattern.name.c_str(), s, shown(one).c_str(),
                        shown(weighted).c_str(), shown(many).c_str(), peer.solved ? "filled" : "-", peer.cpu, peer.wall, suggestion.c_str());
            std::fflush(stdout);
        }
    }
    std::printf("\n");
    const char *groups[] = {"10-12%", "8%"};
    for (int g = 0; g < 2; ++g)
        std::printf("%s patterns settled: engine 1 search %d/%d, failure-weighted %d/%d, engine %d searches %d/%d, Qxw %d/%d\n", groups[g],
                    settledOne[g], runs[g], settledWeighted[g], runs[g], threads, settledMany[g], runs[g], settledQxw[g], runs[g]);
    std::printf("fills no engine settled: %d; a suggested black square filled within %d s more: %d\n", unsettled, limit, suggested);
}

} // namespace

// The grid window's fill of a pattern, timed from the window thread: the longest gap
// between two ticks of a 1 ms timer while the fill runs and is written into the grid.
struct Stall {
    double longest = 0; // ms
    int overFrame = 0;  // gaps longer than a 60 Hz frame
    bool filled = false;
};

Stall windowStall(const fill::Grid &grid, const std::shared_ptr<const Dictionary> &dictionary, int limit)
{
    QWidget window;
    EditSession session;
    QStringList records(cellindex::Count, QString());
    for (int r = 0; r < grid.rows; ++r)
        for (int c = 0; c < grid.columns; ++c) {
            const char ch = grid.cells[std::size_t(r * grid.columns + c)];
            records[cellindex::of(r + 1, c + 1) - 1] = ch == '#' ? QStringLiteral("1") : ch == '.' ? QString() : QString(QChar::fromLatin1(ch));
        }
    session.load(records);
    session.setSize(GridSize{grid.rows, grid.columns});
    ui::WindowCommands commands(&window);
    GridFilling filling(&window, session, commands, [dictionary](auto use) { use(dictionary); });
    filling.timeLimit = std::chrono::seconds(limit);
    // Like the grid window, this one has drawn text and buttons before the author fills:
    // a program's first text drawing (its fonts loaded) is not part of the fill.
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Cliquez ici pour faire disparaître l'aide."), &window));
    layout->addWidget(new QPushButton(QStringLiteral("Imprimer"), &window));
    window.show();
    {
        QEventLoop drawn;
        QTimer::singleShot(100, &drawn, &QEventLoop::quit);
        drawn.exec();
    }

    Stall stall;
    QEventLoop loop;
    QObject::connect(&filling, &GridFilling::finished, &loop, [&](fill::Result result) {
        stall.filled = result == fill::Result::Filled;
        // A few more ticks after the fill is written, so that its writing is measured too.
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
    });
    QTimer ticks;
    ticks.setInterval(1);
    Clock::time_point last = Clock::now();
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const Clock::time_point now = Clock::now();
        const double gap = std::chrono::duration<double, std::milli>(now - last).count();
        stall.longest = std::max(stall.longest, gap);
        stall.overFrame += gap > 1000.0 / 60;
        last = now;
    });
    ticks.start();
    last = Clock::now();
    filling.fillGrid();
    loop.exec();
    return stall;
}

int main(int argc, char **argv)
{
    // The window part needs a display; without one it runs offscreen.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler(bench::quietPlatform);
    // A fill out of time says so in a message box: answered at once, never waited on.
    bench::QuietDialogs dialogs;
    ui::setDialogs(&dialogs);
    QStringList args = app.arguments().mid(1);
    int limit = 60, seeds = 5;
    bool quick = false, windowOnly = false, dense = false, engineOnly = false;
    int threads = 0;
    QString patternsDir;
    QString dictionaryPath = QStringLiteral(VORANE_BUILT_DATA_DIR "/crucidic.don");
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        if (arg == QLatin1String("--time-limit") && !args.isEmpty())
            limit = args.takeFirst().toInt();
        else if (arg == QLatin1String("--seeds") && !args.isEmpty())
            seeds = args.takeFirst().toInt();
        else if (arg == QLatin1String("--quick"))
            quick = true;
        else if (arg == QLatin1String("--window-only"))
            windowOnly = true;
        else if (arg == QLatin1String("--dense"))
            dense = true;
        else if (arg == QLatin1String("--engine-only"))
            engineOnly = true;
        else if (arg == QLatin1String("--threads") && !args.isEmpty())
            threads = args.takeFirst().toInt();
        else if (arg == QLatin1String("--patterns") && !args.isEmpty())
            patternsDir = args.takeFirst();
        else
            dictionaryPath = arg;
    }
    Status status;
    const auto dictionary = Dictionary::open(dictionaryPath, &status);
    if (!dictionary) {
        std::fprintf(stderr, "dictionary: %s\n", qPrintable(status.message));
        return 1;
    }
    const auto scores = wordscores::of(*dictionary);
    const auto words = fill::Lexicon::of(dictionary);
    QTemporaryDir dir;
    const std::string wordList = dir.filePath(QStringLiteral("mots.txt")).toStdString();
    {
        QFile file(QString::fromStdString(wordList));
        file.open(QIODevice::WriteOnly);
        for (int length = 3; length <= 20; ++length)
            for (int n = 0; n < words->count(length); ++n)
                file.write((words->word(length, n) + '\n').c_str());
    }
    const std::string fillProgram = VORANE_FILL;
    const std::string qxw = findQxw();
    if (dense) {
        const int searches = threads > 0 ? threads : fill::threadsOf({});
        std::printf("vorane-bench-fill --dense: the grids nobody fills\n");
        bench::printMachine("before the run");
        std::printf("qxw: %s\n", qxw.empty() ? "not installed (its column stays empty)" : qxw.c_str());
        denseRun(*words, wordList, qxw, limit, seeds, searches, patternsDir, dir);
        bench::printMachine("after the run");
        ui::setDialogs(nullptr);
        return 0;
    }

    struct Shape {
        int rows, columns;
        double blacks;
        int placed;
    };
    std::vector<Shape> shapes{{9, 9, 0.16, 0},   {9, 9, 0.12, 1},   {11, 11, 0.16, 0}, {11, 11, 0.14, 1},
                              {13, 13, 0.18, 0}, {13, 13, 0.16, 2}, {15, 15, 0.20, 0}, {15, 15, 0.18, 1},
                              {10, 13, 0.16, 0}, {12, 8, 0.14, 1},  {9, 9, 0.08, 0},   {13, 13, 0.08, 0}};
    if (quick)
        shapes.resize(4);

    std::printf("vorane-bench-fill: %d seeds a pattern, %d s of CPU at most a fill; times in seconds, medians over the fills found\n", seeds, limit);
    bench::printMachine("before the run");
    if (!windowOnly) {
        std::printf("qxw: %s\n", qxw.empty() ? "not installed (its columns stay empty)" : qxw.c_str());
        std::printf("word scores: %s\n\n", words->scored() ? "from the dictionary" : "none in the dictionary (every word alike)");
        if (engineOnly)
            std::printf("| pattern | Vorane engine: filled, CPU, among the frequency list's forms | engine, every word: filled, CPU |\n|---|---|---|\n");
        else
            std::printf("| pattern | Vorane engine: filled, CPU | engine, every word: filled, CPU | vorane-fill: filled, wall, CPU | Qxw: filled, wall, CPU | plain: filled, CPU |\n"
                        "|---|---|---|---|---|---|\n");
    }

    std::vector<double> voraneCpu, qxwCpu, ratios, scoredRatios;
    int qxwOnly = 0, voraneMore = 0, lost = 0;
    Quality scoredQuality, everyWordQuality, peerQuality, plainQuality;
    for (std::size_t p = 0; p < (windowOnly ? 0 : shapes.size()); ++p) {
        const Shape &shape = shapes[p];
        const Pattern pattern = makePattern(shape.rows, shape.columns, shape.blacks, shape.placed, 1000 + p, *words);
        const std::string gridFile = dir.filePath(QStringLiteral("grille%1.txt").arg(p)).toStdString();
        writeGridFile(QString::fromStdString(gridFile), pattern.grid);
        if (!patternsDir.isEmpty()) {
            const QString kept = QDir(patternsDir).filePath(QStringLiteral("grille%1.txt").arg(p));
            QFile::remove(kept);
            QFile::copy(QString::fromStdString(gridFile), kept);
        }
        const std::string deck = dir.filePath(QStringLiteral("grille%1.qxd").arg(p)).toStdString();
        writeQxwDeck(deck, pattern.grid);
        const std::string out = dir.filePath(QStringLiteral("sortie.txt")).toStdString();

        std::vector<Sample> engine, everyWord, process, peer, plain;
        Quality patternQuality; // the scored fills of this pattern alone
        for (int s = 1; s <= seeds; ++s) {
            // The engine with the given word choice: the CPU time limit ends the fill, the
            // engine's own clock (wall time) is set far beyond it, as for vorane-fill below.
            auto runEngine = [&](bool everyWordAlike, std::vector<Sample> &samples, Quality &quality) {
                fill::Options options;
                options.seed = std::uint64_t(s);
                options.everyWord = everyWordAlike;
                const Settled run = timedFill(pattern.grid, *words, options, limit);
                samples.push_back({run.filled, run.wall, run.cpu});
                if (!run.filled)
                    return;
                quality.count(pattern.grid, run.grid, *scores);
                if (!everyWordAlike)
                    patternQuality.count(pattern.grid, run.grid, *scores);
            };
            runEngine(false, engine, scoredQuality);
            runEngine(true, everyWord, everyWordQuality);
            if (engineOnly)
                continue;

            process.push_back(runProcess({fillProgram, "--dictionary", dictionaryPath.toStdString(), "--seed", std::to_string(s),
                                          "--time-limit", std::to_string(4 * limit), gridFile},
                                         out, limit));
            if (!qxw.empty()) {
                peer.push_back(runProcess({qxw, "-b", deck, "-d", wordList}, out, limit));
                if (peer.back().solved)
                    if (const auto grid = gridOfQxw(out, pattern.grid))
                        peerQuality.count(pattern.grid, *grid, *scores);
            }

            const double p0 = cpuSeconds();
            PlainFiller plainFiller(pattern.grid, *words, std::uint64_t(s), limit);
            const bool filled = plainFiller.fill();
            plain.push_back({filled, 0, cpuSeconds() - p0});
            if (filled)
                plainQuality.count(pattern.grid, plainFiller.grid(), *scores);
        }
        if (engineOnly)
            std::printf("| %s | %d/%d, %s, %.1f%% | %d/%d, %s |\n", pattern.name.c_str(), solvedCount(engine), seeds,
                        cell(engine, &Sample::cpu).c_str(), patternQuality.share(patternQuality.frequent), solvedCount(everyWord), seeds,
                        cell(everyWord, &Sample::cpu).c_str());
        else
            std::printf("| %s | %d/%d, %s | %d/%d, %s | %d/%d, %s, %s | %d/%d, %s, %s | %d/%d, %s |\n", pattern.name.c_str(),
                        solvedCount(engine), seeds, cell(engine, &Sample::cpu).c_str(), solvedCount(everyWord), seeds,
                        cell(everyWord, &Sample::cpu).c_str(), solvedCount(process), seeds, cell(process, &Sample::wall).c_str(),
                        cell(process, &Sample::cpu).c_str(), solvedCount(peer), int(peer.size()), cell(peer, &Sample::wall).c_str(),
                        cell(peer, &Sample::cpu).c_str(), solvedCount(plain), seeds, cell(plain, &Sample::cpu).c_str());
        std::fflush(stdout);
        const auto v = median(process, &Sample::cpu), q = median(peer, &Sample::cpu);
        if (q && !v)
            ++qxwOnly;
        if (v && !q && !qxw.empty())
            ++voraneMore;
        const auto scored = median(engine, &Sample::cpu), alike = median(everyWord, &Sample::cpu);
        if (alike && !scored)
            ++lost;
        if (alike && scored)
            scoredRatios.push_back(*scored / std::max(*alike, 1e-4));
        if (v && q) {
            voraneCpu.push_back(*v);
            qxwCpu.push_back(*q);
            ratios.push_back(*v / *q);
        }
    }
    if (!windowOnly) {
        std::printf("\n");
        // With --engine-only, vorane-fill, Qxw and the plain filler did not run.
        if (!engineOnly && !ratios.empty()) {
            std::sort(ratios.begin(), ratios.end());
            std::printf("patterns both fill: %zu; vorane-fill CPU / Qxw CPU: median %.2f (target <= 0.5), worst %.2f\n", ratios.size(),
                        ratios[ratios.size() / 2], ratios.back());
        }
        if (!engineOnly)
            std::printf("patterns Qxw fills and Vorane does not: %d; patterns Vorane fills and Qxw does not: %d\n", qxwOnly, voraneMore);

        std::printf("\nThe words each filler put in (every fill found), judged by the word scores' data:\n\n");
        std::printf("| filler | words | literary-only verb forms | among the frequency list's forms | never proposed |\n|---|---|---|---|---|\n");
        const std::pair<const char *, const Quality *> fillers[] = {
            {"Vorane, scored", &scoredQuality}, {"Vorane, every word", &everyWordQuality}, {"Qxw", &peerQuality}, {"plain", &plainQuality}};
        for (const auto &[name, quality] : std::span(fillers).first(engineOnly ? 2 : 4)) // the engine's rows alone
            std::printf("| %s | %ld | %.1f%% | %.1f%% | %ld |\n", name, quality->words, quality->share(quality->literary),
                        quality->share(quality->frequent), quality->neverProposed);
        std::printf("\ntargets: literary-only <= 2%% (scored: %.1f%%); among the frequency list's forms >= 75%% (scored: %.1f%%); "
                    "never proposed 0 (scored: %ld)\n",
                    scoredQuality.share(scoredQuality.literary), scoredQuality.share(scoredQuality.frequent), scoredQuality.neverProposed);
        std::printf("patterns the engine fills with every word alike and not with scores: %d (target 0)\n", lost);
        if (!scoredRatios.empty()) {
            std::sort(scoredRatios.begin(), scoredRatios.end());
            std::printf("engine CPU scored / every word alike, over the patterns both fill: median %.2f (target <= 2), worst %.2f\n",
                        scoredRatios[scoredRatios.size() / 2], scoredRatios.back());
        }
    }

    if (engineOnly) {
        std::printf("\n");
        bench::printMachine("after the run");
        ui::setDialogs(nullptr);
        return 0;
    }
    std::printf("\nThe grid window's fill (Ctrl+R), the window thread's longest stall, by the clock:\n");
    bench::printMachine("before the windows' fills");
    std::printf("\n");
    std::printf("| pattern | filled | longest gap between 1 ms ticks | gaps over 16.7 ms |\n|---|---|---|---|\n");
    for (std::size_t p = 0; p < shapes.size(); ++p) {
        const Shape &shape = shapes[p];
        if (shape.rows < 11)
            continue;
        const Pattern pattern = makePattern(shape.rows, shape.columns, shape.blacks, shape.placed, 1000 + p, *words);
        const Stall stall = windowStall(pattern.grid, dictionary, limit);
        std::printf("| %s | %s | %.1f ms | %d |\n", pattern.name.c_str(), stall.filled ? "yes" : "no", stall.longest, stall.overFrame);
        std::fflush(stdout);
    }
    std::printf("\n");
    bench::printMachine("after the run");
    ui::setDialogs(nullptr);
    return 0;
}
