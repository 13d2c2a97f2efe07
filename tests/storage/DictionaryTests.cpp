// The dictionary: the built file, where a column ends, bad files, the shared copy, read-only opening.
#include "StorageFixtures.h"
#include "support/TestSupport.h"

#include "core/storage/DataControl.h"
#include "core/storage/Dictionary.h"
#include "core/storage/DictionaryStore.h"
#include "core/storage/Schema.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace vorane;

namespace {

// Path of the dictionary file in the built data directory, shared by several tests as a large real
// file.
QString builtDictionary()
{
    return QDir(test::builtDataDirectory()).filePath(QString::fromLatin1(Dictionary::FileName));
}

// The word a generated record r holds in column "5": four letters counting r, then Z.
QString generatedWord(int r)
{
    QString word;
    // Base-26 digits, most significant first: for r = 27 the quotients 0, 0, 1, 27 give A, A, B, B
    // (27 % 26 = 1), so the word is "AABBZ", the same as the SQL in columnPastTwoHundredThousand
    // builds.
    for (int divisor : {17576, 676, 26, 1})
        word += QChar(u'A' + (r / divisor) % 26);
    return word + QLatin1Char('Z');
}

} // namespace

// Tests of Dictionary loading and sharing, of WordColumn indexing, of DictionaryStore and of the
// vorane-mkdata tool.
class DictionaryTests : public QObject {
    Q_OBJECT

private slots:
    void builtDictionary();
    void columnEnds_data();
    void columnEnds();
    void columnPastTwoHundredThousand();
    void loadedColumnsEqualTheFile();
    void positionIndex();
    void badFiles_data();
    void badFiles();
    void sharedWhileHeld();
    void reloadedAfterChange();
    void failedOpenIsNotRemembered();
    void storeKeepsOneCopyPerFileState();
    void mkdataWarnsPastTwoHundredThousand_data();
    void mkdataWarnsPastTwoHundredThousand();
    void readOnlyFolder();
};

void DictionaryTests::builtDictionary()
{
    Status status;
    const auto dictionary = Dictionary::open(::builtDictionary(), &status);
    QVERIFY2(dictionary, qPrintable(status.message));
    QVERIFY(status);
    // The printed count shows the actual figure when the range check fails.
    QVERIFY2(dictionary->wordCount() > 300000 && dictionary->wordCount() < 350000,
             qPrintable(QString::number(dictionary->wordCount())));
    int longest = 0;
    // Each column from MinWordLength to MaxWordLength must be non-empty, sorted, and hold only
    // n-letter words in A to Z.
    for (int n = schema::MinWordLength; n <= schema::MaxWordLength; ++n) {
        const WordColumn &column = dictionary->column(n);
        QCOMPARE(column.length, n);
        QVERIFY2(column.size() > 0, qPrintable(QString::number(n)));
        const QStringList words = column.words();
        QVERIFY2(std::is_sorted(words.begin(), words.end()), qPrintable(QString::number(n)));
        for (const QString &word : words) {
            QCOMPARE(word.size(), n);
            for (const QChar c : word)
                QVERIFY2(c >= QLatin1Char('A') && c <= QLatin1Char('Z'), qPrintable(word));
        }
        longest = std::max(longest, column.size());
    }
    // Column 10 is the largest, between 40000 and 60000 words.
    QCOMPARE(dictionary->column(10).size(), longest);
    QVERIFY(longest > 40000 && longest < 60000);
    // Lengths outside the schema range give empty columns rather than an error.
    QCOMPARE(dictionary->column(2).size(), 0);
    QCOMPARE(dictionary->column(21).size(), 0);
}

// A column ends at its first empty value, whatever follows, or at the end of the table.
void DictionaryTests::columnEnds_data()
{
    QTest::addColumn<QString>("blank"); // SQL value put into record 3 of column "4"
    QTest::addColumn<int>("expected");
    QTest::newRow("empty text ends the column") << "''" << 2;
    QTest::newRow("NULL ends the column") << "NULL" << 2;
    // An empty blank string means no UPDATE is run, so all five words stay and the column ends
    // with the table.
    QTest::newRow("end of the table") << "" << 5;
}

