// vorane-mkscores: scores a dictionary's words from public data on French use, into the
// dictionary file, for the filler to take good words first.
//
//   vorane-mkscores DICTIONARY FREQUENCY_LIST CONJUGATIONS
//
// FREQUENCY_LIST: a JSON array of French forms, the most used first. CONJUGATIONS: a JSON
// object from each verb to its tenses' forms. A source that is missing tells nothing: with
// neither, the dictionary is left as it is and every word scores alike.
#include "core/storage/Dictionary.h"
#include "core/storage/WordScores.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

using namespace vorane;

namespace {

// The file's bytes, or nothing (and a note) when it cannot be read.
QByteArray source(const QString &path, QTextStream &err)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        err << "vorane-mkscores: note: no " << path << " (" << file.errorString() << "); its data is left out\n";
        return {};
    }
    return file.readAll();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() != 4) {
        err << "usage: vorane-mkscores DICTIONARY FREQUENCY_LIST CONJUGATIONS\n";
        return 2;
    }
    const QByteArray frequencyList = source(args[2], err);
    const QByteArray conjugations = source(args[3], err);
    if (frequencyList.isEmpty() && conjugations.isEmpty()) {
        err << "vorane-mkscores: no data: every word of " << args[1] << " scores alike\n";
        return 0;
    }

    Status status;
    const auto dictionary = Dictionary::load(args[1], &status);
    if (!dictionary) {
        err << "vorane-mkscores: " << status.message << "\n";
        return 1;
    }
    QStringList words;
    for (int length = 3; length <= 20; ++length)
        for (int i = 0; i < dictionary->count(length); ++i)
            words << dictionary->word(length, std::uint32_t(i));

    QStringList frequent;
    if (!frequencyList.isEmpty()) {
        frequent = wordscores::frequentForms(frequencyList, &status);
        if (!status) {
            err << "vorane-mkscores: " << args[2] << ": " << status.message << "\n";
            return 1;
        }
    }
    const wordscores::Scores scores = wordscores::classify(words, frequent, conjugations, &status);
    if (!status) {
        err << "vorane-mkscores: " << args[3] << ": " << status.message << "\n";
        return 1;
    }
    status = wordscores::write(args[1], scores);
    if (!status) {
        err << "vorane-mkscores: " << status.message << "\n";
        return 1;
    }
    int counts[wordscores::Good + 1] = {};
    int literary = 0;
    for (const auto &[word, entry] : scores.words) {
        ++counts[entry.score];
        literary += entry.literary;
    }
    QTextStream(stdout) << "vorane-mkscores: " << words.size() << " words scored: " << counts[wordscores::Good]
                        << " good, " << counts[wordscores::Rare] << " rare, " << counts[wordscores::RareVerbForm]
                        << " rare verb forms, " << counts[wordscores::LiteraryOnly] << " literary-only forms ("
                        << literary << " literary-only in all)\n";
    return 0;
}
