// The web page of a grid: what the grid brings stays text, the page stands alone and stays
// small, the solution travels hidden and comes back whole, every row and column has its
// definition line; and the grid window's command that writes it.
#include "../editor/EditorFixture.h"
#include "WebPageSamples.h"

#include "core/grid/WebPage.h"
#include "ui/Messages.h"
#include "windows/publish/GridPublishing.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

using namespace vorane;
using definitions::Direction;

namespace {

QString pageOf(const GridDocument &grid, const QString &title = QStringLiteral("Grille"), const QString &author = QString())
{
    return QString::fromUtf8(webpage::webPage(grid, title, author));
}

// A data attribute of the page's #cadre.
QString dataOf(const QString &page, const QString &name)
{
    const auto match = QRegularExpression(QStringLiteral("data-%1=\"([^\"]*)\"").arg(name)).match(page);
    return match.captured(1);
}

// The lines of one definitions list (#dh or #dv) as written in the page.
QStringList listLines(const QString &page, const QString &id)
{
    const auto list = QRegularExpression(QStringLiteral("<ul id=\"%1\">\\n(.*?)</ul>").arg(id),
                                         QRegularExpression::DotMatchesEverythingOption)
                          .match(page);
    return list.captured(1).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class WebPageTests : public QObject {
    Q_OBJECT

private slots:
    void textFromTheGridStaysText_data();
    void textFromTheGridStaysText();
    void pageStandsAloneAndStaysSmall_data();
    void pageStandsAloneAndStaysSmall();
    void solutionIsHiddenAndComesBack();
    void cellsWithoutOneLetterAreNotChecked_data();
    void cellsWithoutOneLetterAreNotChecked();
    void everyRowAndColumnHasItsDefinitionLine();
    void eachGridKeepsItsOwnLetters();

    void init();
    void cleanup();
    void commandWritesThePageNextToTheGrid_data();
    void commandWritesThePageNextToTheGrid();

private:
    test::EditorFixture m_fixture;
};

void WebPageTests::textFromTheGridStaysText_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("text");
    const QStringList hostile = {QStringLiteral("</script><b>gras</b>"), QStringLiteral("<img src=x onerror=alert(1)>"),
                                 QStringLiteral("\" data-grid=\"AAAA"), QStringLiteral("R&D « été » &amp;")};
    for (const QString &place : {QStringLiteral("title"), QStringLiteral("author"), QStringLiteral("row"), QStringLiteral("column")})
        for (const QString &text : hostile)
            QTest::addRow("%s: %s", qPrintable(place), qPrintable(text)) << place << text;
}

void WebPageTests::textFromTheGridStaysText()
{
    QFETCH(QString, place);
    QFETCH(QString, text);
    GridDocument grid = test::smallWebGrid();
    QString title = QStringLiteral("Grille"), author;
    if (place == QLatin1String("title"))
        title = text;
    else if (place == QLatin1String("author"))
        author = text;
    else {
        const Direction direction = place == QLatin1String("row") ? Direction::Horizontal : Direction::Vertical;
        auto rows = grid.definitions(direction);
        rows[0].definition = text;
        grid.setDefinitions(direction, rows);
    }
    const QString page = pageOf(grid, title, author);
    QVERIFY2(!page.contains(text), "the text is written as markup");
    QVERIFY(page.contains(text.toHtmlEscaped()));
    // The page's own script, once, and its data untouched.
    QCOMPARE(page.count(QStringLiteral("<script>")), 1);
    QCOMPARE(page.count(QStringLiteral("</script>")), 1);
    QCOMPARE(page.count(QStringLiteral("data-grid=\"")), 1);
    QCOMPARE(dataOf(page, QStringLiteral("grid")).size(), 7 * 8);
}

void WebPageTests::pageStandsAloneAndStaysSmall_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("limit");
    QTest::newRow("7 x 8 with few definitions") << 7 << 8 << 60 * 1024;
    QTest::newRow("13 x 13, every definition written") << 13 << 13 << 60 * 1024;
    QTest::newRow("28 x 25, every definition written") << 28 << 25 << 100 * 1024;
}

