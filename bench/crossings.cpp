// vorane-bench-crossings: how long the dead-end check of a search's list takes.
//
// Usage: vorane-bench-crossings [dictionary]   (default: the built data directory's crucidic.don)
// For each run length, the pattern with one fixed letter that lists the most words is put
// across row 8 of a 15-row grid; every column of the run is crossed by a down run of 9
// cells (rows 4 to 12) holding a letter or two of its own. The whole list is then checked:
// on its own (median of 5 fresh checks), for its first 1,000 words, and through the
// slices on the event loop as the grid window runs it.
#include "core/editor/Runs.h"
#include "core/storage/Dictionary.h"
#include "core/words/Crossings.h"
#include "core/words/PatternMatcher.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>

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

struct Figures {
    int questions = 0;
    int deadEnds = 0;
    double ms = 0;
};

Figures checkAll(const Case &c, const crossings::AnyFits &fits, qsizetype limit)
{
    Figures f;
    const auto start = Clock::now();
    crossings::CrossingCheck check(c.board, c.cells, [&](const QString &pattern, int length) {
        ++f.questions;
        return fits(pattern, length);
    });
    const qsizetype n = std::min(limit, c.words.size());
    for (qsizetype i = 0; i < n; ++i)
        if (check.check(c.words[i]))
            ++f.deadEnds;
    f.ms = milliseconds(Clock::now() - start);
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
    std::printf("Dead-end check of the largest lists (%d words in the dictionary), times in ms\n\n", dictionary->wordCount());
    std::printf("| length | pattern | words | crossing runs | questions | dead ends | whole list | first 1,000 | through the slices |\n");
    std::printf("|---:|---|---:|---:|---:|---:|---:|---:|---:|\n");
    for (int length : {5, 7, 8, 9, 10, 11, 12, 13, 15, 20}) {
        const Case c = largestList(*dictionary, length);
        std::vector<double> times;
        Figures whole;
        for (int run = 0; run < 5; ++run) {
            whole = checkAll(c, fits, c.words.size());
            times.push_back(whole.ms);
        }
        std::nth_element(times.begin(), times.begin() + 2, times.end());
        const Figures first = checkAll(c, fits, 1000);
        const double sliced = throughSlices(c, fits);
        const auto crossingRuns = crossings::CrossingCheck(c.board, c.cells, fits).crossingRuns().size();
        std::printf("| %d | %s | %lld | %zu | %d | %d | %.1f | %.1f | %.1f |\n", length, qPrintable(c.pattern),
                    static_cast<long long>(c.words.size()), crossingRuns, whole.questions, whole.deadEnds, times[2], first.ms,
                    sliced);
    }
    return 0;
}
