// ipuz both ways: the round trip, a grid from another tool, bad files, what a grid cannot
// keep, the title and author in the grid file, vorane-convert, and an independent reader.
#include "support/TestSupport.h"

#include "core/grid/GridDocument.h"
#include "core/grid/GridProperties.h"
#include "core/grid/Ipuz.h"
#include "core/storage/GridFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QtTest>

using namespace vorane;
using definitions::Direction;

namespace {

// A grid from rows of text ('#' a black square, '.' an empty cell, else its letter) and the
// definitions of its rows and columns, in order.
GridDocument documentOf(const QStringList &rows, const QStringList &horizontal = {}, const QStringList &vertical = {})
{
    GridDocument grid;
    grid.setSize({int(rows.size()), int(rows.first().size())});
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            Cell cell;
            const QChar ch = rows[r][c];
            cell.kind = ch == u'#' ? CellKind::Black : CellKind::Ordinary;
            if (ch != u'#' && ch != u'.')
                cell.text = QString(ch);
            grid.setCell(cellindex::of(r + 1, c + 1), cell);
        }
    QList<definitions::LabelledDefinition> h, v;
    for (int k = 0; k < horizontal.size(); ++k)
        h.append({QString::number(k + 1), horizontal[k]});
    for (int k = 0; k < vertical.size(); ++k)
        v.append({QString(QChar(u'A' + k)), vertical[k]});
    grid.setDefinitions(Direction::Horizontal, h);
    grid.setDefinitions(Direction::Vertical, v);
    return grid;
}

// A grid of a size, black squares and letters from a fixed seed; `full` leaves no cell empty.
QStringList generatedRows(int rows, int columns, bool full, quint32 seed)
{
    QRandomGenerator random(seed);
    QStringList lines;
    for (int r = 0; r < rows; ++r) {
        QString line;
        for (int c = 0; c < columns; ++c) {
            const int draw = random.bounded(100);
            line += draw < 12 ? QChar(u'#') : (!full && draw < 30) ? QChar(u'.') : QChar(u'A' + random.bounded(26));
        }
        lines << line;
    }
    return lines;
}

QStringList numberedDefinitions(const QString &what, int count, int skipEvery)
{
    QStringList list;
    for (int k = 1; k <= count; ++k)
        list << ((skipEvery && k % skipEvery == 0) ? QString() : QStringLiteral("%1 numéro %2. Encore un mot.").arg(what).arg(k));
    return list;
}

// The used part as rows of text, as documentOf reads them.
QStringList rowsOf(const GridDocument &grid)
{
    QStringList rows;
    for (int r = 1; r <= grid.rows(); ++r) {
        QString line;
        for (int c = 1; c <= grid.columns(); ++c)
            line += grid.isBlack(r, c) ? QStringLiteral("#") : grid.letter(r, c).isEmpty() ? QStringLiteral(".") : grid.letter(r, c);
        rows << line;
    }
    return rows;
}

QStringList definitionTexts(const GridDocument &grid, Direction direction, int count)
{
    QStringList texts;
    for (int k = 0; k < count; ++k)
        texts << grid.definitions(direction).value(k).definition;
    return texts;
}

struct Run {
    int exitCode = -1;
    QString errors;
};

Run convert(const QStringList &arguments)
{
    QProcess process;
    // Run from the built data folder: the template is the current folder's.
    process.setWorkingDirectory(test::builtDataDirectory());
    process.start(QStringLiteral(VORANE_CONVERT), arguments);
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, QString::fromUtf8(process.readAllStandardError())};
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString fixture(const QString &name)
{
    return QStringLiteral(VORANE_EXCHANGE_FIXTURES "/") + name;
}

