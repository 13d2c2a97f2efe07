// vorane-bench: how fast the pattern search, the dictionary load and the word lists are.
//
// Usage: vorane-bench [dictionary]   (default: the built data directory's crucidic.don)
// Every figure is the median of many runs. Patterns are drawn with fixed seeds from real
// words of each column, so every pattern has at least one hit and runs are repeatable.
#include "startup/Globals.h"
#include "storage/Dictionary.h"
#include "ui/Forms.h"
#include "words/FrmDic.h"
#include "words/FrmMot.h"
#include "words/PatternMatcher.h"
#include "words/WordListModel.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

using namespace vorane;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int PatternsPerCase = 101;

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

// Time of one call, in microseconds.
double timed(const std::function<void()> &run)
{
    const auto start = Clock::now();
    run();
    return microseconds(Clock::now() - start);
}

// A pattern of the column's length with `fixed` letters taken from one of its words.
QString drawPattern(const WordColumn &column, int fixed, std::mt19937 &random)
{
    QString pattern(column.length, QLatin1Char('_'));
    if (fixed == 0 || column.words.empty())
        return pattern;
    std::uniform_int_distribution<size_t> pickWord(0, column.words.size() - 1);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QString &word = column.words[pickWord(random)];
        std::vector<int> letters; // positions holding a plain letter a..z
        for (int k = 0; k < std::min<int>(word.size(), column.length); ++k) {
            const char16_t c = word[k].toCaseFolded().unicode();
            if (c >= u'a' && c <= u'z')
                letters.push_back(k);
        }
        if (static_cast<int>(letters.size()) < fixed)
            continue;
        std::shuffle(letters.begin(), letters.end(), random);
        for (int i = 0; i < fixed; ++i)
            pattern[letters[i]] = word[letters[i]].toUpper();
        return pattern;
    }
    return pattern;
}

struct CaseResult {
    double indexed = 0, plain = 0, hits = 0;
};

CaseResult measure(const WordColumn &column, int fixed)
{
    std::mt19937 random(1000u * static_cast<unsigned>(column.length) + static_cast<unsigned>(fixed));
    std::vector<double> indexed, plain, hits;
    for (int p = 0; p < PatternsPerCase; ++p) {
        const QString pattern = drawPattern(column, fixed, random);
        std::vector<std::uint32_t> a, b;
        indexed.push_back(timed([&] { a = PatternMatch(column, pattern, column.length); }));
        plain.push_back(timed([&] { b = plainScan(column, pattern, column.length); }));
        if (a != b)
            std::printf("MISMATCH length %d pattern %s\n", column.length, qPrintable(pattern));
        hits.push_back(static_cast<double>(a.size()));
    }
    return {median(indexed), median(plain), median(hits)};
}

bool matcherTable(const Dictionary &dictionary)
{
    std::printf("\nPattern search, median of %d patterns per row (microseconds)\n", PatternsPerCase);
    std::printf("%6s %7s %6s %13s %11s %8s %8s\n", "length", "words", "fixed", "PatternMatch", "plainScan", "ratio", "hits");
    bool met = true;
    for (int length = 3; length <= 20; ++length) {
        const WordColumn &column = dictionary.column(length);
        for (int fixed = 0; fixed <= 3; ++fixed) {
            const CaseResult r = measure(column, fixed);
            const double ratio = r.indexed > 0 ? r.plain / r.indexed : 0;
            std::printf("%6d %7d %6d %13.1f %11.1f %7.1fx %8.0f\n", length, column.size(), fixed, r.indexed, r.plain, ratio, r.hits);
            if (length == 10 && fixed >= 1 && (r.indexed > 50.0 || ratio < 10.0))
                met = false;
        }
    }
    return met;
}

double loadTime(const QString &path)
{
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i) {
        Status status;
        std::shared_ptr<const Dictionary> loaded;
        runs.push_back(timed([&] { loaded = Dictionary::load(path, &status); }));
        if (!loaded) {
            std::printf("cannot load %s: %s\n", qPrintable(path), qPrintable(status.message));
            return -1;
        }
    }
    return median(runs);
}

// From "RECHERCHE" with every position of length 10 open to the filled List1.
double wordSearchFill()
{
    frmMot *window = ui::show<frmMot>();
    window->Combo1->setCurrentIndex(window->Combo1->findText(QStringLiteral("10")));
    window->lengthChosen();
    std::vector<double> runs;
    for (int i = 0; i < 21; ++i) {
        window->cmdRecherche->setEnabled(true);
        runs.push_back(timed([&] {
            window->cmdRecherche->click();
            QCoreApplication::processEvents();
        }));
    }
    std::printf("frmMot all-open 10-letter search lists %s\n", qPrintable(window->Label3->text()));
    window->close();
    return median(runs);
}

// From the length button "10" to the filled list of the Dico window.
double dictionaryFill()
{
    frmDic *window = ui::show<frmDic>();
    std::vector<double> runs;
    for (int i = 0; i < 21; ++i) {
        window->Command[9]->click();
        QCoreApplication::processEvents();
        runs.push_back(timed([&] {
            window->Command[10]->click();
            QCoreApplication::processEvents();
        }));
    }
    window->close();
    return median(runs);
}

// Keeps the offscreen platform's remarks about window hints out of the figures.
void quietPlatform(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && !message.contains(QLatin1String("propagateSizeHints")))
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietPlatform);
    QApplication app(argc, argv);
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : QStringLiteral(VORANE_BUILT_DATA_DIR "/") + QLatin1String(Dictionary::FileName);
    std::printf("Dictionary: %s\n", qPrintable(QFileInfo(path).absoluteFilePath()));

    const double load = loadTime(path);
    if (load < 0)
        return 1;
    Status status;
    const auto dictionary = Dictionary::open(path, &status);
    std::printf("Dictionary::load: %.1f ms (median of 5), %d words\n", load / 1000.0, dictionary->wordCount());

    const bool met = matcherTable(*dictionary);

    globals().DataDirectory = QFileInfo(path).absolutePath();
    std::printf("\nWindows (offscreen, median of 21, click to filled list + one processEvents)\n");
    std::printf("frmMot List1, all-open 10-letter search: %.2f ms\n", wordSearchFill() / 1000.0);
    std::printf("frmDic DBList1, length 10: %.2f ms\n", dictionaryFill() / 1000.0);

    std::printf("\nTarget in the 10-letter column (<= 50 us with a fixed letter, >= 10x plainScan): %s\n",
                met ? "met" : "NOT met");
    return 0;
}
