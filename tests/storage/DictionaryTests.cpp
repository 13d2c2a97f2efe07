// The dictionary: the built file, where a column ends, bad files, the shared copy, read-only opening.
#include "StorageFixtures.h"
#include "support/TestSupport.h"

#include "storage/DataControl.h"
#include "storage/Dictionary.h"
#include "storage/Schema.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace vorane;

namespace {

QString builtDictionary()
{
    return QDir(test::builtDataDirectory()).filePath(QString::fromLatin1(Dictionary::FileName));
}

// The word a generated record r holds in column "5": four letters counting r, then Z.
QString generatedWord(int r)
{
    QString word;
    for (int divisor : {17576, 676, 26, 1})
        word += QChar(u'A' + (r / divisor) % 26);
    return word + QLatin1Char('Z');
}

} // namespace

class DictionaryTests : public QObject {
    Q_OBJECT

private slots:
    void builtDictionary();
    void columnEnds_data();
    void columnEnds();
    void columnEndsAtTwoHundredThousand();
    void positionIndex();
    void badFiles_data();
    void badFiles();
    void sharedWhileHeld();
    void reloadedAfterChange();
    void failedOpenIsNotRemembered();
    void readOnlyFolder();
};

void DictionaryTests::builtDictionary()
{
    Status status;
    const auto dictionary = Dictionary::open(::builtDictionary(), &status);
    QVERIFY2(dictionary, qPrintable(status.message));
    QVERIFY(status);
    QVERIFY2(dictionary->wordCount() > 300000 && dictionary->wordCount() < 350000,
             qPrintable(QString::number(dictionary->wordCount())));
    int longest = 0;
    for (int n = schema::MinWordLength; n <= schema::MaxWordLength; ++n) {
        const WordColumn &column = dictionary->column(n);
        QCOMPARE(column.length, n);
        QVERIFY2(column.size() > 0, qPrintable(QString::number(n)));
        QVERIFY2(std::is_sorted(column.words.begin(), column.words.end()), qPrintable(QString::number(n)));
        for (const QString &word : column.words) {
            QCOMPARE(word.size(), n);
            for (const QChar c : word)
                QVERIFY2(c >= QLatin1Char('A') && c <= QLatin1Char('Z'), qPrintable(word));
        }
        longest = std::max(longest, column.size());
    }
    QCOMPARE(dictionary->column(10).size(), longest);
    QVERIFY(longest > 40000 && longest < 60000);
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
    if (!blank.isEmpty())
        QVERIFY(test::execOn(path, QStringLiteral("UPDATE Abcd SET \"4\" = %1 WHERE rowid = 3").arg(blank)));
    Status status;
    const auto dictionary = Dictionary::load(path, &status);
    QVERIFY2(dictionary, qPrintable(status.message));
    QCOMPARE(dictionary->column(4).size(), expected);
    QCOMPARE(dictionary->column(4).words, std::vector<QString>(four.begin(), four.begin() + expected));
    // The other columns are independent: "3" ends after its one word.
    QCOMPARE(dictionary->column(3).size(), 1);
    QCOMPARE(dictionary->column(7).size(), 0);
}

void DictionaryTests::columnEndsAtTwoHundredThousand()
{
    QTemporaryDir dir;
    const QString path = test::makeDictionary(dir, {});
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
    QCOMPARE(five.size(), schema::MaxScannedRecords);
    QCOMPARE(five.words.front(), generatedWord(1));
    QCOMPARE(five.words.back(), generatedWord(200000));
    QCOMPARE(dictionary->column(3).size(), 1);
}

void DictionaryTests::positionIndex()
{
    WordColumn column;
    column.length = 3;
    column.words = {QStringLiteral("abc"), QStringLiteral("ABD"), QStringLiteral("xbc"), QStringLiteral("ÉTÉ")};
    column.buildIndex();
    QCOMPARE(column.positions.size(), size_t(3));
    QCOMPARE(column.positions[0][0], (std::vector<std::uint32_t>{0, 1})); // A in first place, either case
    QCOMPARE(column.positions[1][1], (std::vector<std::uint32_t>{0, 1, 2}));
    QCOMPARE(column.positions[2][2], (std::vector<std::uint32_t>{0, 2}));
    QCOMPARE(column.positions[2][3], (std::vector<std::uint32_t>{1}));
    QCOMPARE(column.positions[1][19], (std::vector<std::uint32_t>{3}));
    QVERIFY(column.positions[0][4].empty()); // É is not E in the index
}