QByteArray minimalIpuz(int width, int height, const QJsonValue &solution = QJsonValue::Undefined)
{
    QJsonArray puzzle;
    for (int r = 0; r < height; ++r) {
        QJsonArray row;
        for (int c = 0; c < width; ++c)
            row.append(0);
        puzzle.append(row);
    }
    QJsonObject root{{"version", "http://ipuz.org/v2"},
                     {"kind", QJsonArray{"http://ipuz.org/crossword#1"}},
                     {"dimensions", QJsonObject{{"width", width}, {"height", height}}},
                     {"puzzle", puzzle}};
    if (!solution.isUndefined())
        root.insert("solution", solution);
    return QJsonDocument(root).toJson();
}

} // namespace

class IpuzTests : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void roundTripKeepsCellsDefinitionsTitleAndAuthor_data();
    void roundTripKeepsCellsDefinitionsTitleAndAuthor();
    void americanCluesAreGatheredPerRowAndColumn_data();
    void americanCluesAreGatheredPerRowAndColumn();
    void badFilesAreRefusedAndMakeNoGrid_data();
    void badFilesAreRefusedAndMakeNoGrid();
    void whatAGridCannotKeepIsToldInOneMessage();
    void titleAndAuthorLiveBesideTheGrid();
    void shownTitle_data();
    void shownTitle();
    void convertExitCodesAndOutputs_data();
    void convertExitCodesAndOutputs();
    void independentReaderReadsTheExport();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void IpuzTests::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void IpuzTests::cleanup()
{
    m_dir.reset();
}

void IpuzTests::roundTripKeepsCellsDefinitionsTitleAndAuthor_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("horizontal");
    QTest::addColumn<QStringList>("vertical");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("author");

    QTest::newRow("7 x 7, no definitions") << generatedRows(7, 7, false, 7) << QStringList() << QStringList() << QString() << QString();
    QTest::newRow("13 x 13 with definitions")
        << generatedRows(13, 13, false, 13) << numberedDefinitions(QStringLiteral("Ligne"), 13, 4)
        << numberedDefinitions(QStringLiteral("Colonne"), 13, 5) << QStringLiteral("Grille du dimanche") << QStringLiteral("Jeanne Martin");
    QTest::newRow("25 x 28 full") << generatedRows(28, 25, true, 2528) << numberedDefinitions(QStringLiteral("Ligne"), 28, 0)
                                  << numberedDefinitions(QStringLiteral("Colonne"), 25, 0) << QStringLiteral("La grande") << QString();
    QTest::newRow("accents and quotes")
        << QStringList{"ÉCOLE#A", "T.....B", "ÉTÉ#ÇA.", "#######", "AAAAAAA", "B#C#D#E", "......."}
        << QStringList{QStringLiteral("Œuvre d'« Hugo », dite \"Les Misérables\" ; à lire…"), QStringLiteral("C:\\chemin\\vers <i>x</i> & y"),
                       QString(), QStringLiteral("Tabulation\tet  espaces  doubles")}
        << QStringList{QStringLiteral("Ça, c'est « fort » !"), QStringLiteral("{\"json\": [1, 2]}")}
        << QStringLiteral("Titre « guillemets » \"droits\"") << QStringLiteral("Zoé d'Orléans");
}

