// Making the data files: folding words for the dictionary, columns from a list, the template's content.
#include "StorageFixtures.h"
#include "support/TestSupport.h"

#include "core/storage/DataControl.h"
#include "core/storage/DataFiles.h"
#include "core/storage/Dictionary.h"
#include "core/storage/GridFile.h"
#include "core/storage/Schema.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vorane;

// Qt Test case for the data-file builders: each private slot runs as one test, and a slot named
// X_data supplies the rows that X runs on, one run per row.
class DataFilesTests : public QObject {
    Q_OBJECT

private slots:
    void dictionaryForm_data();
    void dictionaryForm();
    void columnsFromList();
    void templateContent_data();
    void templateContent();
    void templateReplacesFile();
    void dictionaryWrittenAsGiven();
};

void DataFilesTests::dictionaryForm_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("expected"); // empty: refused

    // Accepted rows show the fold: letters upper-cased, accents stripped, and the œ and æ
    // ligatures spread into two letters, so "cœur" (4 characters) becomes "COEUR" (5).
    QTest::newRow("plain lower case") << "maison" << "MAISON";
    QTest::newRow("capitals kept") << "Paris" << "PARIS";
    QTest::newRow("acute accents") << QStringLiteral("été") << "ETE";
    QTest::newRow("grave accent") << QStringLiteral("après") << "APRES";
    QTest::newRow("circumflex") << QStringLiteral("forêt") << "FORET";
    QTest::newRow("diaeresis") << QStringLiteral("naïf") << "NAIF";
    QTest::newRow("cedilla") << QStringLiteral("garçon") << "GARCON";
    QTest::newRow("oe ligature") << QStringLiteral("cœur") << "COEUR";
    QTest::newRow("capital OE ligature") << QStringLiteral("Œuvre") << "OEUVRE";
    QTest::newRow("ae ligature") << QStringLiteral("cæcum") << "CAECUM";
    QTest::newRow("capital accented") << QStringLiteral("ÉCOLE") << "ECOLE";
    QTest::newRow("y diaeresis") << QStringLiteral("Aÿ") << "AY";
    // Here each accent is a separate combining mark after a plain e, so the fold has to give ETE
    // from decomposed text just as it does from precomposed é.
    QTest::newRow("accent already decomposed") << QStringLiteral("e\u0301te\u0301") << "ETE";
    QTest::newRow("hyphen refused") << "porte-clef" << "";
    QTest::newRow("apostrophe refused") << "aujourd'hui" << "";
    QTest::newRow("typographic apostrophe refused") << QStringLiteral("aujourd\u2019hui") << "";
    QTest::newRow("space refused") << "pomme de terre" << "";
    QTest::newRow("digit refused") << "mp3" << "";
    // ß is refused, not spread into SS, unlike œ and æ, which are spread.
    QTest::newRow("sharp s refused") << QStringLiteral("straße") << "";
    QTest::newRow("greek refused") << QStringLiteral("αβγ") << "";
    // The fi ligature is a single character and is refused, unlike œ and æ.
    QTest::newRow("fi ligature refused") << QStringLiteral("\uFB01n") << "";
    QTest::newRow("empty refused") << "" << "";
}

void DataFilesTests::dictionaryForm()
{
    QFETCH(QString, word);
    QFETCH(QString, expected);
    // The result is optional, and an empty expected string marks a refused word, so has_value must
    // be false for exactly those rows.
    const auto form = datafiles::dictionaryForm(word);
    QCOMPARE(form.has_value(), !expected.isEmpty());
    if (form)
        QCOMPARE(*form, expected);
}

void DataFilesTests::columnsFromList()
{
    // Raw UTF-8 bytes with a byte-order mark, mixed line ends, blanks and padding, so that the
    // parser has to tolerate each of them.
    const QByteArray list = QStringLiteral(
        "\uFEFFzèbre\n"             // byte-order mark before the first word
        "été\r\n"                  // CRLF line
        "ETE\n"
        "Été\n"                     // the same word three times after folding
        "ab\n"                      // too short
        "abc\n"
        "\n"                        // blank line
        "  tasse  \n"               // spaces around
        "porte-clef\n"              // refused
        "anticonstitutionnelles\n"  // 22 letters: too long
        "intergouvernementale\n"    // 20 letters
        "chat\n"
        "bras\n"
        "arbre\n").toUtf8();
    // The result maps each word length to its folded words, sorted and without duplicates: été,
    // ETE and Été become one ETE, "ab" (2 letters) and the 22-letter word are dropped, the
    // 20-letter word is kept, and lengths that got no words have no key.
    const auto columns = datafiles::columnsFromList(list);
    const std::map<int, QStringList> expected{
        {3, {QStringLiteral("ABC"), QStringLiteral("ETE")}},
        {4, {QStringLiteral("BRAS"), QStringLiteral("CHAT")}},
        {5, {QStringLiteral("ARBRE"), QStringLiteral("TASSE"), QStringLiteral("ZEBRE")}},
        {20, {QStringLiteral("INTERGOUVERNEMENTALE")}},
    };
    QCOMPARE(columns, expected);
}