void DictionaryTests::badFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("code");
    QTest::newRow("missing file") << "missing" << ErrorCode::FileMissing;
    QTest::newRow("not a database") << "text" << ErrorCode::NotADatabase;
    QTest::newRow("no table Abcd") << "template" << ErrorCode::MissingTable;
    QTest::newRow("a missing column") << "no 17" << ErrorCode::MissingField;
}

void DictionaryTests::badFiles()
{
    QFETCH(QString, kind);
    QFETCH(int, code);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("crucidic.don"));
    if (kind == "text") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("AIL\nABRI\n");
    } else if (kind == "template") {
        test::makeGrid(dir, QStringLiteral("crucidic.don"));
    } else if (kind == "no 17") {
        test::makeDictionary(dir, {{3, {QStringLiteral("AIL")}}});
        QVERIFY(test::execOn(path, QStringLiteral("ALTER TABLE Abcd DROP COLUMN \"17\"")));
    }
    const QByteArray before = test::fileHash(path);
    for (auto open : {&Dictionary::open, &Dictionary::load}) {
        Status status;
        const auto dictionary = open(path, &status);
        QVERIFY(!dictionary);
        QVERIFY(!status);
        QCOMPARE(status.code, code);
        QVERIFY2(status.message.contains(QStringLiteral("crucidic.don")), qPrintable(status.message));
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
    auto second = Dictionary::open(QDir(dir.path()).filePath(QStringLiteral("./crucidic.don")), &status);
    QCOMPARE(second.get(), first.get());
    QVERIFY(status);
    // load always reads the file again.
    auto loaded = Dictionary::load(path, &status);
    QVERIFY(loaded);
    QVERIFY(loaded.get() != first.get());
}

void DictionaryTests::reloadedAfterChange()
{
    QTemporaryDir dir;
    const QString path = test::makeDictionary(dir, {{3, {QStringLiteral("AIL")}}});
    Status status;
    const auto before = Dictionary::open(path, &status);
    QVERIFY(before);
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
    QVERIFY(!Dictionary::open(path, &status));
    test::makeDictionary(dir, {{3, {QStringLiteral("AIL")}}});
    const auto dictionary = Dictionary::open(path, &status);
    QVERIFY2(dictionary, qPrintable(status.message));
    QCOMPARE(dictionary->column(3).size(), 1);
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
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                              | QFile::ReadOther | QFile::ExeOther));
    const auto restore = qScopeGuard([&] { QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });

    Status status;
    const auto dictionary = Dictionary::load(path, &status);
    QVERIFY2(dictionary, qPrintable(status.message));
    QCOMPARE(dictionary->wordCount(), Dictionary::open(::builtDictionary(), &status)->wordCount());

    DataControl abcd(schema::Abcd);
    abcd.setDatabaseName(path);
    QVERIFY(abcd.open(Connection::Mode::ReadOnly));
    QVERIFY(!abcd.value(QStringLiteral("3")).isEmpty());
    QSqlQuery journal(abcd.connection()->db());
    QVERIFY(journal.exec(QStringLiteral("PRAGMA journal_mode")) && journal.next());
    QVERIFY(journal.value(0).toString().compare(QStringLiteral("wal"), Qt::CaseInsensitive) != 0);
    journal.finish();
    QVERIFY(abcd.moveNext());
    QVERIFY(abcd.unload());

    QCOMPARE(test::folderEntries(folder), QStringList{QStringLiteral("crucidic.don")});
    QCOMPARE(test::fileHash(path), before);
}

int runDictionaryTests(int argc, char **argv)
{
    DictionaryTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "DictionaryTests.moc"