void IpuzTests::roundTripKeepsCellsDefinitionsTitleAndAuthor()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, horizontal);
    QFETCH(QStringList, vertical);
    QFETCH(QString, title);
    QFETCH(QString, author);
    const GridDocument original = documentOf(rows, horizontal, vertical);
    const QString ipuzPath = m_dir->filePath(QStringLiteral("grille.ipuz"));
    QVERIFY(ipuz::exportFile(original, {title, author}, ipuzPath));

    QString error;
    const auto reading = ipuz::readFile(ipuzPath, &error);
    QVERIFY2(reading, qPrintable(error));
    QVERIFY2(reading->notKept.isEmpty(), qPrintable(reading->notKept.join(u'\n')));
    const QString gridPath = m_dir->filePath(QStringLiteral("importée.mdb"));
    const Status made = ipuz::makeGridFile(*reading, QDir(test::builtDataDirectory()).filePath(QStringLiteral("fichmod.mod")), gridPath);
    QVERIFY2(made, qPrintable(made.message));
    // Nothing is left beside it but the grid.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"grille.ipuz", "importée.mdb"}));

    GridDocument back;
    QVERIFY(back.read(gridPath));
    // Accented letters come back folded, as typed letters are.
    QStringList folded;
    for (const QString &row : rows)
        folded << letters::folded(row);
    QCOMPARE(rowsOf(back), folded);
    QCOMPARE(definitionTexts(back, Direction::Horizontal, back.rows()),
             definitionTexts(original, Direction::Horizontal, original.rows()));
    QCOMPARE(definitionTexts(back, Direction::Vertical, back.columns()),
             definitionTexts(original, Direction::Vertical, original.columns()));
    // The template's labels, rows by number and columns by letter.
    QCOMPARE(back.definitions(Direction::Horizontal).value(1).label, QStringLiteral("2"));
    QCOMPARE(back.definitions(Direction::Vertical).value(1).label, QStringLiteral("B"));
    GridProperties properties;
    QVERIFY(gridproperties::read(gridPath, properties));
    QCOMPARE(properties, (GridProperties{title, author}));
}

void IpuzTests::americanCluesAreGatheredPerRowAndColumn_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("definition");
    const int across = int(Direction::Horizontal), down = int(Direction::Vertical);
    QTest::newRow("row 1, two words") << across << 1 << QStringLiteral("1. Mot chat. 2. Mot le.");
    QTest::newRow("row 3, one word after a black square") << across << 3 << QStringLiteral("1. Mot envoi.");
    QTest::newRow("row 4, two words") << across << 4 << QStringLiteral("1. Mot ete. 2. Mot ete.");
    QTest::newRow("column B, two words") << down << 2 << QStringLiteral("1. Mot hu. 2. Mot tasi.");
    QTest::newRow("column F, the whole column") << down << 6 << QStringLiteral("Mot laotuit");
    QTest::newRow("column E, one word under a black square") << down << 5 << QStringLiteral("1. Mot vera.");
}

void IpuzTests::americanCluesAreGatheredPerRowAndColumn()
{
    QFETCH(int, direction);
    QFETCH(int, line);
    QFETCH(QString, definition);
    QString error;
    const auto reading = ipuz::readFile(fixture(QStringLiteral("american.ipuz")), &error);
    QVERIFY2(reading, qPrintable(error));
    QCOMPARE(reading->notKept, QStringList());
    QCOMPARE(rowsOf(reading->grid), (QStringList{"CHAT#LE", "OURS#AS", "L#ENVOI", "ETE#ETE", "RAS#RUE", "ES#NAIN", "#IRE#TE"}));
    QCOMPARE(reading->grid.definitions(Direction(direction)).value(line - 1).definition, definition);
    QCOMPARE(reading->properties, (GridProperties{QStringLiteral("Grille américaine"), QStringLiteral("Un auteur")}));
    // Every clue of the file is somewhere: 13 across, 9 down.
    int across = 0, down = 0;
    for (const auto &row : reading->grid.definitions(Direction::Horizontal))
        across += int(row.definition.count(QStringLiteral("Mot ")));
    for (const auto &column : reading->grid.definitions(Direction::Vertical))
        down += int(column.definition.count(QStringLiteral("Mot ")));
    QCOMPARE(across, 13);
    QCOMPARE(down, 9);
}

