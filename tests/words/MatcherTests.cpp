// The pattern search rules, its agreement with the plain scans, and the word list model.
#include "core/storage/DataControl.h"
#include "core/storage/Dictionary.h"
#include "core/storage/Schema.h"
#include "core/words/Crossings.h"
#include "core/words/PatternMatcher.h"
#include "core/words/WordListModel.h"
#include "core/words/WordSource.h"
#include "support/TestSupport.h"

#include <QHash>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>
#include <random>

using namespace vorane;

namespace {

WordColumn columnOf(int length, const QStringList &words)
{
    return WordColumn(length, words);
}

// A pattern of the column's length with `fixed` positions copied from one of its words
// (any character, accented ones included), or random capitals when `fromWords` is false.
QString randomPattern(const WordColumn &column, int fixed, bool fromWords, std::mt19937 &random)
{
    QString pattern(column.length, QLatin1Char('_'));
    std::uniform_int_distribution<int> position(0, column.length - 1);
    std::uniform_int_distribution<int> letter(0, 25);
    std::uniform_int_distribution<int> pick(0, column.searchable() - 1);
    const QString word = column.word(pick(random));
    for (int i = 0; i < fixed; ++i) {
        const int k = position(random);
        pattern[k] = fromWords && k < word.size() ? word[k] : QChar(u'A' + letter(random));
    }
    return pattern;
}

// The numbers of the words that fit, by testing each word as text: the rule itself.
std::vector<std::uint32_t> textReference(const WordColumn &column, const QString &pattern, int length)
{
    std::vector<std::uint32_t> found;
    for (int w = 0; w < column.searchable(); ++w)
        if (wordFits(column.word(w), pattern, length))
            found.push_back(std::uint32_t(w));
    return found;
}

// A column longer than one run of 65536 words, with common letters (kept as bitsets),
// rare ones (lists only) and words kept as text (small letters, accents, another length).
WordColumn largeColumn(std::mt19937 &random)
{
    const QString common = QStringLiteral("EEEEEAAAASSSIIRRNNTTOULC");
    std::uniform_int_distribution<int> pickCommon(0, int(common.size()) - 1), pickAny(0, 25), kind(0, 99);
    QStringList words;
    for (int i = 0; i < 140000; ++i) {
        QString word;
        for (int k = 0; k < 8; ++k)
            word += kind(random) < 90 ? common[pickCommon(random)] : QChar(u'A' + pickAny(random));
        const int odd = kind(random);
        if (odd == 0)
            word = word.toLower();
        else if (odd == 1)
            word[2] = QChar(0xC9); // É
        else if (odd == 2)
            word.chop(1);
        else if (odd == 3)
            word[5] = QChar(0x17F); // the long s, which folds to s
        words << word;
    }
    return WordColumn(8, words);
}

// A word source of a few words held as text, searched by the plain rule: what the lists
// and the dead-end check show comes from whatever source they are given.
class ListSource final : public WordSource {
public:
    explicit ListSource(QHash<int, QStringList> words)
        : m_words(std::move(words))
    {
    }
    int count(int length) const override { return static_cast<int>(m_words.value(length).size()); }
    QString word(int length, std::uint32_t number) const override { return m_words.value(length).value(static_cast<qsizetype>(number)); }
    QStringList words(int length, std::span<const std::uint32_t> numbers) const override
    {
        QStringList out;
        for (std::uint32_t n : numbers)
            out << word(length, n);
        return out;
    }
    WordNumbers match(const QString &pattern, int length) const override
    {
        WordNumbers found;
        const QStringList all = m_words.value(length);
        for (qsizetype n = 0; n < all.size(); ++n)
            if (wordFits(all[n], pattern, length))
                found.push_back(static_cast<std::uint32_t>(n));
        return found;
    }
    bool anyFits(const QString &pattern, int length) const override { return !match(pattern, length).empty(); }

private:
    QHash<int, QStringList> m_words;
};

} // namespace

class MatcherTests : public QObject {
    Q_OBJECT
private slots:
    void rules_data();
    void rules();
    void countCaption_data();
    void countCaption();
    void columnEndsAtFirstEmpty();
    void fullDictionaryAgreesWithPlainScan();
    void largeColumnAgreesWithTheText();
    void dictionaryScanWalksToTheEndAndBack();
    void wordListFromNumbers();
    void wordListCopyAndClear();
    void wordListKeepsItsDictionary();
    void listsAndDeadEndsAskTheirSource();
};