void DictionaryTests::columnEnds()
{
    QFETCH(QString, blank);
    QFETCH(int, expected);
    QTemporaryDir dir;
    const QStringList four{QStringLiteral("ABRI"), QStringLiteral("BRAS"), QStringLiteral("CRIN"),
                           QStringLiteral("DUNE"), QStringLiteral("ECHO")};
    const QString path = test::makeDictionary(dir, {{3, {QStringLiteral("AIL")}}, {4, four}});
    // Record 3 of column "4" is blanked, leaving DUNE and ECHO in records 4 and 5 after the gap.
    if (!blank.isEmpty())
        QVERIFY(test::execOn(path, QStringLiteral("UPDATE Abcd SET \"4\" = %1 WHERE rowid = 3").arg(blank)));
    Status status;
    const auto dictionary = Dictionary::load(path, &status);
    QVERIFY2(dictionary, qPrintable(status.message));
    // The column stops at the blanked record, so with '' or NULL in record 3 only ABRI and BRAS
    // remain, size 2.
    QCOMPARE(dictionary->column(4).size(), expected);
    QCOMPARE(dictionary->column(4).words(), four.mid(0, expected));
    // The other columns are independent: "3" ends after its one word.
    QCOMPARE(dictionary->column(3).size(), 1);
    // Column 7 was given no words, so it is empty.
    QCOMPARE(dictionary->column(7).size(), 0);
}

// A column runs on past record 200000 (the Dico window lists it all); a search reaches
// only its first 200000 words, and only those are indexed.
void DictionaryTests::columnPastTwoHundredThousand()
{
    QTemporaryDir dir;
    const QString path = test::makeDictionary(dir, {});
    // The recursive CTE counts r from 1 to 200003, and CASE with no ELSE leaves column "3" NULL
    // after record 1, so it holds only ILE, while column "5" gets generatedWord(r) in each record.
    QVERIFY(test::execOn(path, QStringLiteral(
        "WITH RECURSIVE n(r) AS (SELECT 1 UNION ALL SELECT r + 1 FROM n WHERE r < 200003) "
        "INSERT INTO Abcd (\"3\", \"5\") SELECT CASE WHEN r = 1 THEN 'ILE' END, "
        "char(65 + (r / 17576) % 26) || char(65 + (r / 676) % 26) || char(65 + (r / 26) % 26) || char(65 + r % 26) || 'Z' "
        "FROM n")));
    QCOMPARE(test::queryOn(path, QStringLiteral("SELECT count(*) FROM Abcd")).toInt(), 200003);
    Status status;
    const auto dictionary = Dictionary::load(path, &status);
    QVERIFY2(dictionary, qPrintable(status.message));
    const WordColumn &five = dictionary->column(5);
    // All 200003 words are loaded, but only MaxScannedRecords of them are searchable.
    QCOMPARE(five.size(), 200003);
    QCOMPARE(five.searchable(), schema::MaxScannedRecords);
    // Word indexes are zero-based, so word(i) is record i + 1.
    QCOMPARE(five.word(0), generatedWord(1));
    QCOMPARE(five.word(199999), generatedWord(200000));
    QCOMPARE(five.word(200002), generatedWord(200003));
    // Z in last place: every searchable word is in the index, and none beyond.
    const auto last = five.numbers(4, 'z' - 'a');
    QCOMPARE(int(last.size()), schema::MaxScannedRecords);
    QCOMPARE(last.back(), std::uint32_t(199999));
    // Column 3 ends at the NULL in record 2, leaving its one word.
    QCOMPARE(dictionary->column(3).size(), 1);
}

