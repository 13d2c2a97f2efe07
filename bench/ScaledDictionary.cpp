// Dictionaries many times larger than the built one, made once and kept.
#include "ScaledDictionary.h"

#include "core/storage/Dictionary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>
#include <random>

namespace vorane::bench {

namespace {

// A word list `times` as long as the dictionary: every word, and variants of it with one
// or two letters changed to letters drawn from the same column at the same place.
bool writeScaledList(const Dictionary &dictionary, int times, const QString &path)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // Seeded with the scale, so the same `times` always writes the same list.
    std::mt19937 random(static_cast<unsigned>(times));
    QByteArray text;
    for (int n = 3; n <= 20; ++n) {
        const WordColumn &column = dictionary.column(n);
        // `other` picks any word of the column, whose letter at the drawn position becomes the
        // replacement; `changes` draws one or two replacements per variant.
        std::uniform_int_distribution<int> position(0, n - 1), other(0, column.size() - 1), changes(1, 2);
        for (int w = 0; w < column.size(); ++w) {
            const QByteArray word = column.word(w).toLatin1();
            text += word + '\n';
            // Starting at 1 gives each word `times` lines in all: for times 5, the word and four
            // variants.
            for (int v = 1; v < times; ++v) {
                QByteArray variant = word;
                for (int c = changes(random); c > 0; --c) {
                    const int k = position(random);
                    variant[k] = static_cast<char>(column.keys(other(random))[k]);
                }
                text += variant + '\n';
            }
            // Flushes once the buffer passes 1 << 24 bytes (16 MiB), so memory stays bounded
            // whatever the scale.
            if (text.size() > (1 << 24)) {
                out.write(text);
                text.clear();
            }
        }
    }
    out.write(text);
    return true;
}

} // namespace

QString scaledDictionary(const Dictionary &dictionary, int times, QString *problem)
{
    const QString dir = QDir(QStringLiteral(VORANE_BENCH_DIR)).filePath(QStringLiteral("scale/x%1").arg(times));
    const QString file = QDir(dir).filePath(QLatin1String(Dictionary::FileName));
    // A kept file is reused only while it is no older than the built dictionary.
    if (QFileInfo::exists(file) && QFileInfo(file).lastModified() >= QFileInfo(dictionary.path()).lastModified())
        return file;
    QDir().mkpath(dir);
    const QString list = QDir(dir).filePath(QStringLiteral("words.txt"));
    if (!writeScaledList(dictionary, times, list)) {
        *problem = QStringLiteral("cannot write %1").arg(list);
        return {};
    }
    QProcess mkdata;
    mkdata.start(QStringLiteral(VORANE_MKDATA), {QStringLiteral("dictionary"), list, file});
    // Waits with no timeout; the file counts as made only when mkdata finished with exit code 0.
    const bool made = mkdata.waitForFinished(-1) && mkdata.exitCode() == 0;
    // The word list is removed whether or not the build succeeded.
    QFile::remove(list);
    if (!made) {
        *problem = QString::fromLocal8Bit(mkdata.readAllStandardError());
        return {};
    }
    // On success, mkdata's own messages are passed on to stderr.
    std::fprintf(stderr, "%s", mkdata.readAllStandardError().constData());
    return file;
}

} // namespace vorane::bench
