// Word scores: what the sources make of each word, the score tool, and a dictionary without scores.
#include "core/storage/Connection.h"
#include "core/storage/DataFiles.h"
#include "core/storage/Dictionary.h"
#include "core/storage/WordScores.h"
#include "core/words/CombinedSource.h"
#include "core/words/Filler.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QSet>
#include <QSqlQuery>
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

// Runs a tool to its end: its exit code, and its standard error.
std::pair<int, QString> run(const char *program, const QStringList &arguments)
{
    QProcess tool;
    tool.start(QString::fromUtf8(program), arguments);
    if (!tool.waitForFinished(60000))
        return {-1, QStringLiteral("still running")};
    return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardError())};
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The score table's rows, as the dictionary file holds them.
QList<QByteArray> tableRows(const QString &dictionary)
{
    QList<QByteArray> rows;
    Connection connection;
    if (!connection.open(dictionary, Connection::Mode::ReadOnly))
        return rows;
    QSqlQuery query(connection.db());
    query.exec(QStringLiteral("SELECT Longueur, Mots, Cotes FROM %1 ORDER BY Longueur").arg(wordscores::Table));
    while (query.next())
        rows << query.value(0).toByteArray() + ':' + query.value(1).toByteArray() + ':' + query.value(2).toByteArray();
    return rows;
}

// A grid vorane-fill reads: seven rows of seven black squares.
QString blackGrid(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("grille.txt"));
    writeFile(path, QByteArray("#######\n").repeated(7));
    return path;
}

} // namespace