void WebPageTests::pageStandsAloneAndStaysSmall()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(int, limit);
    const GridDocument grid = rows == 7 ? test::smallWebGrid() : test::fullWebGrid(rows, columns);
    const QByteArray bytes = webpage::webPage(grid, QStringLiteral("Grille d'essai"), QStringLiteral("Vorane"));
    qInfo("%d x %d: %lld bytes", rows, columns, static_cast<long long>(bytes.size()));
    QVERIFY2(bytes.size() < limit, qPrintable(QStringLiteral("%1 bytes").arg(bytes.size())));
    const QString page = QString::fromUtf8(bytes);
    // Nothing fetched from elsewhere: no address, no outside script, style, font or picture.
    for (const QString &outside : {QStringLiteral("http:"), QStringLiteral("https:"), QStringLiteral("src="), QStringLiteral("<link"),
                                   QStringLiteral("@import"), QStringLiteral("url("), QStringLiteral("@font-face")})
        QVERIFY2(!page.contains(outside, Qt::CaseInsensitive), qPrintable(outside));
    QVERIFY(page.startsWith(QStringLiteral("<!DOCTYPE html>\n<html lang=\"fr\">")));
    QVERIFY(page.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    QCOMPARE(dataOf(page, QStringLiteral("rows")), QString::number(rows));
    QCOMPARE(dataOf(page, QStringLiteral("columns")), QString::number(columns));
}

void WebPageTests::solutionIsHiddenAndComesBack()
{
    for (const GridDocument &grid : {test::smallWebGrid(), test::fullWebGrid(13, 13)}) {
        const QString page = pageOf(grid);
        const UsedGrid used = grid.usedPart();
        QString letters;
        QStringList rows;
        for (int row = 0; row < used.rows; ++row) {
            QString line;
            for (int column = 0; column < used.columns; ++column)
                line += used.isBlack(row, column) ? QStringLiteral("#")
                      : used.letter(row, column).isEmpty() ? QStringLiteral(".")
                                                           : letters::folded(used.letter(row, column));
            rows << line;
            letters += line;
        }
        const QString hidden = dataOf(page, QStringLiteral("grid"));
        const int seed = dataOf(page, QStringLiteral("seed")).toInt();
        QVERIFY(seed >= 1 && seed <= 25);
        QCOMPARE(webpage::revealedSolution(hidden, seed), letters);
        // The black squares and the empty cells show; no word of the grid can be read.
        for (int cell = 0; cell < letters.size(); ++cell)
            QCOMPARE(hidden[cell] == u'#' || hidden[cell] == u'.', letters[cell] == u'#' || letters[cell] == u'.');
        for (const QString &row : rows)
            for (const QString &word : row.split(QRegularExpression(QStringLiteral("[#.]")), Qt::SkipEmptyParts))
                if (word.size() >= 3)
                    QVERIFY2(!page.contains(word), qPrintable(word));
    }
}

void WebPageTests::cellsWithoutOneLetterAreNotChecked_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("solution");
    QTest::newRow("a letter") << QStringLiteral("R") << QChar(u'R');
    QTest::newRow("an accented letter") << QStringLiteral("Ç") << QChar(u'C');
    QTest::newRow("a small one") << QStringLiteral("é") << QChar(u'E');
    QTest::newRow("empty") << QString() << QChar(u'.');
    QTest::newRow("œ is no letter") << QStringLiteral("Œ") << QChar(u'.');
    QTest::newRow("two letters") << QStringLiteral("OE") << QChar(u'.');
    QTest::newRow("a digit") << QStringLiteral("7") << QChar(u'.');
    QTest::newRow("a sign") << QStringLiteral("?") << QChar(u'.');
}

void WebPageTests::cellsWithoutOneLetterAreNotChecked()
{
    QFETCH(QString, text);
    QFETCH(QChar, solution);
    UsedGrid grid;
    grid.rows = 1;
    grid.columns = 2;
    grid.letters = {text, QString()};
    grid.black = {false, true};
    for (int seed = 1; seed <= 25; ++seed)
        QCOMPARE(webpage::revealedSolution(webpage::hiddenSolution(grid, seed), seed), QString(solution) + u'#');
}

void WebPageTests::everyRowAndColumnHasItsDefinitionLine()
{
    const QString page = pageOf(test::smallWebGrid());
    const QStringList across = listLines(page, QStringLiteral("dh"));
    const QStringList down = listLines(page, QStringLiteral("dv"));
    QCOMPARE(across.size(), 7);
    QCOMPARE(down.size(), 8);
    QCOMPARE(across[0], QStringLiteral("<li><b>1</b> - Programme d'été</li>"));
    // A row without a definition keeps its number alone, as the exported page does.
    QCOMPARE(across[1], QStringLiteral("<li><b>2</b></li>"));
    QCOMPARE(across[2], QStringLiteral("<li><b>3</b> - Fleur « piquante » &amp; belle. Mot d'agacement</li>"));
    QCOMPARE(down[1], QStringLiteral("<li><b>B</b> - Œil &lt;i&gt;ouvert&lt;/i&gt;</li>"));
    // Columns past the table's records still have their letter.
    QCOMPARE(down[7], QStringLiteral("<li><b>H</b></li>"));
    QVERIFY(page.contains(QStringLiteral("<h2>HORIZONTALEMENT</h2>")));
    QVERIFY(page.contains(QStringLiteral("<h2>VERTICALEMENT</h2>")));
    QVERIFY(page.contains(QStringLiteral("<title>Grille</title>")));
    QVERIFY(!page.contains(QStringLiteral("class=\"auteur\"")));
    QVERIFY(pageOf(test::smallWebGrid(), QString()).contains(QStringLiteral("<h1>Mots croisés</h1>")));
}