void DataFilesTests::templateContent_data()
{
    // Both rows must give the same content, whether the template comes from the built data
    // directory or is written fresh by writeTemplate.
    QTest::addColumn<bool>("built");
    QTest::newRow("template of the data directory") << true;
    QTest::newRow("template written afresh") << false;
}

void DataFilesTests::templateContent()
{
    QFETCH(bool, built);
    QTemporaryDir dir;
    QString path = QDir(test::builtDataDirectory()).filePath(QStringLiteral("fichmod.mod"));
    if (!built) {
        path = dir.filePath(QStringLiteral("fichmod.mod"));
        QVERIFY(datafiles::writeTemplate(path));
        // Writing leaves exactly one file in the folder, so no journal or other side file remains.
        QCOMPARE(test::folderEntries(dir.path()), QStringList{QStringLiteral("fichmod.mod")});
    }
    QVERIFY(gridfile::check(path));
    // The Parametres table holds a single row giving a 7 by 7 grid.
    QCOMPARE(test::columnOn(path, QStringLiteral("SELECT \"N ligne\" || '/' || \"N colonne\" FROM Parametres")),
             QStringList{QStringLiteral("7/7")});
    // All 700 cells read back as empty strings, and none is NULL, so blank cells are stored as
    // empty text.
    const QStringList cases = test::casesOn(path);
    QCOMPARE(cases.size(), 700);
    QCOMPARE(cases.count(QString()), 700);
    QCOMPARE(test::queryOn(path, QStringLiteral("SELECT count(*) FROM Cases WHERE Texte IS NULL")).toInt(), 0);

    // DefH rows must be numbered 1 to 28 and DefV rows lettered A to Y ('A' + 0 to 24), in rowid
    // order.
    QStringList rows, columns;
    for (int r = 1; r <= 28; ++r)
        rows << QString::number(r);
    for (int c = 0; c < 25; ++c)
        columns << QString(QChar(u'A' + c));
    QCOMPARE(test::columnOn(path, QStringLiteral("SELECT \"N°\" FROM DefH ORDER BY rowid")), rows);
    QCOMPARE(test::columnOn(path, QStringLiteral("SELECT \"N°\" FROM DefV ORDER BY rowid")), columns);
    QCOMPARE(test::queryOn(path, QStringLiteral("SELECT count(*) FROM DefH WHERE \"Définitions horizontales\" <> ''")).toInt(), 0);
    QCOMPARE(test::queryOn(path, QStringLiteral("SELECT count(*) FROM DefV WHERE \"Définitions verticales\" <> ''")).toInt(), 0);
    // The template must not be in write-ahead mode, which would create -wal and -shm files beside
    // it.
    QVERIFY(test::queryOn(path, QStringLiteral("PRAGMA journal_mode")).toString().compare(QStringLiteral("wal"), Qt::CaseInsensitive) != 0);
}

void DataFilesTests::templateReplacesFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fichmod.mod"));
    {
        // A file that is not a database already sits at the target path, and writeTemplate has to
        // replace it rather than fail or leave it next to the new one.
        QFile junk(path);
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("pas une base");
    }
    QVERIFY(datafiles::writeTemplate(path));
    QVERIFY(gridfile::check(path));
    QCOMPARE(test::folderEntries(dir.path()), QStringList{QStringLiteral("fichmod.mod")});
}

void DataFilesTests::dictionaryWrittenAsGiven()
{
    QTemporaryDir dir;
    // The list is unsorted, mixes case and repeats ZOO, to show that makeDictionary writes words
    // exactly as given.
    const QStringList three{QStringLiteral("ZOO"), QStringLiteral("ail"), QStringLiteral("ZOO")};
    const QString path = test::makeDictionary(dir, {{3, three}, {6, {QStringLiteral("ABIMER")}}, {21, {QString(21, QLatin1Char('A'))}}});
    // The table holds 3 records, the length of the longest list (the three words of length 3).
    QCOMPARE(test::queryOn(path, QStringLiteral("SELECT count(*) FROM Abcd")).toInt(), 3);
    Status status;
    const auto dictionary = Dictionary::load(path, &status);
    QVERIFY2(dictionary, qPrintable(status.message));
    QCOMPARE(dictionary->column(3).words(), three); // order, case, duplicates kept
    QCOMPARE(dictionary->column(6).size(), 1);
    // 4 counts the three words of length 3 and the one of length 6; the 21-letter word is not
    // counted.
    QCOMPARE(dictionary->wordCount(), 4);
}

// Entry point that runs every slot of this class with the given command-line arguments.
int runDataFilesTests(int argc, char **argv)
{
    DataFilesTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "DataFilesTests.moc"