class ScoresTests : public QObject {
    Q_OBJECT
private slots:
    void wordsFromTheSources_data();
    void wordsFromTheSources();
    void brokenSource();
    void listsKeepWhatTheSourcesSay();
    void badLists_data();
    void badLists();
    void toolWritesTheTable();
    void noSourcesNoScores();
    void rewrittenTableIsReadAgain();
    void scoresThroughTheSource();
    void neverProposedAndRanks_data();
    void neverProposedAndRanks();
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

// The lists written and read back score every word as the sources do.
void ScoresTests::listsKeepWhatTheSourcesSay()
{
    Status status;
    const wordscores::Lists lists = wordscores::listsFrom(wordscores::frequentForms(FrequencyList, &status), Conjugations, &status);
    QVERIFY(status);
    QVERIFY(lists.frequent.contains("ETE") && !lists.frequent.contains("DE")); // two letters: no dictionary word
    QVERIFY(lists.literaryOnly.contains("CHANTAT") && !lists.literaryOnly.contains("FINIT"));
    QVERIFY(lists.verbForms.contains("FINIT") && lists.verbForms.contains("ETRE"));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QStringList notes[3] = {{QStringLiteral("une note")}, {}, {QStringLiteral("a"), QStringLiteral("b")}};
    QVERIFY(wordscores::writeLists(dir.path(), lists, notes));
    const wordscores::Lists read = wordscores::readLists(dir.path(), &status);
    QVERIFY2(status, qPrintable(status.message));
    QCOMPARE(read.frequent, lists.frequent);
    QCOMPARE(read.ranks, lists.ranks); // the most used first, as the source ranks them
    QCOMPARE(lists.ranks.at("MAISON"), 0);
    QCOMPARE(lists.ranks.at("CHANTE"), 3);
    QCOMPARE(read.literaryOnly, lists.literaryOnly);
    QCOMPARE(read.verbForms, lists.verbForms);
    const wordscores::Scores fromSources =
        wordscores::classify(DictionaryWords, wordscores::frequentForms(FrequencyList, nullptr), Conjugations, &status);
    const wordscores::Scores fromLists = wordscores::classify(DictionaryWords, read);
    for (const QString &word : DictionaryWords) {
        const wordscores::Entry a = fromSources.of(word.toStdString()), b = fromLists.of(word.toStdString());
        QVERIFY2(a.score == b.score && a.literary == b.literary && a.frequent == b.frequent, qPrintable(word));
    }
}

void ScoresTests::badLists_data()
{
    QTest::addColumn<QByteArray>("verbForms");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("a file missing") << QByteArray() << ErrorCode::FileMissing << QStringLiteral("verb-forms.txt");
    QTest::newRow("a word with an accent") << QByteArray("# note\nCHANTER\nÉTÉ\n") << ErrorCode::SqlFailure
                                           << QStringLiteral("ligne 3");
    QTest::newRow("a word too short") << QByteArray("FINIR\nDE\n") << ErrorCode::SqlFailure << QStringLiteral("ligne 2");
    QTest::newRow("small letters") << QByteArray("finir\n") << ErrorCode::SqlFailure << QStringLiteral("ligne 1");
}

void ScoresTests::badLists()
{
    QFETCH(QByteArray, verbForms);
    QFETCH(int, code);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeFile(dir.filePath(QStringLiteral("frequent.txt")), "MAISON\n");
    writeFile(dir.filePath(QStringLiteral("literary-only.txt")), "CHANTAT\n");
    if (!verbForms.isEmpty())
        writeFile(dir.filePath(QStringLiteral("verb-forms.txt")), verbForms);
    Status status;
    const wordscores::Lists lists = wordscores::readLists(dir.path(), &status);
    QVERIFY(!status);
    QCOMPARE(status.code, code);
    QVERIFY2(status.message.contains(message), qPrintable(status.message));
    QVERIFY(lists.empty());
}

// vorane-mkscores on a small dictionary: the table it writes reads back as classified, and
// the filler takes its good word first.
void ScoresTests::toolWritesTheTable()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString dictionary = dir.filePath(QStringLiteral("crucidic.don"));
    QVERIFY(datafiles::writeDictionary(dictionary, datafiles::columnsFromList(DictionaryWords.join(QLatin1Char('\n')).toUtf8())));
    writeFile(dir.filePath(QStringLiteral("frequence.json")), FrequencyList);
    writeFile(dir.filePath(QStringLiteral("conjugaisons.json")), Conjugations);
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
    // The lists made from the same sources score the same dictionary byte for byte alike,
    // and vorane-fill says nothing of scores.
    const QString fromLists = dir.filePath(QStringLiteral("par-listes.don"));
    QVERIFY(datafiles::writeDictionary(fromLists, datafiles::columnsFromList(DictionaryWords.join(QLatin1Char('\n')).toUtf8())));
    const QString lists = dir.filePath(QStringLiteral("listes"));
    QCOMPARE(run(VORANE_MKSCORES_PROGRAM, {QStringLiteral("--lists"), lists, dir.filePath(QStringLiteral("frequence.json")),
                                           dir.filePath(QStringLiteral("conjugaisons.json"))}).first, 0);
    QCOMPARE(run(VORANE_MKSCORES_PROGRAM, {fromLists, lists}).first, 0);
    QVERIFY(!tableRows(dictionary).isEmpty());
    QCOMPARE(tableRows(fromLists), tableRows(dictionary));
    const auto [filled, said] = run(VORANE_FILL_PROGRAM, {QStringLiteral("--dictionary"), fromLists, blackGrid(dir)});
    QVERIFY2(!said.contains(QStringLiteral("word scores")), qPrintable(said));

    // The dictionary reads as before.
    const auto loaded = Dictionary::load(dictionary, &status);
    QVERIFY(loaded);
    QCOMPARE(loaded->wordCount(), int(DictionaryWords.size()));

    // MAISON, CHANTE and ZYTHUM fit a run of six: a good word, whatever the seed.
    const auto words = fill::Lexicon::of(loaded);
    QVERIFY(words->scored());
    const fill::Grid grid{1, 6, "......"};
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        fill::Options options;
        options.seed = seed;
        const QString filled = QString::fromStdString(fill::fillGrid(grid, *words, options).grid.cells);
        QVERIFY2(filled == QLatin1String("MAISON") || filled == QLatin1String("CHANTE"), qPrintable(filled));
    }
}