// What a loaded column holds is what the file holds, word for word: plain words kept as
// bytes, and any other text (small letters, accents, characters beyond Latin-1, another
// length) kept whole.
void DictionaryTests::loadedColumnsEqualTheFile()
{
    QTemporaryDir dir;
    // Column 3 deliberately mixes lower case, accents, Œ, wrong lengths, a digit, the long s and a
    // duplicate, nine entries in all.
    const std::map<int, QStringList> columns{
        {3, {"ABC", "abc", "ÉTÉ", "ŒIL", "AB", "ABCD", "A1B", "ſOS", "ABC"}},
        {4, {"ABRI"}},
        {20, {QString(20, QLatin1Char('Z')), QString(19, QLatin1Char('Y')) + QChar(0x2126)}}};
    const QString path = test::makeDictionary(dir, columns);
    Status status;
    const auto small = Dictionary::load(path, &status);
    QVERIFY2(small, qPrintable(status.message));
    for (const auto &[length, words] : columns)
        QCOMPARE(small->column(length).words(), words);
    // An index past the end (9 in a nine-word column) gives an empty string.
    QCOMPARE(small->column(3).word(9), QString());
    // A file in write-ahead mode is read through the file itself rather than copied whole.
    QVERIFY(test::execOn(path, QStringLiteral("PRAGMA journal_mode = WAL")));
    const auto ahead = Dictionary::load(path, &status);
    QVERIFY2(ahead, qPrintable(status.message));
    for (const auto &[length, words] : columns)
        QCOMPARE(ahead->column(length).words(), words);

    // The built dictionary, every column against the file read directly.
    const auto built = Dictionary::open(::builtDictionary(), &status);
    QVERIFY2(built, qPrintable(status.message));
    for (int n = schema::MinWordLength; n <= schema::MaxWordLength; ++n) {
        // group_concat joins the non-NULL values in rowid order and the result is split back on
        // spaces, giving the file's own word list for length n.
        const QStringList stored = test::queryOn(::builtDictionary(),
            QStringLiteral("SELECT group_concat(w, ' ') FROM (SELECT \"%1\" AS w FROM Abcd WHERE \"%1\" IS NOT NULL ORDER BY rowid)").arg(n))
                                       .toString().split(QLatin1Char(' '));
        QVERIFY2(built->column(n).words() == stored, qPrintable(QString::number(n)));
    }
}

void DictionaryTests::positionIndex()
{
    // A column built directly from six words, some of them mixed-case, accented, too short or
    // holding a digit, to check what the position index takes in.
    const WordColumn column(3, {QStringLiteral("abc"), QStringLiteral("ABD"), QStringLiteral("xbc"), QStringLiteral("ÉTÉ"),
                                QStringLiteral("ſa"), QStringLiteral("a1")});
    using Numbers = WordNumbers;
    // Letter 0 at position 0 matches "abc", "ABD" and "a1".
    QCOMPARE(column.numbers(0, 0), (Numbers{0, 1, 5})); // A in first place, either case
    // Position 1 letter 1 (B) matches abc, ABD and xbc.
    QCOMPARE(column.numbers(1, 1), (Numbers{0, 1, 2}));
    QCOMPARE(column.numbers(2, 2), (Numbers{0, 2}));
    // Position 2 letter 3 (D) matches only ABD.
    QCOMPARE(column.numbers(2, 3), (Numbers{1}));
    // The unaccented T in the middle of ÉTÉ (letter 19) is indexed.
    QCOMPARE(column.numbers(1, 19), (Numbers{3}));
    QCOMPARE(column.numbers(0, 18), (Numbers{4})); // the long s folds to s
    QVERIFY(column.numbers(0, 4).empty());         // É is not E in the index
    QVERIFY(column.numbers(2, 0).empty());         // nothing beyond a short word's end
}