void WebPageTests::eachGridKeepsItsOwnLetters()
{
    GridDocument other = test::smallWebGrid();
    other.setCell(cellindex::of(1, 1), Cell{QStringLiteral("W")});
    const QString key = dataOf(pageOf(test::smallWebGrid()), QStringLiteral("key"));
    QVERIFY(key.size() >= 16);
    // The same grid gives the same page, so a reader finds their letters again in a copy of it.
    QCOMPARE(pageOf(test::smallWebGrid()), pageOf(test::smallWebGrid()));
    QVERIFY(dataOf(pageOf(other), QStringLiteral("key")) != key);
    QVERIFY(dataOf(pageOf(test::smallWebGrid(), QStringLiteral("Autre")), QStringLiteral("key")) != key);
}

void WebPageTests::init()
{
    if (QString(QTest::currentTestFunction()).startsWith(QLatin1String("command")))
        m_fixture.setUp();
}

void WebPageTests::cleanup()
{
    if (m_fixture.dialogs)
        m_fixture.tearDown();
}

void WebPageTests::commandWritesThePageNextToTheGrid_data()
{
    QTest::addColumn<QStringList>("names"); // the names the file dialog answers, in turn
    QTest::addColumn<QString>("written");
    QTest::addColumn<int>("refusals");
    QTest::newRow("a new page") << QStringList{"page.html"} << QStringLiteral("page.html") << 0;
    QTest::newRow("the open grid, then a page") << QStringList{"grille.mdb", "page.html"} << QStringLiteral("page.html") << 1;
    QTest::newRow("cancelled") << QStringList{} << QString() << 0;
}

void WebPageTests::commandWritesThePageNextToTheGrid()
{
    QFETCH(QStringList, names);
    QFETCH(QString, written);
    QFETCH(int, refusals);
    QVERIFY(test::execOn(m_fixture.gridPath, QStringLiteral("UPDATE DefH SET \"Définitions horizontales\" = ? WHERE \"N°\" = '1'"),
                         {QStringLiteral("Titre <du> programme")}));
    frmVorane *window = m_fixture.openGrid(7, 8, {{1, QStringLiteral("V")}, {2, QStringLiteral("O")}, {3, QStringLiteral("R")},
                                                  {cellindex::of(2, 3), QStringLiteral("1")}});
    QApplication::setActiveWindow(window);
    const QByteArray gridBefore = test::fileHash(m_fixture.gridPath);
    for (const QString &name : names)
        m_fixture.dialogs->fileNames.push_back(m_fixture.dir->filePath(name));

    auto *publishing = window->findChild<GridPublishing *>();
    QVERIFY(publishing && publishing->publishWebPageAction);
    QCOMPARE(publishing->publishWebPageAction->text(), QStringLiteral("Publier sur une page web…"));
    publishing->publishWebPageAction->trigger();

    QCOMPARE(test::fileHash(m_fixture.gridPath), gridBefore);
    QCOMPARE(m_fixture.dialogs->dialogFolders, QStringList{m_fixture.dir->path()});
    QCOMPARE(m_fixture.dialogs->shown.size(), refusals);
    if (refusals)
        QCOMPARE(m_fixture.dialogs->shown.first().title, ui::Erreur);
    const QStringList pages = QDir(m_fixture.dir->path()).entryList({QStringLiteral("*.html")});
    QCOMPARE(pages, written.isEmpty() ? QStringList() : QStringList{written});
    if (written.isEmpty())
        return;
    QFile file(m_fixture.dir->filePath(written));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(file.readAll());
    // The grid's file name as the title, the definitions the file holds, the window's letters.
    QVERIFY(page.contains(QStringLiteral("<title>grille</title>")));
    QVERIFY(page.contains(QStringLiteral("<li><b>1</b> - Titre &lt;du&gt; programme</li>")));
    const QString hidden = dataOf(page, QStringLiteral("grid"));
    QCOMPARE(webpage::revealedSolution(hidden, dataOf(page, QStringLiteral("seed")).toInt()).left(11), QStringLiteral("VOR.......#"));
    QCOMPARE(window->Modified(), 0);
}

QTEST_MAIN(WebPageTests)
#include "WebPageTests.moc"