void IpuzTests::badFilesAreRefusedAndMakeNoGrid_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("size"); // a file this large instead, of spaces inside a JSON text
    QTest::addColumn<QString>("message");

    QJsonArray shortSolution;
    for (int r = 0; r < 8; ++r)
        shortSolution.append(QJsonArray{"A", "B", "C", "D", "E", "F", "G", "H", "I"});
    QByteArray binary(4096, '\0');
    for (int k = 0; k < binary.size(); ++k)
        binary[k] = char((k * 37) & 0xff);
    QJsonObject sudoku{{"version", "http://ipuz.org/v2"}, {"kind", QJsonArray{"http://ipuz.org/sudoku#1"}}};
    QByteArray shortPuzzle = minimalIpuz(9, 9);
    shortPuzzle.replace("\"height\": 9", "\"height\": 10");

    QTest::newRow("not JSON") << QByteArray("bonjour { pas du json") << qint64(0) << QStringLiteral("son texte JSON est illisible");
    QTest::newRow("JSON, not ipuz") << QByteArray("{\"titre\": \"grille\"}") << qint64(0) << QStringLiteral("n'est pas un fichier ipuz");
    QTest::newRow("JSON array") << QByteArray("[1, 2, 3]") << qint64(0) << QStringLiteral("pas d'objet JSON");
    QTest::newRow("not a crossword") << QJsonDocument(sudoku).toJson() << qint64(0) << QStringLiteral("n'est pas une grille de mots croisés simple");
    QTest::newRow("26 columns") << minimalIpuz(26, 10) << qint64(0) << QStringLiteral("10 lignes et 26 colonnes : Vorane prend");
    QTest::newRow("29 rows") << minimalIpuz(10, 29) << qint64(0) << QStringLiteral("29 lignes et 10 colonnes : Vorane prend");
    QTest::newRow("5 x 5") << minimalIpuz(5, 5) << qint64(0) << QStringLiteral("5 lignes et 5 colonnes : Vorane prend");
    QTest::newRow("no dimensions") << QByteArray("{\"version\":\"http://ipuz.org/v2\",\"kind\":[\"http://ipuz.org/crossword#1\"]}")
                                   << qint64(0) << QStringLiteral("ne donne pas la taille");
    QTest::newRow("puzzle smaller than its dimensions") << shortPuzzle << qint64(0) << QStringLiteral("n'a pas les 10 lignes et 9 colonnes");
    QTest::newRow("solution shorter than the grid") << minimalIpuz(9, 9, shortSolution) << qint64(0)
                                                    << QStringLiteral("La solution de ce fichier est plus petite que sa grille");
    QTest::newRow("50 MB") << QByteArray() << qint64(50) * 1024 * 1024 << QStringLiteral("est trop gros pour une grille ipuz");
    QTest::newRow("binary") << binary << qint64(0) << QStringLiteral("données binaires");
}

// Through vorane-convert, as the import of the windows does: a clear French message, exit
// status 2, and no grid file.
void IpuzTests::badFilesAreRefusedAndMakeNoGrid()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, size);
    QFETCH(QString, message);
    const QString in = m_dir->filePath(QStringLiteral("mauvais.ipuz"));
    if (size > 0) {
        QFile file(in);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{\"a\": \"");
        QVERIFY(file.resize(size));
        file.seek(size - 2);
        file.write("\"}");
    } else {
        QVERIFY(writeBytes(in, bytes));
    }
    QString error;
    QVERIFY(!ipuz::readFile(in, &error));
    QVERIFY2(error.contains(message), qPrintable(error));

    const QString out = m_dir->filePath(QStringLiteral("grille.mdb"));
    const Run run = convert({in, out});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
    QVERIFY(!QFile::exists(out));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"mauvais.ipuz"});
}

