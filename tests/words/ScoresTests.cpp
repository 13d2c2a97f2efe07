// Word scores: what the sources make of each word, the score tool, and a dictionary without scores.
#include "core/storage/DataFiles.h"
#include "core/storage/Dictionary.h"
#include "core/storage/WordScores.h"
#include "core/words/Filler.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace vorane;

namespace {

// A few forms as the frequency list gives them: accents, an apostrophe, the most used first.
const QByteArray FrequencyList = "[\"de\", \"maison\", \"l'eau\", \"fut\", \"été\", \"chanté\"]";

// Two verbs as the conjugation table gives them; "NA" where a tense has no form.
const QByteArray Conjugations = "{\n"
    "  \"chanter\": {\"P\": [\"chante\", \"chantes\", \"chante\", \"chantons\", \"chantez\", \"chantent\"],\n"
    "              \"J\": [\"chantai\", \"chantas\", \"chanta\", \"chantâmes\", \"chantâtes\", \"chantèrent\"],\n"
    "              \"T\": [\"chantasse\", \"chantasses\", \"chantât\", \"chantassions\", \"chantassiez\", \"chantassent\"],\n"
    "              \"Y\": [\"NA\", \"chante\", \"NA\", \"chantons\", \"chantez\", \"NA\"],\n"
    "              \"K\": [\"chanté\", \"chantés\", \"chantée\", \"chantées\"]},\n"
    "  \"finir\": {\"P\": [\"finis\", \"finis\", \"finit\", \"finissons\", \"finissez\", \"finissent\"],\n"
    "            \"J\": [\"finis\", \"finis\", \"finit\", \"finîmes\", \"finîtes\", \"finirent\"],\n"
    "            \"T\": [\"finisse\", \"finisses\", \"finît\", \"finissions\", \"finissiez\", \"finissent\"]},\n"
    "  \"être\": {\"J\": [\"fus\", \"fus\", \"fut\", \"fûmes\", \"fûtes\", \"furent\"]}\n"
    "}";

const QStringList DictionaryWords{"MAISON", "CHANTAT", "CHANTERENT", "CHANTEZ", "FINIT", "FINIRENT", "FUT",
                                   "ZYTHUM", "CHANTE", "ETRE"};

} // namespace

class ScoresTests : public QObject {
    Q_OBJECT
private slots:
    void wordsFromTheSources_data();
    void wordsFromTheSources();
    void brokenSource();
    void toolWritesTheTable();
    void noSourcesNoScores();
    void rewrittenTableIsReadAgain();
};

void ScoresTests::wordsFromTheSources_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("score");
    QTest::addColumn<bool>("literary");
    QTest::addColumn<bool>("frequent");
    QTest::newRow("in the frequency list") << "MAISON" << int(wordscores::Good) << false << true;
    QTest::newRow("frequent with its accent folded") << "CHANTE" << int(wordscores::Good) << false << true;
    QTest::newRow("imparfait du subjonctif only") << "CHANTAT" << int(wordscores::LiteraryOnly) << true << false;
    QTest::newRow("passé simple only") << "FINIRENT" << int(wordscores::LiteraryOnly) << true << false;
    QTest::newRow("passé simple and présent too") << "FINIT" << int(wordscores::RareVerbForm) << false << false;
    QTest::newRow("another tense, rare") << "CHANTEZ" << int(wordscores::RareVerbForm) << false << false;
    QTest::newRow("an infinitive, rare") << "ETRE" << int(wordscores::RareVerbForm) << false << false;
    QTest::newRow("literary but frequent stays good") << "FUT" << int(wordscores::Good) << true << true;
    QTest::newRow("no source knows it") << "ZYTHUM" << int(wordscores::Rare) << false << false;
    QTest::newRow("not in the dictionary: good") << "CRUCIVERBISTE" << int(wordscores::Good) << false << true;
}

void ScoresTests::wordsFromTheSources()
{
    QFETCH(QString, word);
    QFETCH(int, score);
    QFETCH(bool, literary);
    QFETCH(bool, frequent);
    Status status;
    const QStringList forms = wordscores::frequentForms(FrequencyList, &status);
    QVERIFY(status);
    QVERIFY(!forms.contains(QStringLiteral("L'EAU")) && forms.contains(QStringLiteral("ETE")));
    const wordscores::Scores scores = wordscores::classify(DictionaryWords, forms, Conjugations, &status);
    QVERIFY(status);
    const wordscores::Entry entry = scores.of(word.toStdString());
    QCOMPARE(entry.score, score);
    QCOMPARE(entry.literary, literary);
    QCOMPARE(entry.frequent, frequent);
}

void ScoresTests::brokenSource()
{
    Status status;
    QVERIFY(wordscores::frequentForms("{\"not\": \"a list\"}", &status).isEmpty());
    QVERIFY(!status);
    wordscores::classify(DictionaryWords, {}, "[\"chanter\"", &status);
    QVERIFY(!status);
    QVERIFY(status.message.contains(QStringLiteral("Table de conjugaison")));
}