void DictionaryTests::badFiles_data()
{
    // kind chooses how the bad file at crucidic.don is made, and code is the ErrorCode both
    // loaders must report for it.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("code");
    QTest::newRow("missing file") << "missing" << ErrorCode::FileMissing;
    QTest::newRow("not a database") << "text" << ErrorCode::NotADatabase;
    QTest::newRow("no table Abcd") << "template" << ErrorCode::MissingTable;
    QTest::newRow("a missing column") << "no 17" << ErrorCode::MissingField;
    QTest::newRow("cut short") << "cut" << ErrorCode::NotADatabase;
    QTest::newRow("a damaged page amid the words") << "damaged" << ErrorCode::SqlFailure;
}

void DictionaryTests::badFiles()
{
    QFETCH(QString, kind);
    QFETCH(int, code);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("crucidic.don"));
    // The "missing" kind writes nothing, so the path does not exist.
    if (kind == "text") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("AIL\nABRI\n");
    } else if (kind == "template") {
        // A grid file is a real database but has no Abcd table.
        test::makeGrid(dir, QStringLiteral("crucidic.don"));
    } else if (kind == "cut") {
        // The built dictionary, its second half lost: its first pages and tables are whole.
        QVERIFY(QFile::copy(::builtDictionary(), path));
        QFile file(path);
        // Halving the copy keeps the header and tables but loses the data pages.
        QVERIFY(file.resize(file.size() / 2));
    } else if (kind == "damaged") {
        QVERIFY(QFile::copy(::builtDictionary(), path));
        // A page in the middle of the words, which come before the filler's scores when the
        // file has them.
        const int pageSize = test::queryOn(path, QStringLiteral("PRAGMA page_size")).toInt();
        const QVariant scoresPage =
            test::queryOn(path, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'Cotes'"));
        const qint64 wordPages = scoresPage.isValid() && !scoresPage.isNull()
                                     ? scoresPage.toLongLong() - 1
                                     : test::queryOn(path, QStringLiteral("PRAGMA page_count")).toLongLong();
        // More than two pages are needed so that the middle page lies beyond the first pages.
        QVERIFY(pageSize > 0 && wordPages > 2);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(wordPages / 2 * pageSize));
        file.write(QByteArray(pageSize, '\xff'));
    } else if (kind == "no 17") {
        test::makeDictionary(dir, {{3, {QStringLiteral("AIL")}}});
        // Dropping column "17" leaves a valid Abcd table that lacks one expected field.
        QVERIFY(test::execOn(path, QStringLiteral("ALTER TABLE Abcd DROP COLUMN \"17\"")));
    }
    // The hash taken before the attempts shows that neither open nor load modifies the bad file.
    const QByteArray before = test::fileHash(path);
    // Both entry points must fail the same way, each with its own Status.
    for (auto open : {&Dictionary::open, &Dictionary::load}) {
        Status status;
        const auto dictionary = open(path, &status);
        QVERIFY(!dictionary);
        QVERIFY(!status);
        QCOMPARE(status.code, code);
        // The message names the file, and the loop below checks that none of the SQLite engine's
        // English wording appears in it.
        QVERIFY2(status.message.contains(QStringLiteral("crucidic.don")), qPrintable(status.message));
        // Said in French: none of the engine's own English words ("database disk image is malformed").
        for (const char *english : {"database", "malformed", "no such", "error"})
            QVERIFY2(!status.message.contains(QLatin1String(english), Qt::CaseInsensitive), qPrintable(status.message));
    }
    QCOMPARE(test::fileHash(path), before);
}

void DictionaryTests::sharedWhileHeld()
{
    QTemporaryDir dir;
    const QString path = test::makeDictionary(dir, {{3, {QStringLiteral("AIL")}}});
    Status status;
    auto first = Dictionary::open(path, &status);
    QVERIFY(first);
    // The path with "./" still yields the same object, so open treats the two spellings as one
    // file.
    auto second = Dictionary::open(QDir(dir.path()).filePath(QStringLiteral("./crucidic.don")), &status);
    QCOMPARE(second.get(), first.get());
    QVERIFY(status);
    // load always reads the file again.
    auto loaded = Dictionary::load(path, &status);
    QVERIFY(loaded);
    // load always makes a new object, separate from the shared one that open returned.
    QVERIFY(loaded.get() != first.get());
}

