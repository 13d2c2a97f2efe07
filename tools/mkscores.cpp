// vorane-mkscores: scores a dictionary's words from public data on French use, into the
// dictionary file, for the filler to take good words first.
//
//   vorane-mkscores DICTIONARY LISTS                        from the score lists (data/scores)
//   vorane-mkscores DICTIONARY FREQUENCY_LIST CONJUGATIONS  straight from the sources
//   vorane-mkscores --lists LISTS FREQUENCY_LIST CONJUGATIONS  makes the score lists
//   vorane-mkscores --review DICTIONARY PROFANITY_LIST LISTS    names the words left to review
//
// LISTS: the folder of the lists the repository keeps, made from the sources by the third
// form (all but never-proposed.txt, the words never proposed, reviewed by hand).
// FREQUENCY_LIST: a JSON array of French forms, the most used first. CONJUGATIONS: a
// JSON object from each verb to its tenses' forms. A source that is missing tells nothing;
// with no data at all the dictionary is left as it is and every word scores alike.
// PROFANITY_LIST: French forms one a line; --review names, folded, those the dictionary
// holds that neither never-proposed.txt nor ordinary-sense.txt of LISTS names (exit 1 when
// there are some): the words a maintainer has to sort by hand.
#include "core/storage/DataFiles.h"
#include "core/storage/Dictionary.h"
#include "core/storage/WordScores.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTextStream>

using namespace vorane;

namespace {

const QString Usage = QStringLiteral("usage: vorane-mkscores DICTIONARY LISTS\n"
                                     "       vorane-mkscores DICTIONARY FREQUENCY_LIST CONJUGATIONS\n"
                                     "       vorane-mkscores --lists LISTS FREQUENCY_LIST CONJUGATIONS\n"
                                     "       vorane-mkscores --review DICTIONARY PROFANITY_LIST LISTS\n");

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

// The lists from the two sources, or nothing (and why) when one cannot be read.
std::optional<wordscores::Lists> fromSources(const QString &frequencyPath, const QString &conjugationsPath,
                                             QTextStream &err)
{
    const QByteArray frequencyList = source(frequencyPath, err);
    const QByteArray conjugations = source(conjugationsPath, err);
    Status status;
    QStringList frequent;
    if (!frequencyList.isEmpty()) {
        frequent = wordscores::frequentForms(frequencyList, &status);
        if (!status) {
            err << "vorane-mkscores: " << frequencyPath << ": " << status.message << "\n";
            return std::nullopt;
        }
    }
    wordscores::Lists lists = wordscores::listsFrom(frequent, conjugations, &status);
    if (!status) {
        err << "vorane-mkscores: " << conjugationsPath << ": " << status.message << "\n";
        return std::nullopt;
    }
    return lists;
}

// "name version" of the npm package a source file comes from (the package.json above it),
// or the file's name where there is none.
QString packageOf(const QString &path)
{
    for (QDir dir = QFileInfo(path).absoluteDir(); !dir.isRoot(); dir.cdUp()) {
        QFile file(dir.filePath(QStringLiteral("package.json")));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject package = QJsonDocument::fromJson(file.readAll()).object();
        return QStringLiteral("%1 of %2 %3")
            .arg(dir.relativeFilePath(path), package.value(QLatin1String("name")).toString(),
                 package.value(QLatin1String("version")).toString());
    }
    return QFileInfo(path).fileName();
}

int makeLists(const QString &folder, const QString &frequencyPath, const QString &conjugationsPath, QTextStream &err)
{
    const auto lists = fromSources(frequencyPath, conjugationsPath, err);
    if (!lists)
        return 1;
    if (lists->frequent.empty() || lists->verbForms.empty()) {
        err << "vorane-mkscores: a source is missing: the lists are left as they are\n";
        return 1;
    }
    const QString made = QStringLiteral("Made by vorane-mkscores on %1 from ").arg(QDate::currentDate().toString(Qt::ISODate));
    const QString frequency = made + packageOf(frequencyPath) + QLatin1Char('.');
    const QString lefff = made + packageOf(conjugationsPath) + QStringLiteral(", derived from the Lefff by Benoît Sagot.");
    const QString folded = QStringLiteral("Folded to capitals A to Z (accents dropped, œ to OE, æ to AE), 3 to 20 letters, "
                                          "forms with other signs left out; sorted.");
    const QString lgpllr = QStringLiteral("Licence: LGPL-LR, the Lesser General Public License for Linguistic Resources; "
                                          "see README.md in this folder.");
    const QString ranked = QStringLiteral("Folded to capitals A to Z (accents dropped, œ to OE, æ to AE), 3 to 20 letters, "
                                          "forms with other signs left out; each form once, the most used first.");
    const QStringList notes[3] = {
        {QStringLiteral("Vorane's word scores: the forms of a French frequency list (film subtitles), the good words."),
         frequency, ranked,
         QStringLiteral("Licence: MIT, its data ODC-BY (OpenSubtitles via OPUS); see README.md in this folder.")},
        {QStringLiteral("Vorane's word scores: the forms of the passé simple or the imparfait du subjonctif of a verb "
                        "that are no form of another tense of any verb."),
         lefff, folded, lgpllr},
        {QStringLiteral("Vorane's word scores: every other form of a verb, infinitives included."), lefff, folded, lgpllr},
    };
    if (const Status written = wordscores::writeLists(folder, *lists, notes); !written) {
        err << "vorane-mkscores: " << written.message << "\n";
        return 1;
    }
    QTextStream(stdout) << "vorane-mkscores: lists written in " << folder << ": " << lists->frequent.size()
                        << " frequent forms, " << lists->literaryOnly.size() << " literary-only forms, "
                        << lists->verbForms.size() << " other verb forms\n";
    return 0;
}

// The dictionary's words, every length.
QStringList wordsOf(const Dictionary &dictionary)
{
    QStringList words;
    for (int length = 3; length <= 20; ++length)
        for (int i = 0; i < dictionary.count(length); ++i)
            words << dictionary.word(length, std::uint32_t(i));
    return words;
}

int score(const QString &dictionaryPath, const wordscores::Lists &lists, QTextStream &err)
{
    Status status;
    const auto dictionary = Dictionary::load(dictionaryPath, &status);
    if (!dictionary) {
        err << "vorane-mkscores: " << status.message << "\n";
        return 1;
    }
    const QStringList words = wordsOf(*dictionary);
    const wordscores::Scores scores = wordscores::classify(words, lists);
    status = wordscores::write(dictionaryPath, scores);
    if (!status) {
        err << "vorane-mkscores: " << status.message << "\n";
        return 1;
    }
    int counts[wordscores::Good + 1] = {};
    int literary = 0, neverProposed = 0;
    for (const auto &[word, entry] : scores.words) {
        ++counts[entry.score];
        literary += entry.literary;
        neverProposed += entry.neverProposed;
    }
    QTextStream(stdout) << "vorane-mkscores: " << words.size() << " words scored: " << counts[wordscores::Good]
                        << " good, " << counts[wordscores::Rare] << " rare, " << counts[wordscores::RareVerbForm]
                        << " rare verb forms, " << counts[wordscores::LiteraryOnly] << " literary-only forms ("
                        << literary << " literary-only in all); " << neverProposed << " never proposed\n";
    return 0;
}

// The words of a list file (one a line, '#' notes), as they stand.
QSet<QString> listed(const QString &path)
{
    QSet<QString> words;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray &line : file.readAll().split('\n'))
            if (!line.isEmpty() && !line.startsWith('#'))
                words.insert(QString::fromLatin1(line.trimmed()));
    return words;
}