// vorane-mkscores on a small dictionary: the table it writes reads back as classified, and
// the filler takes its good word first.
void ScoresTests::toolWritesTheTable()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString dictionary = dir.filePath(QStringLiteral("crucidic.don"));
    QVERIFY(datafiles::writeDictionary(dictionary, datafiles::columnsFromList(DictionaryWords.join(QLatin1Char('\n')).toUtf8())));
    auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(QStringLiteral("frequence.json"), FrequencyList);
    write(QStringLiteral("conjugaisons.json"), Conjugations);
    QProcess tool;
    tool.start(QStringLiteral(VORANE_MKSCORES_PROGRAM),
               {dictionary, dir.filePath(QStringLiteral("frequence.json")), dir.filePath(QStringLiteral("conjugaisons.json"))});
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 0);

    Status status;
    const auto scores = wordscores::read(dictionary, &status);
    QVERIFY(status);
    QCOMPARE(scores->of("CHANTAT").score, int(wordscores::LiteraryOnly));
    QVERIFY(scores->of("CHANTAT").literary);
    QCOMPARE(scores->of("ZYTHUM").score, int(wordscores::Rare));
    QCOMPARE(scores->of("MAISON").score, int(wordscores::Good));
    QVERIFY(scores->of("FUT").literary);
    // The dictionary reads as before.
    const auto loaded = Dictionary::load(dictionary, &status);
    QVERIFY(loaded);
    QCOMPARE(loaded->wordCount(), int(DictionaryWords.size()));

    // MAISON, CHANTE and ZYTHUM fit a run of six: a good word, whatever the seed.
    const auto words = fill::Lexicon::of(loaded, wordscores::of(*loaded));
    QVERIFY(words->scored());
    const fill::Grid grid{1, 6, "......"};
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        fill::Options options;
        options.seed = seed;
        const QString filled = QString::fromStdString(fill::fillGrid(grid, *words, options).grid.cells);
        QVERIFY2(filled == QLatin1String("MAISON") || filled == QLatin1String("CHANTE"), qPrintable(filled));
    }
}

// Without its sources the tool leaves the dictionary alone: no table, every word alike,
// and the dictionary fills as it always did.
void ScoresTests::noSourcesNoScores()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString dictionary = dir.filePath(QStringLiteral("crucidic.don"));
    QVERIFY(datafiles::writeDictionary(dictionary, datafiles::columnsFromList("MAISON\nZYTHUM\n")));
    QProcess tool;
    tool.start(QStringLiteral(VORANE_MKSCORES_PROGRAM),
               {dictionary, dir.filePath(QStringLiteral("absent.json")), dir.filePath(QStringLiteral("absent2.json"))});
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 0);
    QVERIFY(QString::fromUtf8(tool.readAllStandardError()).contains(QStringLiteral("scores alike")));

    Status status;
    const auto loaded = Dictionary::load(dictionary, &status);
    QVERIFY(loaded);
    const auto scores = wordscores::of(*loaded);
    QVERIFY(scores->empty());
    const auto words = fill::Lexicon::of(loaded, scores);
    QVERIFY(!words->scored());
    QSet<QString> fills;
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        fill::Options options;
        options.seed = seed;
        const fill::Outcome outcome = fill::fillGrid(fill::Grid{1, 6, "......"}, *words, options);
        QCOMPARE(outcome.result, fill::Result::Filled);
        fills << QString::fromStdString(outcome.grid.cells);
    }
    QCOMPARE(fills, (QSet<QString>{QStringLiteral("MAISON"), QStringLiteral("ZYTHUM")}));
}

// The scores are read once per dictionary file: a table written anew into the same file is
// read again by the next load, not taken from what the process kept of the old one.
void ScoresTests::rewrittenTableIsReadAgain()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString dictionary = dir.filePath(QStringLiteral("crucidic.don"));
    QVERIFY(datafiles::writeDictionary(dictionary, datafiles::columnsFromList(DictionaryWords.join(QLatin1Char('\n')).toUtf8())));
    const QString conjugations = dir.filePath(QStringLiteral("conjugaisons.json"));
    const QString frequencies = dir.filePath(QStringLiteral("frequence.json"));
    auto scoreOfZythum = [&](const QByteArray &frequencyList) {
        QFile file(frequencies);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(frequencyList) != frequencyList.size())
            return -1;
        file.close();
        QFile conj(conjugations);
        if (!conj.open(QIODevice::WriteOnly | QIODevice::Truncate) || conj.write(Conjugations) != Conjugations.size())
            return -1;
        conj.close();
        QProcess tool;
        tool.start(QStringLiteral(VORANE_MKSCORES_PROGRAM), {dictionary, frequencies, conjugations});
        if (!tool.waitForFinished(60000) || tool.exitCode() != 0)
            return -1;
        Status status;
        const auto loaded = Dictionary::load(dictionary, &status);
        return loaded ? wordscores::of(*loaded)->of("ZYTHUM").score : -1;
    };
    QCOMPARE(scoreOfZythum(FrequencyList), int(wordscores::Rare));
    QCOMPARE(scoreOfZythum("[\"zythum\", \"maison\", \"de\", \"fut\", \"été\", \"chanté\", \"l'eau\"]"),
             int(wordscores::Good));
}

QTEST_GUILESS_MAIN(ScoresTests)
#include "ScoresTests.moc"