void DictionaryTests::reloadedAfterChange()
{
    QTemporaryDir dir;
    const QString path = test::makeDictionary(dir, {{3, {QStringLiteral("AIL")}}});
    Status status;
    const auto before = Dictionary::open(path, &status);
    QVERIFY(before);
    // Rewriting the file between opens makes the next open read it again and give a new object.
    test::makeDictionary(dir, {{3, {QStringLiteral("AIL"), QStringLiteral("BOA")}}, {4, {QStringLiteral("ABRI")}}});
    const auto after = Dictionary::open(path, &status);
    QVERIFY2(after, qPrintable(status.message));
    QVERIFY(after.get() != before.get());
    QCOMPARE(after->column(3).size(), 2);
    QCOMPARE(after->column(4).size(), 1);
    QCOMPARE(before->column(3).size(), 1); // a holder keeps the copy it has
}

void DictionaryTests::failedOpenIsNotRemembered()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("crucidic.don"));
    Status status;
    // The failure for a missing file is not kept, so an open after the file is created succeeds.
    QVERIFY(!Dictionary::open(path, &status));
    test::makeDictionary(dir, {{3, {QStringLiteral("AIL")}}});
    const auto dictionary = Dictionary::open(path, &status);
    QVERIFY2(dictionary, qPrintable(status.message));
    QCOMPARE(dictionary->column(3).size(), 1);
}

// vorane-mkdata warns when a column holds words that no search can reach, and only then.
void DictionaryTests::mkdataWarnsPastTwoHundredThousand_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("warned");
    QTest::newRow("200000 words: all reached") << 200000 << false;
    QTest::newRow("200001 words: the last one is not") << 200001 << true;
}

void DictionaryTests::mkdataWarnsPastTwoHundredThousand()
{
    QFETCH(int, count);
    QFETCH(bool, warned);
    QTemporaryDir dir;
    QFile list(dir.filePath(QStringLiteral("mots.txt")));
    QVERIFY(list.open(QIODevice::WriteOnly));
    QByteArray words;
    // Column 5 gets count generated words and column 3 only ILE, so only column 5 can cross the
    // limit.
    for (int r = 1; r <= count; ++r)
        words += generatedWord(r).toLatin1() + '\n';
    words += "ILE\n";
    list.write(words);
    list.close();
    QProcess mkdata;
    // VORANE_MKDATA is the tool's path given at build time; the arguments are the mode, the word
    // list and the output file.
    mkdata.start(QStringLiteral(VORANE_MKDATA), {QStringLiteral("dictionary"), list.fileName(), dir.filePath(QStringLiteral("crucidic.don"))});
    // Two minutes are allowed for writing more than 200000 words.
    QVERIFY(mkdata.waitForFinished(120000));
    QCOMPARE(mkdata.exitCode(), 0);
    const QString errors = QString::fromUtf8(mkdata.readAllStandardError());
    QCOMPARE(errors.contains(QStringLiteral("warning: column 5 holds 200001 words")), warned);
    QCOMPARE(errors.contains(QStringLiteral("column 3")), false);
    if (!warned)
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
}