void IpuzTests::whatAGridCannotKeepIsToldInOneMessage()
{
    const QByteArray text = R"({
        "version": "http://ipuz.org/v2", "kind": ["http://ipuz.org/crossword#1"],
        "dimensions": {"width": 7, "height": 7},
        "puzzle": [[1, {"cell": 2, "style": {"shapebg": "circle"}}, 0, 0, 0, 0, 0],
                   [0, 0, 0, 0, 0, {"cell": 0, "style": {"shapebg": "circle"}}, 0],
                   [0, 0, 0, "#", 0, 0, 0], [0, 0, 0, 0, 0, 0, 0], [0, 0, 0, 0, 0, 0, 0],
                   [0, 0, 0, 0, 0, 0, 0], [0, 0, 0, 0, 0, 0, null]],
        "solution": [["ABC", "é", "Œ", "d", "E", "F", "G"], ["A", "B", "C", "D", "E", "F", "G"],
                     ["A", "B", "C", "#", "E", "F", "G"], ["A", "B", "C", "D", "E", "F", "G"],
                     ["A", "B", "C", "D", "E", "F", "G"], ["A", "B", "C", "D", "E", "F", "G"],
                     ["A", "B", "C", "D", "E", "F", null]],
        "clues": {"Across": [[1, "Premier"]], "Diagonal": [[1, "En biais"]]}
    })";
    QString error;
    const auto reading = ipuz::fromIpuz(text, &error);
    QVERIFY2(reading, qPrintable(error));
    // Accents fold as typed letters do; the rebus and the sign leave their cells empty.
    QCOMPARE(rowsOf(reading->grid).mid(0, 3), (QStringList{".E.DEFG", "ABCDEFG", "ABC#EFG"}));
    QCOMPARE(rowsOf(reading->grid).last(), QStringLiteral("ABCDEF#"));
    const QString message = ipuz::notKeptMessage(reading->notKept);
    QCOMPARE(message, QStringLiteral("La grille a été importée, mais Vorane n'a pas pu garder :\n"
                                     "– plusieurs lettres dans une case (laissée vide) : A1 « ABC »\n"
                                     "– un signe qui n'est pas une lettre de A à Z (case laissée vide) : C1 « Œ »\n"
                                     "– cases entourées (le cercle n'est pas gardé) : B1, F2\n"
                                     "– cases hors de la grille (devenues noires) : G7\n"
                                     "– définitions d'un autre sens que horizontal ou vertical : « Diagonal » (1)"));
    // A word over the whole row is the row's definition as it is.
    QCOMPARE(reading->grid.definitions(Direction::Horizontal).value(0).definition, QStringLiteral("Premier"));
    QCOMPARE(ipuz::notKeptMessage({}), QString());
}

void IpuzTests::titleAndAuthorLiveBesideTheGrid()
{
    const QString grid = test::makeGrid(*m_dir);
    GridDocument before;
    QVERIFY(before.read(grid));
    GridProperties properties{QStringLiteral("x"), QStringLiteral("y")};
    QVERIFY(gridproperties::read(grid, properties));
    QCOMPARE(properties, GridProperties{}); // a grid without them reads as having none

    QVERIFY(gridproperties::write(grid, {QStringLiteral("  Mots « croisés »\n du lundi "), QStringLiteral("Zoé")}));
    QVERIFY(gridproperties::read(grid, properties));
    QCOMPARE(properties, (GridProperties{QStringLiteral("Mots « croisés »  du lundi"), QStringLiteral("Zoé")}));
    QVERIFY(gridproperties::write(grid, {QString(), QStringLiteral("Paul")}));
    QVERIFY(gridproperties::read(grid, properties));
    QCOMPARE(properties, (GridProperties{QString(), QStringLiteral("Paul")}));
    QCOMPARE(test::queryOn(grid, QStringLiteral("SELECT count(*) FROM Proprietes")).toInt(), 1);

    // The grid itself is untouched, still a grid file, and a whole grid's write keeps them.
    QVERIFY(gridfile::check(grid));
    GridDocument after;
    QVERIFY(after.read(grid));
    QCOMPARE(after.cellRecords(), before.cellRecords());
    QCOMPARE(after.definitions(Direction::Horizontal), before.definitions(Direction::Horizontal));
    QVERIFY(after.write(grid));
    QVERIFY(gridproperties::read(grid, properties));
    QCOMPARE(properties.author, QStringLiteral("Paul"));

    // Not a grid file: refused, left as it was.
    const QString other = m_dir->filePath(QStringLiteral("notes.mdb"));
    QVERIFY(writeBytes(other, "pas une grille"));
    QVERIFY(!gridproperties::write(other, {QStringLiteral("t"), QString()}));
    QVERIFY(!gridproperties::read(other, properties));
    QCOMPARE(readBytes(other), QByteArray("pas une grille"));
}