// Without its sources or its lists the tool leaves the dictionary alone and says so in French
// and English: no table, every word alike, vorane-fill says its fills are unscored, and the
// dictionary fills as it always did.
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
    const auto [code, said] = run(VORANE_MKSCORES_PROGRAM, {dictionary, dir.filePath(QStringLiteral("sans-listes"))});
    QCOMPARE(code, 0);
    QVERIFY2(said.contains(QStringLiteral("pas de cotes de mots")) && said.contains(QStringLiteral("no word scores")),
             qPrintable(said));
    const auto [filled, unscored] = run(VORANE_FILL_PROGRAM, {QStringLiteral("--dictionary"), dictionary, blackGrid(dir)});
    QVERIFY2(unscored.contains(QStringLiteral("n'a pas de cotes de mots")) && unscored.contains(QStringLiteral("has no word scores")),
             qPrintable(unscored));
    QVERIFY(!run(VORANE_FILL_PROGRAM, {QStringLiteral("--every-word"), QStringLiteral("--dictionary"), dictionary, blackGrid(dir)})
                 .second.contains(QStringLiteral("word scores")));

    Status status;
    const auto loaded = Dictionary::load(dictionary, &status);
    QVERIFY(loaded);
    const auto scores = wordscores::of(*loaded);
    QVERIFY(scores->empty());
    QVERIFY(!loaded->scored());
    const auto words = fill::Lexicon::of(loaded);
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

// The filler asks the word source for the scores: a dictionary gives its table's, and with
// the author's words the dictionary's for its own words, good for the words the author
// added, none for the words he removed; a dictionary without a table scores nothing.
void ScoresTests::scoresThroughTheSource()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString dictionary = dir.filePath(QStringLiteral("crucidic.don"));
    const QString plain = dir.filePath(QStringLiteral("sans-cotes.don"));
    for (const QString &path : {dictionary, plain})
        QVERIFY(datafiles::writeDictionary(path, datafiles::columnsFromList(DictionaryWords.join(QLatin1Char('\n')).toUtf8())));
    wordscores::Scores table;
    table.words["ZYTHUM"] = {wordscores::Rare, false, false};
    table.words["CHANTAT"] = {wordscores::LiteraryOnly, true, false};
    QVERIFY(wordscores::write(dictionary, table));
    auto scoresOf = [](const WordSource &source, int length) {
        const WordNumbers all = source.match(QString(length, QLatin1Char('_')), length);
        const QStringList words = source.words(length, all);
        const std::vector<std::uint8_t> scores = source.scores(length, all);
        QMap<QString, int> found;
        for (qsizetype i = 0; i < words.size(); ++i)
            found[words[i]] = std::size_t(i) < scores.size() ? int(scores[std::size_t(i)]) : -1;
        return found;
    };

    Status status;
    const auto loaded = Dictionary::load(dictionary, &status);
    QVERIFY(loaded);
    QVERIFY(loaded->scored());
    using Scored = QMap<QString, int>;
    using namespace wordscores;
    QCOMPARE(scoresOf(*loaded, 6), (Scored{{"MAISON", order::Common}, {"ZYTHUM", order::Rare}, {"CHANTE", order::Common}}));
    const auto combined = CombinedSource::make(loaded, {QStringLiteral("ZEBRES"), QStringLiteral("ABAQUE")}, {QStringLiteral("MAISON")});
    QVERIFY(combined->scored());
    QCOMPARE(scoresOf(*combined, 6), (Scored{{"ABAQUE", order::Own}, {"CHANTE", order::Common},
                                             {"ZEBRES", order::Own}, {"ZYTHUM", order::Rare}}));
    QCOMPARE(scoresOf(*combined, 7), (Scored{{"CHANTAT", order::LiteraryOnly}, {"CHANTEZ", order::Common}}));
    QVERIFY(fill::Lexicon::of(combined)->scored());

    const auto unscored = Dictionary::load(plain, &status);
    QVERIFY(unscored);
    QVERIFY(!unscored->scored());
    QVERIFY(unscored->scores(6, std::vector<std::uint32_t>{0, 1}).empty());
    QVERIFY(!CombinedSource::make(unscored, {QStringLiteral("ZEBRES")}, {})->scored());
}

