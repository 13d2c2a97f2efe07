// Files that are not good grids or dictionaries: each is refused with one clear message,
// or opens and reads cleanly; never a crash, and the file is never changed by looking at it.
#include "RobustnessFixtures.h"

#include "core/startup/Globals.h"
#include "core/storage/DataControl.h"
#include "core/storage/Dictionary.h"
#include "core/storage/GridFile.h"
#include "core/storage/Schema.h"
#include "support/TestSupport.h"
#include "ui/Forms.h"
#include "ui/ImageButton.h"
#include "windows/editor/FrmVorane.h"
#include "windows/startup/FrmAtt.h"
#include "windows/startup/FrmMenu.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

#include <functional>

using namespace vorane;

namespace {

// Refused means gridfile::check must fail, and Opens means it must pass. Either sets no
// expectation for the check; lookAt then tests whichever path the result leads to. The flipped
// copies use Either.
enum class Expect { Refused, Opens, Either };

// Builds the file under test at path (inside dir); false if the fixture could not be made.
using Maker = std::function<bool(const QTemporaryDir &dir, const QString &path)>;

// One row of the badGridFiles table. The name becomes the data tag, make builds the file, and
// expect is handed to lookAt. isDictionary skips the final dictionary-load step, because that file
// is a real dictionary and would load.
struct BadFile {
    const char *name;
    Maker make;
    Expect expect;
    bool isDictionary = false; // a good dictionary, only not a grid
};

// A copy of the template at path with the statements run on it.
bool gridWith(const QTemporaryDir &dir, const QString &path, const QStringList &statements, const QVariantList &values = {})
{
    // test::makeGrid is given only the file name and builds it inside dir. Comparing its result
    // with path fails the fixture when the build fails or when path is not directly inside dir.
    const QString made = test::makeGrid(dir, QFileInfo(path).fileName());
    if (made != path)
        return false;
    // Values are bound only to statements that contain a '?'. For example, "1 MB definitions"
    // binds megabyte to both of its UPDATEs, while a statement with no placeholder runs with an
    // empty list.
    for (const QString &sql : statements)
        if (!test::execOn(path, sql, sql.contains(QLatin1Char('?')) ? values : QVariantList{}))
            return false;
    // Every statement ran; the file is ready for lookAt.
    return true;
}

// The statements and values are captured by value, so the Maker can be stored in the static table
// and run later, when a row builds its file.
Maker grid(QStringList statements, QVariantList values = {})
{
    return [statements, values](const QTemporaryDir &dir, const QString &path) { return gridWith(dir, path, statements, values); };
}

// Writes content as the whole file; an empty array gives a zero-length file.
Maker bytes(QByteArray content)
{
    return [content](const QTemporaryDir &, const QString &path) { return test::writeBytes(path, content); };
}

// size maps the grid's full length to the new length. For example, n / 2 on a 40960-byte file
// keeps 20480 bytes, and the fixed cuts keep 100 or 4096 bytes whatever the length.
Maker truncatedGrid(std::function<qint64(qint64)> size)
{
    return [size](const QTemporaryDir &dir, const QString &path) {
        if (!gridWith(dir, path, {QStringLiteral("UPDATE Cases SET Texte = 'A'")}))
            return false;
        QFile file(path);
        // The file is cut in place with QFile::resize; no other byte changes.
        return file.resize(size(file.size()));
    };
}

// A grid whose one record, marked by its last field, claims a longer text than it holds:
// the table's count still reads, the record itself does not. The fields before the mark
// are set NULL, so that the byte before the mark is the mark's type in the record header.
Maker damagedRecord(QString table, QString assignments)
{
    // The mark is searched for as raw bytes in the whole file.
    return [table, assignments](const QTemporaryDir &dir, const QString &path) {
        const QByteArray mark("ZZMARKERZZ");
        if (!gridWith(dir, path, {QStringLiteral("UPDATE %1 SET %2 WHERE rowid = 7").arg(table, assignments)}))
            return false;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        QByteArray content = file.readAll();
        // The file is closed before writeBytes rewrites the same path.
        file.close();
        const qsizetype at = content.indexOf(mark);
        // This fails both when the mark is not found (-1) and when it sits at offset 0, where
        // there is no byte before it to change.
        if (at < 1)
            return false;
        content[at - 1] = 0x7f; // the field's type byte: a text of 57 bytes instead of 10
        return test::writeBytes(path, content);
    };
}

// Both values bind to the one UPDATE, so every Parametres record gets them. QString values are
// stored as text; the ints in "size stored as numbers" are stored as numbers.
Maker sizeText(QVariant rows, QVariant columns)
{
    return grid({QStringLiteral("UPDATE Parametres SET \"N ligne\" = ?, \"N colonne\" = ?")}, {rows, columns});
}

// A valid 32×32 PNG encoded in memory: a well-formed file of another format. QBuffer writes the
// encoded bytes straight into png.
QByteArray pngPicture()
{
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The table is a function-local static built on first call. Both badGridFiles_data (names and
// count) and badGridFiles (by index) read this one vector, so indices match tags. megabyte holds 1
// << 20 = 1,048,576 'M' characters.
const std::vector<BadFile> &badFiles()
{
    static const QString megabyte(1 << 20, QLatin1Char('M'));
    // The size rows pin the bounds. 6 and 29 rows are refused and 28 opens; 6 and 26 columns are
    // refused and 25 opens. Sizes must be plain ASCII digits when stored as text, yet numbers
    // stored as numbers pass. One Cases record more or fewer than the template holds is refused.
    // "missing path" builds nothing, so path does not exist.
    static const std::vector<BadFile> files = {
        {"missing path", [](const QTemporaryDir &, const QString &) { return true; }, Expect::Refused},
        {"folder", [](const QTemporaryDir &, const QString &path) { return QDir().mkdir(path); }, Expect::Refused},
        {"empty file", bytes({}), Expect::Refused},
        {"random 1 byte", bytes(test::seededBytes(1, 1)), Expect::Refused},
        {"random 100 bytes", bytes(test::seededBytes(2, 100)), Expect::Refused},
        {"random 4 KiB", bytes(test::seededBytes(3, 4096)), Expect::Refused},
        {"random 64 KiB", bytes(test::seededBytes(4, 65536)), Expect::Refused},
        {"SQLite header then random bytes", bytes(QByteArray("SQLite format 3\0", 16) + test::seededBytes(5, 8192)), Expect::Refused},
        {"PNG picture", bytes(pngPicture()), Expect::Refused},
        {"text file", bytes("N ligne;N colonne\r\n12;9\r\nVORANE\r\n"), Expect::Refused},
        {"grid cut to half", truncatedGrid([](qint64 n) { return n / 2; }), Expect::Refused},
        {"grid cut to 100 bytes", truncatedGrid([](qint64) { return 100; }), Expect::Refused},
        {"grid cut to its first page", truncatedGrid([](qint64) { return 4096; }), Expect::Refused},
        {"empty SQLite database",
         [](const QTemporaryDir &, const QString &path) {
             // Creating and then dropping a table makes the driver write a real SQLite file that
             // ends with no tables at all.
             return test::execOn(path, QStringLiteral("CREATE TABLE t (x)")) && test::execOn(path, QStringLiteral("DROP TABLE t"));
         },
         Expect::Refused},
        {"dictionary given as a grid",
         [](const QTemporaryDir &dir, const QString &path) {
             // A real dictionary holding one three-letter word, built under the grid's file name
             // so it lands at path.
             return test::makeDictionary(dir, {{3, {QStringLiteral("ABC")}}}, QFileInfo(path).fileName()) == path;
         },
         Expect::Refused, true},
        {"table DefV missing", grid({QStringLiteral("DROP TABLE DefV")}), Expect::Refused},
        {"table Cases missing", grid({QStringLiteral("DROP TABLE Cases")}), Expect::Refused},
        {"field Texte missing", grid({QStringLiteral("ALTER TABLE Cases RENAME COLUMN Texte TO Lettre")}), Expect::Refused},
        {"field N colonne missing", grid({QStringLiteral("ALTER TABLE Parametres RENAME COLUMN \"N colonne\" TO \"N col\"")}), Expect::Refused},
        {"field N° missing", grid({QStringLiteral("ALTER TABLE DefH RENAME COLUMN \"N°\" TO Numero")}), Expect::Refused},
        {"a Cases record damaged", damagedRecord(QStringLiteral("Cases"), QStringLiteral("Texte = 'ZZMARKERZZ'")), Expect::Refused},
        {"a DefH record damaged",
         damagedRecord(QStringLiteral("DefH"), QStringLiteral("\"N°\" = NULL, \"Définitions horizontales\" = 'ZZMARKERZZ'")),
         Expect::Refused},
        {"no size record", grid({QStringLiteral("DELETE FROM Parametres")}), Expect::Refused},
        {"size in words", sizeText(QStringLiteral("douze"), QStringLiteral("neuf")), Expect::Refused},
        {"size with a letter", sizeText(QStringLiteral("12"), QStringLiteral("9a")), Expect::Refused},
        {"size empty", sizeText(QString(""), QStringLiteral("9")), Expect::Refused},
        {"size with a fraction", sizeText(QStringLiteral("12.0"), QStringLiteral("9")), Expect::Refused},
        {"size with an exponent", sizeText(QStringLiteral("1e1"), QStringLiteral("9")), Expect::Refused},
        {"size with a sign", sizeText(QStringLiteral("+12"), QStringLiteral("9")), Expect::Refused},
        {"size in full-width digits", sizeText(QStringLiteral("１２"), QStringLiteral("９")), Expect::Refused},
        {"size in Arabic-Indic digits", sizeText(QStringLiteral("١٢"), QStringLiteral("٩")), Expect::Refused},
        {"size NULL rows", sizeText(QVariant(QMetaType::fromType<QString>()), QStringLiteral("9")), Expect::Refused},
        {"size NULL columns", sizeText(QStringLiteral("12"), QVariant(QMetaType::fromType<QString>())), Expect::Refused},
        {"6 rows", sizeText(QStringLiteral("6"), QStringLiteral("9")), Expect::Refused},
        {"29 rows", sizeText(QStringLiteral("29"), QStringLiteral("9")), Expect::Refused},
        {"6 columns", sizeText(QStringLiteral("12"), QStringLiteral("6")), Expect::Refused},
        {"26 columns", sizeText(QStringLiteral("12"), QStringLiteral("26")), Expect::Refused},
        {"0 rows", sizeText(QStringLiteral("0"), QStringLiteral("9")), Expect::Refused},
        {"negative rows", sizeText(QStringLiteral("-12"), QStringLiteral("9")), Expect::Refused},
        {"huge rows", sizeText(QStringLiteral("99999999999999999999"), QStringLiteral("9")), Expect::Refused},
        {"size stored as numbers", sizeText(12, 9), Expect::Opens},
        {"largest size", sizeText(QStringLiteral("28"), QStringLiteral("25")), Expect::Opens},
        {"699 Cases records", grid({QStringLiteral("DELETE FROM Cases WHERE rowid = (SELECT max(rowid) FROM Cases)")}), Expect::Refused},
        {"701 Cases records", grid({QStringLiteral("INSERT INTO Cases (Texte) VALUES ('A')")}), Expect::Refused},
        {"no Cases record", grid({QStringLiteral("DELETE FROM Cases")}), Expect::Refused},
        {"NULL Texte everywhere", grid({QStringLiteral("UPDATE Cases SET Texte = NULL")}), Expect::Opens},
        {"1 MB Texte", grid({QStringLiteral("UPDATE Cases SET Texte = ? WHERE rowid IN (1, 350, 700)")}, {megabyte}), Expect::Opens},
        {"invalid UTF-8 Texte",
         grid({QStringLiteral("UPDATE Cases SET Texte = CAST(X'41C328FFFE80' AS TEXT) WHERE rowid % 3 = 0")}), Expect::Opens},
        {"Texte holding bytes", grid({QStringLiteral("UPDATE Cases SET Texte = X'00FF8041' WHERE rowid % 5 = 0")}), Expect::Opens},
        {"Texte holding numbers", grid({QStringLiteral("UPDATE Cases SET Texte = rowid * 1.5")}), Expect::Opens},
        {"1 MB definitions",
         grid({QStringLiteral("UPDATE DefH SET \"Définitions horizontales\" = ?"), QStringLiteral("UPDATE DefV SET \"Définitions verticales\" = ?")},
              {megabyte}),
         Expect::Opens},
        {"invalid UTF-8 definitions",
         grid({QStringLiteral("UPDATE DefH SET \"Définitions horizontales\" = CAST(X'C328FFFE' AS TEXT)"),
               QStringLiteral("UPDATE DefV SET \"N°\" = CAST(X'80' AS TEXT), \"Définitions verticales\" = CAST(X'E282' AS TEXT)")}),
         Expect::Opens},
    };
    // The same vector is returned on every call.
    return files;
}

// The flipped copies of a well-filled grid: this many, each with 1..20 bytes changed.
// Building the grid window takes a good part of a second, so one copy in ten goes
// through the menu's Open; every copy goes through the check and the reads.
constexpr int FlippedCopies = 200;
// Copy i goes through the menu when i % 10 == 0, so copies 0, 10, … 190 do: 20 of the 200.
constexpr int ThroughMenuEvery = 10;
// Row i uses seed FlipSeed + i, so each copy's flips can be repeated from its data tag alone.
constexpr quint32 FlipSeed = 0x566f72;

// Every grid window is discarded before any window is closed, so closing one never saves. The
// posted DeferredDelete events are then run, so widgets scheduled with deleteLater are destroyed
// before the next row checks which forms are loaded.
void closeAll()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *grid = qobject_cast<frmVorane *>(w))
            grid->discard(); // no write-back of any kind
    for (QWidget *w : QApplication::topLevelWidgets())
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// QtTest runs each private slot, feeding each test the rows of its _data slot. init and cleanup
// wrap every row with fresh scripted dialogs and a fresh temporary folder.
class BadInputTests : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void badGridFiles_data();
    void badGridFiles();
    void flippedGridCopies_data();
    void flippedGridCopies();
    void badDictionaries_data();
    void badDictionaries();

private:
    // Looks at the file as a grid and as a dictionary, every way the program does.
    void lookAt(const QString &path, Expect expect, bool throughMenu = true, bool isDictionary = false);
    void openFromMenu(const QString &path, const Status &checked);
    void readAsTheWindowDoes(const QString &path);
    void loadAsDictionary(const QString &path);

    // Replaced for each row, so queued file names and recorded messages never carry over.
    std::unique_ptr<test::ScriptedDialogs> m_dialogs;
    // Deleting this folder in cleanup removes the row's fixture files.
    std::unique_ptr<QTemporaryDir> m_dir;
    QTemporaryDir m_baseDir;
    // The well-filled grid built once in initTestCase; every flipped copy starts from its bytes.
    QString m_base;
    std::shared_ptr<const Dictionary> m_dictionary; // keeps the real dictionary loaded once for all
    // Counts over all flipped rows, since QtTest runs every row on this one object.
    int m_flippedOpened = 0;
};

// The base grid gets a 12 by 9 size stored as text. Every seventh cell holds '1' and the others a
// letter: rowid 1 gives char(66) = 'B', rowid 26 gives 'A', and rowid 7 gives '1'. It must pass
// the check, so a flipped copy's refusal comes from its flips.
void BadInputTests::initTestCase()
{
    QVERIFY(m_baseDir.isValid());
    m_base = test::makeGrid(m_baseDir, QStringLiteral("base.mdb"));
    QVERIFY(test::execOn(m_base, QStringLiteral("UPDATE Parametres SET \"N ligne\" = '12', \"N colonne\" = '9'")));
    QVERIFY(test::execOn(m_base, QStringLiteral("UPDATE Cases SET Texte = CASE WHEN rowid % 7 = 0 THEN '1' ELSE char(65 + rowid % 26) END")));
    QVERIFY(test::execOn(m_base, QStringLiteral("UPDATE DefH SET \"Définitions horizontales\" = 'Définition de la ligne ' || rowid")));
    QVERIFY(test::execOn(m_base, QStringLiteral("UPDATE DefV SET \"Définitions verticales\" = 'Définition de la colonne ' || rowid")));
    QVERIFY(gridfile::check(m_base));
    Status loaded;
    // The built data folder's dictionary must load; its Status carries the message shown on
    // failure.
    m_dictionary = Dictionary::open(QDir(test::builtDataDirectory()).filePath(QLatin1String(Dictionary::FileName)), &loaded);
    QVERIFY2(loaded, qPrintable(loaded.message));
}

// Globals are set as they are after startup. GridFilePath is cleared, so openFromMenu's comparison
// sees only the path this row's Open set.
void BadInputTests::init()
{
    m_dialogs = std::make_unique<test::ScriptedDialogs>();
    m_dir = std::make_unique<QTemporaryDir>();
    globals().StartupDone = 1;
    globals().DataDirectory = test::builtDataDirectory();
    globals().LineBreak = QStringLiteral("\r\n");
    globals().GridFilePath.clear();
}

// Windows are closed before the scripted dialogs and the folder holding the row's files are
// dropped.
void BadInputTests::cleanup()
{
    closeAll();
    m_dialogs.reset();
    m_dir.reset();
}

// The file's state is taken before anything looks at it, and compared at the end.
void BadInputTests::lookAt(const QString &path, Expect expect, bool throughMenu, bool isDictionary)
{
    const QByteArray before = test::fileState(path);

    const Status checked = gridfile::check(path);
    if (expect == Expect::Refused)
        QVERIFY2(!checked, "the file passed the grid check");
    if (expect == Expect::Opens)
        QVERIFY2(checked, qPrintable(checked.message));
    // Every refusal must name the file in its message, whatever was expected.
    if (!checked)
        QVERIFY2(checked.message.contains(QFileInfo(path).fileName()), qPrintable(checked.message));

    if (throughMenu) {
        openFromMenu(path, checked);
        // A failed QVERIFY returns only from the helper, so the row stops here rather than running
        // later steps on a broken state.
        if (QTest::currentTestFailed())
            return;
    }
    // Only a file that passed the check is read the way the grid window reads it.
    if (checked)
        readAsTheWindowDoes(path);
    if (QTest::currentTestFailed())
        return;
    // No window from the menu step stays open while the dictionary load runs.
    closeAll();
    // No grid fixture, whether it passed the check or not, may load as a dictionary.
    if (!isDictionary)
        loadAsDictionary(path);

    // Nothing was written, not even for files that opened in the window and were read.
    QCOMPARE(test::fileState(path), before);
}

// The path is queued as the answer to the next file dialog, then the menu's Image[2] is clicked. A
// refusal must show exactly one ERREUR dialog reading "E2 <code> Erreur fichier."; code 5 gives
// "E2 5 Erreur fichier.". The pattern also requires the code to be digits. Afterwards the menu
// stays and neither frmVorane nor frmAtt is loaded. An accepted file shows no dialog, sets
// GridFilePath and replaces the menu with both forms.
void BadInputTests::openFromMenu(const QString &path, const Status &checked)
{
    m_dialogs->fileNames.push_back(path);
    ui::show<frmMenu>()->Image[2]->click();
    if (!checked) {
        QCOMPARE(m_dialogs->shown.size(), 1);
        QCOMPARE(m_dialogs->shown[0].title, QStringLiteral("ERREUR"));
        QCOMPARE(m_dialogs->shown[0].text, QStringLiteral("E2 %1 Erreur fichier.").arg(checked.code));
        QVERIFY(QRegularExpression(QStringLiteral("^E2 \\d+ Erreur fichier\\.$")).match(m_dialogs->shown[0].text).hasMatch());
        QVERIFY(ui::loaded<frmMenu>());
        QVERIFY(!ui::loaded<frmVorane>());
        QVERIFY(!ui::loaded<frmAtt>());
    } else {
        QVERIFY2(m_dialogs->shown.isEmpty(), qPrintable(m_dialogs->shown.value(0).text));
        QCOMPARE(globals().GridFilePath, path);
        QVERIFY(ui::loaded<frmVorane>());
        QVERIFY(ui::loaded<frmAtt>());
        QVERIFY(!ui::loaded<frmMenu>());
    }
}

// On failure the raw size values are shown as rows/columns, for example "12/9".
void BadInputTests::readAsTheWindowDoes(const QString &path)
{
    DataControl size(schema::Parametres);
    size.setDatabaseName(path);
    QVERIFY(size.open());
    QVERIFY2(gridfile::parseSize(size.value(schema::RowsField), size.value(schema::ColumnsField)),
             qPrintable(size.value(schema::RowsField) + QLatin1Char('/') + size.value(schema::ColumnsField)));

    DataControl cases(schema::Cases);
    cases.setDatabaseName(path);
    QVERIFY(cases.open());
    QStringList records;
    // Reading the cells must succeed and give exactly schema::CellCount records.
    const Status read = gridfile::readCellRecords(cases, records);
    QVERIFY2(read, qPrintable(read.message));
    QCOMPARE(records.size(), schema::CellCount);

    for (const QString &table : {schema::DefH, schema::DefV}) {
        DataControl definitions(table);
        definitions.setDatabaseName(path);
        QVERIFY(definitions.open());
        // At most 100 records are read per definition table. Each field's value is fetched and
        // measured, and moveNext must succeed after each record.
        for (int n = 0; !definitions.eof() && n < 100; ++n) {
            for (const QString &field : schema::fieldsOf(table))
                definitions.value(field).size();
            QVERIFY(definitions.moveNext());
        }
    }
}

// A grid-like file must be refused as a dictionary: a null result, a failed Status, and the file
// named in the message.
void BadInputTests::loadAsDictionary(const QString &path)
{
    Status status;
    const auto dictionary = Dictionary::load(path, &status);
    QVERIFY(!dictionary);
    QVERIFY(!status);
    QVERIFY2(status.message.contains(QFileInfo(path).fileName()), qPrintable(status.message));
}

// Each row is tagged with its fixture's name and carries only its index into badFiles.
void BadInputTests::badGridFiles_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < static_cast<int>(badFiles().size()); ++i)
        QTest::newRow(badFiles()[i].name) << i;
}