void IpuzTests::shownTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shown");
    QTest::newRow("the author's title") << QStringLiteral("Dimanche") << QStringLiteral("/d/grille.mdb") << QStringLiteral("Dimanche");
    QTest::newRow("none: the file's name") << QString() << QStringLiteral("/d/ma grille.v2.mdb") << QStringLiteral("ma grille.v2");
    QTest::newRow("spaces only") << QStringLiteral("   ") << QStringLiteral("/d/été.mdb") << QStringLiteral("été");
}

void IpuzTests::shownTitle()
{
    QFETCH(QString, title);
    QFETCH(QString, path);
    QFETCH(QString, shown);
    QCOMPARE(gridproperties::shownTitle({title, QString()}, path), shown);
}

void IpuzTests::convertExitCodesAndOutputs_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::addColumn<bool>("force");
    QTest::addColumn<bool>("outputThere"); // a file already at `out`
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    QTest::newRow("grid to ipuz") << "grille.mdb" << "grille.ipuz" << false << false << 0 << "";
    QTest::newRow("ipuz to a new grid") << "american.ipuz" << "nouvelle.mdb" << false << false << 0 << "";
    QTest::newRow("an output there is kept") << "grille.mdb" << "grille.ipuz" << false << true << 2 << "existe déjà : il n'est remplacé qu'avec --force";
    QTest::newRow("--force replaces it") << "grille.mdb" << "grille.ipuz" << true << true << 0 << "";
    QTest::newRow("--force replaces a grid") << "american.ipuz" << "grille2.mdb" << true << true << 0 << "";
    QTest::newRow("never the input itself") << "grille.mdb" << "grille.mdb" << true << false << 2 << "est l'entrée elle-même";
    QTest::newRow("nor by another name") << "grille.mdb" << "sous/../grille.mdb" << true << false << 2 << "est l'entrée elle-même";
    QTest::newRow("grid to a web page") << "grille.mdb" << "page.html" << false << false << 0 << "";
    QTest::newRow("unknown output extension") << "grille.mdb" << "page.pdf" << false << false << 2 << "L'extension de";
    QTest::newRow("ipuz to a web page") << "american.ipuz" << "page.html" << false << false << 2 << "ne sait pas convertir";
    QTest::newRow("unknown input extension") << "notes.txt" << "x.mdb" << false << false << 2 << "L'extension de";
    QTest::newRow("ipuz to ipuz") << "american.ipuz" << "copie.ipuz" << false << false << 2 << "ne sait pas convertir";
    QTest::newRow("missing input") << "absente.mdb" << "x.ipuz" << false << false << 2 << "introuvable";
    QTest::newRow("a grid that is not one") << "notes.mdb" << "x.ipuz" << false << false << 2 << "n'est pas une grille lisible";
}

