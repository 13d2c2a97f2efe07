// vorane-bench-ownwords: what one word added to or dropped from the author's words costs.
//
// Usage: vorane-bench-ownwords [dictionary]   (default: the built data directory's crucidic.don)
// On that dictionary and on one four times its size (made-up words, sorted, written once
// into the bench folder), with the author's lists empty and then holding 5,000 words:
// one word added, then dropped, 100 times each, through the store as the windows do it
// (the source made anew and the list written through a temporary file), then the source
// alone, and the first search and whole Dico column of that length after the change.
// Medians and maxima in milliseconds.
#include "core/storage/DataFiles.h"
#include "core/storage/Dictionary.h"
#include "core/storage/Schema.h"
#include "core/words/CombinedSource.h"
#include "core/words/OwnWordsStore.h"

#include <QCoreApplication>
#include <QDir>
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
    QCoreApplication app(argc, argv);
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

    std::printf("One word added to / dropped from the author's words, length 8; median / max of 100, in ms\n\n");
    std::printf("| dictionary | words | own words before | add (store, file written) | drop (store, file written) "
                "| add (source alone) | drop (source alone) | next search | 40 rows of the Dico list |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (int already : {0, 5000}) {
        measure("built", dictionary, already);
        if (larger)
            measure("four times", larger, already);
    }
    return 0;
}