void BadInputTests::badGridFiles()
{
    QFETCH(int, index);
    const BadFile &bad = badFiles()[index];
    // Every fixture is built at cas.mdb in the row's own temporary folder.
    const QString path = m_dir->filePath(QStringLiteral("cas.mdb"));
    QVERIFY2(bad.make(*m_dir, path), "the fixture could not be made");
    lookAt(path, bad.expect, true, bad.isDictionary);
}

void BadInputTests::flippedGridCopies_data()
{
    // Tags run "copy 0" to "copy 199", each with a seed of its own.
    QTest::addColumn<quint32>("seed");
    for (int i = 0; i < FlippedCopies; ++i)
        QTest::newRow(qPrintable(QStringLiteral("copy %1").arg(i))) << FlipSeed + quint32(i);
}

void BadInputTests::flippedGridCopies()
{
    QFETCH(quint32, seed);
    QFile base(m_base);
    QVERIFY(base.open(QIODevice::ReadOnly));
    QByteArray content = base.readAll();
    QRandomGenerator random(seed);
    // bounded's upper limit is exclusive, so 1 to 20 flips.
    const int flips = random.bounded(1, 21);
    for (int f = 0; f < flips; ++f)
        content[random.bounded(content.size())] ^= static_cast<char>(random.bounded(1, 256));
    const QString path = m_dir->filePath(QStringLiteral("retournee.mdb"));
    QVERIFY(test::writeBytes(path, content));
    lookAt(path, Expect::Either, (seed - FlipSeed) % ThroughMenuEvery == 0);
    // The check is repeated here only to count how many copies opened.
    if (gridfile::check(path))
        ++m_flippedOpened;
    // The tally is printed once, on the last row.
    if (QTest::currentDataTag() == QStringLiteral("copy %1").arg(FlippedCopies - 1))
        qInfo("flipped copies that opened as grids: %d of %d", m_flippedOpened, FlippedCopies);
}