void IpuzTests::convertExitCodesAndOutputs()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QFETCH(bool, force);
    QFETCH(bool, outputThere);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QDir dir(m_dir->path());
    QVERIFY(dir.mkdir(QStringLiteral("sous")));
    const QString grid = test::makeGrid(*m_dir);
    QVERIFY(test::execOn(grid, QStringLiteral("UPDATE DefH SET \"Définitions horizontales\" = ? WHERE \"N°\" = '1'"), {QStringLiteral("Première")}));
    QVERIFY(QFile::copy(fixture(QStringLiteral("american.ipuz")), dir.filePath(QStringLiteral("american.ipuz"))));
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("notes.txt")), "notes"));
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("notes.mdb")), "notes"));
    const QString output = dir.filePath(out);
    if (outputThere && out != QLatin1String("grille2.mdb"))
        QVERIFY(writeBytes(output, "ancien"));
    if (outputThere && out == QLatin1String("grille2.mdb"))
        test::makeGrid(*m_dir, out);
    const QByteArray kept = readBytes(output);
    const QByteArray input = readBytes(dir.filePath(in));

    QStringList arguments{dir.filePath(in), output};
    if (force)
        arguments.prepend(QStringLiteral("--force"));
    const Run run = convert(arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
    QCOMPARE(readBytes(dir.filePath(in)), input); // the input is never written
    if (exitCode != 0) {
        QCOMPARE(readBytes(output), kept);
        return;
    }
    QVERIFY(run.errors.isEmpty());
    if (out.endsWith(QLatin1String(".html"))) {
        const QByteArray page = readBytes(output);
        QVERIFY(page.startsWith("<!DOCTYPE html>"));
        QVERIFY(page.contains("Première")); // the grid's definitions
        QVERIFY(page.contains("<title>grille")); // the file's name, no title given
    } else if (out.endsWith(QLatin1String(".ipuz"))) {
        QString error;
        const auto reading = ipuz::readFile(output, &error);
        QVERIFY2(reading, qPrintable(error));
        QCOMPARE(reading->properties.title, QStringLiteral("grille")); // the file's name, no title given
        QCOMPARE(reading->grid.definitions(Direction::Horizontal).value(0).definition, QStringLiteral("Première"));
    } else {
        GridDocument made;
        QVERIFY(made.read(output));
        QCOMPARE(rowsOf(made).first(), QStringLiteral("CHAT#LE"));
        GridProperties properties;
        QVERIFY(gridproperties::read(output, properties));
        QCOMPARE(properties.title, QStringLiteral("Grille américaine"));
    }
}

// The export of a 13 x 13 grid with definitions, read by @xwordly/xword-parser under node.
void IpuzTests::independentReaderReadsTheExport()
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    const QString modules = QStringLiteral(VORANE_READER_DIR "/node_modules");
    if (node.isEmpty() || !QFileInfo::exists(modules + QStringLiteral("/@xwordly/xword-parser/package.json")))
        QSKIP("node or @xwordly/xword-parser is missing (scripts/vorane.sh test installs the reader when npm is there)");
    const QStringList rows = generatedRows(13, 13, false, 1313);
    const QStringList horizontal = numberedDefinitions(QStringLiteral("Ligne « guillemets »"), 13, 6);
    const QStringList vertical = numberedDefinitions(QStringLiteral("Colonne"), 13, 0);
    const QString path = m_dir->filePath(QStringLiteral("treize.ipuz"));
    QVERIFY(ipuz::exportFile(documentOf(rows, horizontal, vertical), {QStringLiteral("Treize"), QStringLiteral("Zoé")}, path));

    QProcess run;
    run.start(node, {fixture(QStringLiteral("readipuz.mjs")), path, modules});
    QVERIFY(run.waitForFinished(60000));
    QVERIFY2(run.exitCode() == 0, run.readAllStandardError().constData());
    const QJsonObject read = QJsonDocument::fromJson(run.readAllStandardOutput()).object();
    QCOMPARE(read.value("width").toInt(), 13);
    QCOMPARE(read.value("height").toInt(), 13);
    QCOMPARE(read.value("title").toString(), QStringLiteral("Treize"));
    QCOMPARE(read.value("author").toString(), QStringLiteral("Zoé"));
    QStringList readRows;
    for (const QJsonValue &row : read.value("rows").toArray())
        readRows << row.toString();
    QCOMPARE(readRows, rows);
    const QJsonObject clues = read.value("clues").toObject();
    QCOMPARE(clues.keys(), (QStringList{ipuz::AcrossKey, ipuz::DownKey}));
    for (const auto &[key, texts] : {std::pair(ipuz::AcrossKey, horizontal), std::pair(ipuz::DownKey, vertical)}) {
        QStringList expected, got;
        for (int k = 0; k < texts.size(); ++k)
            if (!texts[k].isEmpty())
                expected << QStringLiteral("%1 %2").arg(k + 1).arg(texts[k]);
        for (const QJsonValue &clue : clues.value(key).toArray())
            got << clue[0].toString() + u' ' + clue[1].toString();
        QCOMPARE(got, expected);
    }
}

QTEST_GUILESS_MAIN(IpuzTests)
#include "IpuzTests.moc"