void MatcherTests::rules_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QStringList>("column");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("A__: A must stand first, lower case word found")
        << 3 << QStringList{"ABC", "CAB", "aXe"} << "A__" << QStringList{"ABC", "aXe"};
    QTest::newRow("_A_: the open positions hold anything")
        << 3 << QStringList{"AAA", "BAB", "ABA"} << "_A_" << QStringList{"AAA", "BAB"};
    QTest::newRow("__S: an S elsewhere in the word does not count")
        << 3 << QStringList{"SOS", "SOT"} << "__S" << QStringList{"SOS"};
    QTest::newRow("small letters in the pattern find capitals")
        << 4 << QStringList{"ABRI", "abri", "Abri", "OBUS"} << "ab__" << QStringList{"ABRI", "abri", "Abri"};
    QTest::newRow("all open: the whole column in stored order")
        << 3 << QStringList{"ZUT", "ABC", "mer"} << "___" << QStringList{"ZUT", "ABC", "mer"};
    QTest::newRow("a word stored twice is listed twice")
        << 3 << QStringList{"ABC", "ABD", "ABC"} << "__C" << QStringList{"ABC", "ABC"};
    QTest::newRow("no word fits")
        << 3 << QStringList{"ABC", "DEF"} << "X__" << QStringList{};
    QTest::newRow("three fixed letters")
        << 5 << QStringList{"TERRE", "TENTE", "TERME", "VERRE"} << "TE_RE" << QStringList{"TERRE"};
    QStringList common;
    for (int i = 0; i < 40; ++i)
        common << QStringLiteral("AB") + QChar(u'A' + i % 26);
    common.insert(17, QStringLiteral("AZQ"));
    common << QStringLiteral("AZQ");
    QTest::newRow("a rare letter among many words sharing a common one")
        << 3 << common << "AZ_" << QStringList{"AZQ", "AZQ"};
    QTest::newRow("a common letter among many words, the rare one given last")
        << 3 << common << "A_Q" << QStringList{"ABQ", "AZQ", "AZQ"};
    QTest::newRow("a shorter word fails a fixed position beyond its end")
        << 5 << QStringList{"ABC", "ABCDE"} << "___D_" << QStringList{"ABCDE"};
    QTest::newRow("a shorter word passes open positions beyond its end")
        << 5 << QStringList{"ABC", "XBCDE"} << "A____" << QStringList{"ABC"};
    QTest::newRow("a longer word whose first letters fit is listed")
        << 3 << QStringList{"ABCDE", "AXB"} << "AB_" << QStringList{"ABCDE"};
    QTest::newRow("a digit goes through the plain test")
        << 3 << QStringList{"A1B", "A2B", "a1c"} << "_1_" << QStringList{"A1B", "a1c"};
    QTest::newRow("a digit beside a letter")
        << 3 << QStringList{"A1B", "B1B", "a1c"} << "A1_" << QStringList{"A1B", "a1c"};
    QTest::newRow("an accented capital finds the small accented letter, not the plain one")
        << 3 << QStringList{"été", "ete", "ÉTÉ", "Été"} << "É__" << QStringList{"été", "ÉTÉ", "Été"};
    QTest::newRow("an accented letter in a word does not hide a plain fixed letter")
        << 5 << QStringList{"ÉLÈVE", "ELEVE", "élève"} << "_L__E" << QStringList{"ÉLÈVE", "ELEVE", "élève"};
}

// Every rule holds for the indexed search, the plain scan, the record-by-record scan of a
// file through a cursor, and the dictionary loaded from that file.
void MatcherTests::rules()
{
    QFETCH(int, length);
    QFETCH(QStringList, column);
    QFETCH(QString, pattern);
    QFETCH(QStringList, expected);

    const WordColumn words = columnOf(length, column);
    QCOMPARE(wordsAt(words, PatternMatch(words, pattern, length)), expected);
    QCOMPARE(wordsAt(words, plainScan(words, pattern, length)), expected);

    QTemporaryDir dir;
    const QString path = test::makeDictionary(dir, {{length, column}});
    DataControl abcd(schema::Abcd);
    abcd.setDatabaseName(path);
    QVERIFY(abcd.open(Connection::Mode::ReadOnly));
    QCOMPARE(DictionaryScan(abcd, pattern, length), expected);
    QCOMPARE(abcd.position(), 0);
    QCOMPARE(DictionaryScan(abcd, pattern, length), expected);

    Status status;
    const auto loaded = Dictionary::load(path, &status);
    QVERIFY2(loaded, qPrintable(status.message));
    QCOMPARE(wordsAt(loaded->column(length), PatternMatch(loaded->column(length), pattern, length)), expected);
}