// kind selects how badDictionaries builds the file; loads is the expected result. Kind 0 builds
// nothing, so the file is missing.
void BadInputTests::badDictionaries_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("loads");
    QTest::newRow("missing") << 0 << false;
    QTest::newRow("text file") << 1 << false;
    QTest::newRow("random bytes") << 2 << false;
    QTest::newRow("a grid, no Abcd") << 3 << false;
    QTest::newRow("column 13 missing") << 4 << false;
    QTest::newRow("Abcd empty") << 5 << true;
    QTest::newRow("cut to half") << 6 << false;
    QTest::newRow("invalid UTF-8 words") << 7 << true;
}

// The Abcd columns cover each word length from MinWordLength to MaxWordLength, leaving out 13 for
// kind 4. create is used only by kinds 4, 5 and 7.
void BadInputTests::badDictionaries()
{
    QFETCH(int, kind);
    QFETCH(bool, loads);
    const QString path = m_dir->filePath(QLatin1String(Dictionary::FileName));
    QStringList columns;
    for (int n = schema::MinWordLength; n <= schema::MaxWordLength; ++n)
        if (!(kind == 4 && n == 13))
            columns << schema::quoted(schema::lengthColumn(n)) + QStringLiteral(" TEXT");
    const QString create = QStringLiteral("CREATE TABLE Abcd (Id INTEGER PRIMARY KEY, %1)").arg(columns.join(QStringLiteral(", ")));
    switch (kind) {
    case 1: QVERIFY(test::writeBytes(path, "ABC;ABCD\r\n")); break;
    case 2: QVERIFY(test::writeBytes(path, test::seededBytes(7, 20000))); break;
    case 3: QCOMPARE(test::makeGrid(*m_dir, QLatin1String(Dictionary::FileName)), path); break;
    case 4:
    case 5: QVERIFY(test::execOn(path, create)); break;
    // 18 lengths of 300 words each, every word n copies of one letter (w = 27, n = 3 gives "BBB").
    // The file is then cut to half its size.
    case 6: {
        std::map<int, QStringList> words;
        for (int n = 3; n <= 20; ++n)
            for (int w = 0; w < 300; ++w)
                words[n] << QString(n, QChar(u'A' + w % 26));
        test::makeDictionary(*m_dir, words);
        QFile file(path);
        QVERIFY(file.resize(file.size() / 2));
        break;
    }
    case 7:
        // One record holds invalid text in columns "3" and "4". Loading must keep both values, so
        // those two columns hold 2 words between them.
        QVERIFY(test::execOn(path, create));
        QVERIFY(test::execOn(path, QStringLiteral("INSERT INTO Abcd (\"3\", \"4\") VALUES (CAST(X'41FF42' AS TEXT), CAST(X'C328E282' AS TEXT))")));
        break;
    default: break;
    }
    // The state is taken after the build, so only the load itself is checked for writes.
    const QByteArray before = test::fileState(path);
    Status status;
    const auto dictionary = Dictionary::load(path, &status);
    QCOMPARE(bool(dictionary), loads);
    QCOMPARE(status.ok, loads);
    if (!loads)
        QVERIFY2(status.message.contains(QFileInfo(path).fileName()), qPrintable(status.message));
    else if (kind == 5)
        for (int n = schema::MinWordLength; n <= schema::MaxWordLength; ++n)
            QCOMPARE(dictionary->column(n).size(), 0);
    else
        QCOMPARE(dictionary->column(3).size() + dictionary->column(4).size(), 2);
    QCOMPARE(test::fileState(path), before);
}

// Runs every slot of BadInputTests with the given arguments and returns QTest::qExec's result,
// which is 0 when no test failed.
int runBadInputTests(int argc, char **argv)
{
    BadInputTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "BadInputTests.moc"