// The process's one copy: read in the background, kept while the file is unchanged, read
// again once it changed; a broken file fails once and is not read again until it changes.
void DictionaryTests::storeKeepsOneCopyPerFileState()
{
    // With inline mode off the store loads in the background; the scope guard turns inline mode
    // back on even when a failed check returns from the test early.
    DictionaryStore::setInline(false);
    const auto restore = qScopeGuard([] { DictionaryStore::setInline(true); });
    DictionaryStore &store = DictionaryStore::instance();
    QSignalSpy loaded(&store, &DictionaryStore::loaded);
    QTemporaryDir dir;
    const QString path = test::makeDictionary(dir, {{3, {QStringLiteral("AIL")}}});

    // The first query starts a load, and a second query before wait still reports Loading, while
    // the loaded signal fires only once.
    QCOMPARE(store.state(path), DictionaryStore::State::Loading);
    QCOMPARE(store.state(path), DictionaryStore::State::Loading);
    store.wait();
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(store.state(path), DictionaryStore::State::Ready);
    // While the file is unchanged, dictionary() keeps returning the same shared object.
    const auto first = store.dictionary();
    QCOMPARE(first->column(3).words(), QStringList{QStringLiteral("AIL")});
    QCOMPARE(store.state(path), DictionaryStore::State::Ready);
    QCOMPARE(store.dictionary(), first);

    test::makeDictionary(dir, {{3, {QStringLiteral("AIL"), QStringLiteral("BOA")}}});
    // Rewriting the file makes state() start a new load.
    QCOMPARE(store.state(path), DictionaryStore::State::Loading);
    store.wait();
    QCOMPARE(store.state(path), DictionaryStore::State::Ready);
    QCOMPARE(store.dictionary()->column(3).size(), 2);
    QCOMPARE(first->column(3).size(), 1); // a holder keeps the copy it has

    const QString broken = dir.filePath(QStringLiteral("autre.don"));
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("pas une base");
    file.close();
    // A non-database file fails with NotADatabase after the background read.
    QCOMPARE(store.state(broken), DictionaryStore::State::Loading);
    store.wait();
    QCOMPARE(store.state(broken), DictionaryStore::State::Failed);
    QCOMPARE(store.status().code, ErrorCode::NotADatabase);
    const int loads = loaded.count();
    // Asking again about the unchanged broken file gives Failed at once, without a new load or
    // signal.
    QCOMPARE(store.state(broken), DictionaryStore::State::Failed);
    QCOMPARE(loaded.count(), loads);
}

// The dictionary is only read: it opens from a folder nobody may write into, and leaves no file there.
void DictionaryTests::readOnlyFolder()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkdir(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("crucidic.don"));
    QVERIFY(QFile::copy(::builtDictionary(), path));
    const QByteArray before = test::fileHash(path);
    // The folder is made read and search only for everyone, and the guard gives the owner write
    // access back so that the temporary folder can be removed.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                              | QFile::ReadOther | QFile::ExeOther));
    const auto restore = qScopeGuard([&] { QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });

    Status status;
    const auto dictionary = Dictionary::load(path, &status);
    QVERIFY2(dictionary, qPrintable(status.message));
    // Loading from the read-only folder gives the same word count as the built file.
    QCOMPARE(dictionary->wordCount(), Dictionary::open(::builtDictionary(), &status)->wordCount());

    DataControl abcd(schema::Abcd);
    abcd.setDatabaseName(path);
    // DataControl reads the Abcd table directly in read-only mode; value("3") of the current
    // record must not be empty.
    QVERIFY(abcd.open(Connection::Mode::ReadOnly));
    QVERIFY(!abcd.value(QStringLiteral("3")).isEmpty());
    QSqlQuery journal(abcd.connection()->db());
    QVERIFY(journal.exec(QStringLiteral("PRAGMA journal_mode")) && journal.next());
    // The read-only connection must not be in write-ahead mode.
    QVERIFY(journal.value(0).toString().compare(QStringLiteral("wal"), Qt::CaseInsensitive) != 0);
    journal.finish();
    QVERIFY(abcd.moveNext());
    QVERIFY(abcd.unload());

    // Only the dictionary file remains, byte for byte as it was, so no journal file was created.
    QCOMPARE(test::folderEntries(folder), QStringList{QStringLiteral("crucidic.don")});
    QCOMPARE(test::fileHash(path), before);
}

// Entry point that runs every slot of this class with the given command-line arguments.
int runDictionaryTests(int argc, char **argv)
{
    DictionaryTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "DictionaryTests.moc"