void MatcherTests::countCaption_data()
{
    QTest::addColumn<qsizetype>("count");
    QTest::addColumn<QString>("caption");
    QTest::newRow("none") << qsizetype(0) << "0 mot";
    QTest::newRow("one") << qsizetype(1) << "1 mot";
    QTest::newRow("two") << qsizetype(2) << "2 mots";
    QTest::newRow("many") << qsizetype(12345) << "12345 mots";
}

void MatcherTests::countCaption()
{
    QFETCH(qsizetype, count);
    QFETCH(QString, caption);
    QCOMPARE(vorane::countCaption(count), caption);
}

// Column 3 stops at its empty value although words follow it; column 4 stops where its
// records run out, above the end of the table.
void MatcherTests::columnEndsAtFirstEmpty()
{
    QTemporaryDir dir;
    const QString path = test::makeDictionary(dir, {{3, {"ABC", "ABD", "", "ABE"}}, {4, {"ABCD"}}, {5, {"A", "B", "C", "D", "E"}}});
    Status status;
    const auto loaded = Dictionary::load(path, &status);
    QVERIFY2(loaded, qPrintable(status.message));
    const WordColumn &three = loaded->column(3);
    QCOMPARE(wordsAt(three, PatternMatch(three, "AB_", 3)), (QStringList{"ABC", "ABD"}));
    QCOMPARE(loaded->column(4).size(), 1);
    // As a word source: the same list, and nothing asked past its end or outside 3..20.
    const WordSource &source = *loaded;
    QCOMPARE(source.count(3), 2);
    QCOMPARE(source.words(3, source.match("AB_", 3)), (QStringList{"ABC", "ABD"}));
    QCOMPARE(source.word(3, 1), QStringLiteral("ABD"));
    QCOMPARE(source.word(3, 2), QString());
    QCOMPARE(source.count(21), 0);
    QVERIFY(source.match("___", 2).empty());
    QVERIFY(!source.anyFits("ABE", 3)); // past the first empty value

    DataControl abcd(schema::Abcd);
    abcd.setDatabaseName(path);
    QVERIFY(abcd.open(Connection::Mode::ReadOnly));
    QCOMPARE(DictionaryScan(abcd, "AB_", 3), (QStringList{"ABC", "ABD"}));
    QCOMPARE(abcd.position(), 0);
    QCOMPARE(DictionaryScan(abcd, "____", 4), QStringList{"ABCD"});
    QCOMPARE(abcd.position(), 0);
}

// Seeded random patterns over every length of the real dictionary: letters copied from
// words (so there are hits, accented ones going through the plain test), random capitals
// (mostly no hits) and patterns with every position open.
void MatcherTests::fullDictionaryAgreesWithPlainScan()
{
    Status status;
    const auto dictionary = Dictionary::open(test::builtDataDirectory() + QStringLiteral("/crucidic.don"), &status);
    QVERIFY2(dictionary, qPrintable(status.message));
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> lengths(schema::MinWordLength, schema::MaxWordLength);
    std::uniform_int_distribution<int> fixedCount(0, 4);
    for (int i = 0; i < 400; ++i) {
        const WordColumn &column = dictionary->column(lengths(random));
        QVERIFY(column.size() > 0);
        const QString pattern = randomPattern(column, fixedCount(random), i % 4 != 3, random);
        const auto indexed = PatternMatch(column, pattern, column.length);
        const auto plain = plainScan(column, pattern, column.length);
        QVERIFY2(std::ranges::equal(indexed, plain), qPrintable(QStringLiteral("pattern %1: %2 against %3 words")
                                                  .arg(pattern).arg(indexed.size()).arg(plain.size())));
        QVERIFY2(plain == textReference(column, pattern, column.length), qPrintable(pattern));
        QCOMPARE(anyFits(column, pattern, column.length), !plain.empty());
        // The windows ask the dictionary as a word source: the same words, in the same order.
        const WordSource &source = *dictionary;
        QVERIFY2(std::ranges::equal(source.match(pattern, column.length), indexed), qPrintable(pattern));
        QCOMPARE(source.anyFits(pattern, column.length), !plain.empty());
    }
}

// The same over a long column of every kind of word: every way the search can take (a
// list alone, a walk testing bits or bytes, bitsets ANDed) gives the words of the rule.
void MatcherTests::largeColumnAgreesWithTheText()
{
    std::mt19937 random(20261213);
    const WordColumn column = largeColumn(random);
    QVERIFY(column.runs() > 1);
    std::uniform_int_distribution<int> fixedCount(1, 4), fromWords(0, 3);
    for (int i = 0; i < 150; ++i) {
        const QString pattern = randomPattern(column, fixedCount(random), fromWords(random) != 0, random);
        const auto indexed = PatternMatch(column, pattern, 8);
        QVERIFY2(std::ranges::equal(indexed, textReference(column, pattern, 8)), qPrintable(pattern));
        QVERIFY2(std::ranges::equal(indexed, plainScan(column, pattern, 8)), qPrintable(pattern));
        QCOMPARE(anyFits(column, pattern, 8), !indexed.empty());
    }
}