// The words never proposed, from the list kept beside the others: a slur and an obscenity
// are never proposed, a word with an ordinary sense is; the author's own word comes first,
// a never-proposed one too; the good words go by their rank in the frequency list.
void ScoresTests::neverProposedAndRanks_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("order");      // in the dictionary
    QTest::addColumn<int>("ownedOrder"); // once the author added PUTE to their words
    using namespace wordscores;
    QTest::newRow("a slur") << "PEDE" << order::NeverProposed << order::NeverProposed;
    QTest::newRow("an obscenity, frequent all the same") << "PUTE" << order::NeverProposed << order::Own;
    QTest::newRow("an ordinary sense beside a crude one") << "GLAND" << order::Rare << order::Rare;
    QTest::newRow("the most used form") << "MAISON" << order::Common + StepCount << order::Common + StepCount;
    QTest::newRow("a form far down the list") << "CEDE" << order::Common + stepOf(5000) << order::Common + stepOf(5000);
    QTest::newRow("a literary form of the list, taken as rare") << "VISA" << order::Rare << order::Rare;
}

void ScoresTests::neverProposedAndRanks()
{
    QFETCH(QString, word);
    QFETCH(int, order);
    QFETCH(int, ownedOrder);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QByteArray frequent = "# note\nMAISON\nPUTE\n";
    for (int i = 0; i < 5000; ++i) // forms no dictionary word is, to push CEDE down the list
        frequent += QByteArray("ZZ") + char('A' + i / 676) + char('A' + i / 26 % 26) + char('A' + i % 26) + '\n';
    writeFile(dir.filePath(QStringLiteral("frequent.txt")), frequent + "CEDE\nVISA\n");
    writeFile(dir.filePath(QStringLiteral("literary-only.txt")), "CHANTAT\nVISA\n");
    writeFile(dir.filePath(QStringLiteral("verb-forms.txt")), "CHANTEZ\n");
    writeFile(dir.filePath(QStringLiteral("never-proposed.txt")), "# relu à la main\nPEDE\nPUTE\n");
    Status status;
    const wordscores::Lists lists = wordscores::readLists(dir.path(), &status);
    QVERIFY2(status, qPrintable(status.message));
    QCOMPARE(lists.ranks.at("CEDE"), 5002);

    const QStringList words{"CEDE", "GLAND", "MAISON", "PEDE", "PUTE", "VISA"};
    const QString dictionary = dir.filePath(QStringLiteral("crucidic.don"));
    QVERIFY(datafiles::writeDictionary(dictionary, datafiles::columnsFromList(words.join(QLatin1Char('\n')).toUtf8())));
    QVERIFY(wordscores::write(dictionary, wordscores::classify(words, lists)));
    const auto loaded = Dictionary::load(dictionary, &status);
    QVERIFY(loaded);
    const auto owned = CombinedSource::make(loaded, {QStringLiteral("PUTE")}, {});
    for (const auto &[source, expected] : {std::pair<const WordSource *, int>{loaded.get(), order}, {owned.get(), ownedOrder}}) {
        const WordNumbers numbers = source->match(word, int(word.size()));
        QCOMPARE(numbers.size(), std::size_t(1));
        QCOMPARE(int(source->scores(int(word.size()), numbers).at(0)), expected);
    }
    // The searches find every word, never-proposed ones too.
    QCOMPARE(owned->baseNeverProposes(word), order == wordscores::order::NeverProposed);
    QVERIFY(owned->holds(word));
}

QTEST_GUILESS_MAIN(ScoresTests)
#include "ScoresTests.moc"