int review(const QString &dictionaryPath, const QString &profanityPath, const QString &folder, QTextStream &err)
{
    Status status;
    const auto dictionary = Dictionary::load(dictionaryPath, &status);
    if (!dictionary) {
        err << "vorane-mkscores: " << status.message << "\n";
        return 1;
    }
    QFile file(profanityPath);
    if (!file.open(QIODevice::ReadOnly)) {
        err << "vorane-mkscores: " << profanityPath << ": " << file.errorString() << "\n";
        return 1;
    }
    const QSet<QString> sorted = listed(QDir(folder).filePath(QLatin1String(wordscores::NeverProposedFileName)))
                                 + listed(QDir(folder).filePath(QStringLiteral("ordinary-sense.txt")));
    QStringList left;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const auto form = datafiles::dictionaryForm(QString::fromUtf8(line).trimmed());
        if (!form || form->size() < 3 || form->size() > 20 || sorted.contains(*form) || left.contains(*form))
            continue;
        if (!dictionary->match(*form, int(form->size())).empty())
            left << *form;
    }
    left.sort();
    QTextStream out(stdout);
    for (const QString &word : left)
        out << word << "\n";
    out << "vorane-mkscores: " << left.size() << " words of " << profanityPath
        << " in the dictionary left to sort by hand into never-proposed.txt or ordinary-sense.txt\n";
    return left.isEmpty() ? 0 : 1;
}

// Says that the dictionary goes without scores, in French and English.
int unscored(const QString &dictionaryPath, const QString &why, QTextStream &err)
{
    err << "vorane-mkscores: pas de cotes de mots (" << why << ") : dans " << dictionaryPath
        << ", tous les mots ont la même cote.\n"
        << "vorane-mkscores: no word scores (" << why << "): every word of " << dictionaryPath << " scores alike.\n";
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() == 5 && args[1] == QLatin1String("--lists"))
        return makeLists(args[2], args[3], args[4], err);
    if (args.size() == 5 && args[1] == QLatin1String("--review"))
        return review(args[2], args[3], args[4], err);
    if (args.size() == 3) {
        Status status;
        const wordscores::Lists lists = wordscores::readLists(args[2], &status);
        if (status.code == ErrorCode::FileMissing)
            return unscored(args[1], status.message, err);
        if (!status) {
            err << "vorane-mkscores: " << status.message << "\n";
            return 1;
        }
        return score(args[1], lists, err);
    }
    if (args.size() != 4 || args[1].startsWith(QLatin1String("--"))) {
        err << Usage;
        return 2;
    }
    const auto lists = fromSources(args[2], args[3], err);
    if (!lists)
        return 1;
    if (lists->empty())
        return unscored(args[1], QStringLiteral("%1, %2").arg(args[2], args[3]), err);
    return score(args[1], *lists, err);
}