// A column as long as the table is scanned to its last record without error, and the
// cursor comes back to the first record for the next scan.
void MatcherTests::dictionaryScanWalksToTheEndAndBack()
{
    QStringList longest;
    for (int i = 0; i < 300; ++i)
        longest << QStringLiteral("M%1").arg(i % 100, 2, 10, QLatin1Char('0'));
    QTemporaryDir dir;
    const QString path = test::makeDictionary(dir, {{3, longest}, {4, {"ABCD", "EFGH"}}});
    DataControl abcd(schema::Abcd);
    abcd.setDatabaseName(path);
    QVERIFY(abcd.open(Connection::Mode::ReadOnly));
    QCOMPARE(DictionaryScan(abcd, "___", 3), longest);
    QCOMPARE(abcd.position(), 0);
    QCOMPARE(DictionaryScan(abcd, "_07", 3), (QStringList{"M07", "M07", "M07"}));
    QCOMPARE(abcd.position(), 0);
    QCOMPARE(DictionaryScan(abcd, "E___", 4), QStringList{"EFGH"});
}

void MatcherTests::wordListFromNumbers()
{
    QTemporaryDir dir;
    Status status;
    const auto dictionary = Dictionary::load(test::makeDictionary(dir, {{3, {"ABC", "DEF", "GHI"}}}), &status);
    QVERIFY(dictionary);

    WordListModel model;
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.setWords(dictionary, 3, {2, 0, 7});
    QCOMPARE(model.words(), (QStringList{"GHI", "ABC"})); // 7 is not in the column
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.data(model.index(0)).toString(), QStringLiteral("GHI"));
    QCOMPARE(model.wordAt(5), QString());
    QCOMPARE(model.wordAt(-1), QString());
    QVERIFY(!(model.flags(model.index(0)) & Qt::ItemIsEditable));

    model.setAll(dictionary, 3);
    QCOMPARE(model.words(), (QStringList{"ABC", "DEF", "GHI"}));
    QCOMPARE(model.length(), 3);
    model.setAll(nullptr, 3);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(resets.count(), 3);
}

void MatcherTests::wordListCopyAndClear()
{
    WordListModel first, second;
    first.setWords(QStringList{"UN", "DEUX"});
    second.copyFrom(first);
    first.clear();
    QCOMPARE(first.rowCount(), 0);
    QCOMPARE(second.words(), (QStringList{"UN", "DEUX"}));
    QCOMPARE(second.length(), 0);
}

// The list holds its dictionary: it stays readable after every other holder let go.
void MatcherTests::wordListKeepsItsDictionary()
{
    QTemporaryDir dir;
    Status status;
    auto dictionary = Dictionary::load(test::makeDictionary(dir, {{4, {"ABRI", "OBUS"}}}), &status);
    QVERIFY(dictionary);
    WordListModel model, copy;
    model.setAll(dictionary, 4);
    copy.copyFrom(model);
    dictionary.reset();
    model.clear();
    QCOMPARE(copy.words(), (QStringList{"ABRI", "OBUS"}));
}

// The result list, the whole list of a length and the dead-end question all go through
// the source they are given, not to a dictionary column behind it.
void MatcherTests::listsAndDeadEndsAskTheirSource()
{
    const auto source = std::make_shared<const ListSource>(
        QHash<int, QStringList>{{4, {"ABRI", "OBUS", "abus", "ZOOM"}}, {3, {"MER"}}});
    WordListModel model;
    model.setWords(source, 4, source->match("__US", 4));
    QCOMPARE(model.words(), (QStringList{"OBUS", "abus"}));
    QCOMPARE(model.wordAt(1), QStringLiteral("abus"));
    QCOMPARE(model.length(), 4);
    model.setAll(source, 4);
    QCOMPARE(model.words(), (QStringList{"ABRI", "OBUS", "abus", "ZOOM"}));
    model.setWords(source, 3, {0, 4}); // 4 is past the list of that length
    QCOMPARE(model.words(), QStringList{"MER"});

    const crossings::AnyFits fits = crossings::sourceFits(source);
    QVERIFY(fits("Z___", 4));
    QVERIFY(!fits("X___", 4));
    QVERIFY(fits("___", 3));
    QVERIFY(!crossings::sourceFits(nullptr)("____", 4));
}

QTEST_GUILESS_MAIN(MatcherTests)
#include "MatcherTests.moc"
