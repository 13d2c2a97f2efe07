// The exported pages: the PDF's blank grid with definitions and its solution, the SVG grid,
// their layout on A4, and the keys and background menu of the grid window that start them.
#include "../editor/EditorFixture.h"
#include "support/PdfPage.h"

#include "core/startup/Globals.h"
#include "core/storage/FileProblems.h"
#include "core/storage/GridLock.h"
#include "core/words/OwnWordsStore.h"
#include "ui/ExportDialogs.h"
#include "ui/ImageButton.h"
#include "ui/Messages.h"
#include "ui/WindowCommands.h"
#include "windows/editor/GridCell.h"
#include "windows/publish/GridPublishing.h"
#include "windows/publish/GridSheet.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QtTest>

#include <QStorageInfo>

#include <algorithm>
#include <csignal>
#include <limits>

#include <sys/resource.h>

using namespace vorane;
using publish::GridSheet;
using publish::SheetGrid;

namespace {

constexpr double PointsPerMm = 72.0 / 25.4;

// A 7 x 8 grid: a few words, black squares, empty cells.
SheetGrid sampleGrid()
{
    const QStringList rows = {
        QStringLiteral("VORANE#Q"), QStringLiteral("O#....#U"), QStringLiteral("ROSE#ZUT"), QStringLiteral("A.....#I"),
        QStringLiteral("NEZ#JOLI"), QStringLiteral("E#....#."), QStringLiteral("KIWI#BEY"),
    };
    SheetGrid grid;
    grid.rows = int(rows.size());
    grid.columns = 8;
    for (const QString &row : rows)
        for (QChar c : row) {
            grid.black.push_back(c == u'#');
            grid.letters << ((c == u'#' || c == u'.') ? QString() : QString(c));
        }
    return grid;
}

// A grid without black squares, every cell holding `letter`.
SheetGrid plainGrid(int rows, int columns, const QString &letter = QString())
{
    SheetGrid grid;
    grid.rows = rows;
    grid.columns = columns;
    grid.letters = QStringList(rows * columns, letter);
    grid.black.assign(std::size_t(rows * columns), false);
    return grid;
}

QString sortedLetters(const QStringList &letters)
{
    QString all = letters.join(QString());
    std::sort(all.begin(), all.end());
    return all;
}

struct Word {
    QRectF box; // points, from the page's top left corner
    QString text;
};

QList<Word> pdfWords(const QString &pdf, int page)
{
    QProcess run;
    run.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                                            QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    run.waitForFinished(30000);
    const QString html = QString::fromUtf8(run.readAllStandardOutput());
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<Word> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
        words << Word{QRectF(topLeft, bottomRight), m.captured(5)};
    }
    return words;
}

QRectF inPoints(const QRectF &mm)
{
    return QRectF(mm.x() * PointsPerMm, mm.y() * PointsPerMm, mm.width() * PointsPerMm, mm.height() * PointsPerMm);
}

// The characters of the words standing inside an area of the page.
QString charactersIn(const QList<Word> &words, const QRectF &area)
{
    QStringList inside;
    for (const Word &w : words)
        if (area.contains(w.box.center()))
            inside << w.text;
    return sortedLetters(inside);
}

QString pdfText(const QString &pdf, int page)
{
    QProcess run;
    run.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                                            pdf, QStringLiteral("-")});
    run.waitForFinished(30000);
    return QString::fromUtf8(run.readAllStandardOutput()).simplified();
}

QString pdfInfo(const QString &pdf, const QString &tool)
{
    QProcess run;
    run.start(tool, tool == QLatin1String("pdfimages") ? QStringList{QStringLiteral("-list"), pdf} : QStringList{pdf});
    run.waitForFinished(30000);
    return QString::fromUtf8(run.readAllStandardOutput());
}

bool havePoppler()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty();
}

// The element names of an SVG file, and the texts of its <text> elements.
struct SvgContent {
    QMap<QString, int> elements;
    QStringList texts;
    QString width, height;
};

SvgContent readSvg(const QString &path)
{
    QFile file(path);
    SvgContent content;
    if (!file.open(QIODevice::ReadOnly))
        return content;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.name().toString();
        ++content.elements[name];
        if (name == QLatin1String("svg")) {
            content.width = xml.attributes().value(QLatin1String("width")).toString();
            content.height = xml.attributes().value(QLatin1String("height")).toString();
        } else if (name == QLatin1String("text")) {
            content.texts << xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        }
    }
    return content;
}

using Rows = QList<definitions::LabelledDefinition>;

const Rows Horizontal{{"1", QStringLiteral("Mot de titre")}, {"2", QStringLiteral("Pierre précieuse")}};
const Rows Vertical{{"1", QStringLiteral("Fleuve côtier")}, {"2", QStringLiteral("Oiseau bavard")}};

// Rows 1 to `count`, each with the same definition.
Rows sameDefinition(int count, const QString &definition)
{
    Rows rows;
    for (int row = 1; row <= count; ++row)
        rows.append({QString::number(row), definition});
    return rows;
}

// While alive, no file of this process may grow past `bytes`: a write beyond it is refused
// (EFBIG) as a full disk refuses one, without a volume of its own to fill, root included.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
        : m_signal(std::signal(SIGXFSZ, SIG_IGN)) // a refused write, not the end of the test
    {
        getrlimit(RLIMIT_FSIZE, &m_before);
        rlimit limit = m_before;
        limit.rlim_cur = std::min(bytes, m_before.rlim_max);
        m_set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_signal);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    bool set() const { return m_set; }

private:
    rlimit m_before{};
    void (*m_signal)(int);
    bool m_set = false;
};

} // namespace

class ExportTests : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pdfHasTheBlankGridWithDefinitionsThenTheSolution();
    void svgIsTheGridAloneInVectors_data();
    void svgIsTheGridAloneInVectors();
    void gridIsCentredAndScaledOnA4_data();
    void gridIsCentredAndScaledOnA4();
    void longDefinitionsStayOnTheFirstPage();
    void everyWrittenDefinitionUnderItsNumber();
    void unwritableDestinationIsReported();

    void backgroundMenuOnlyOutsideTheControls_data();
    void backgroundMenuOnlyOutsideTheControls();
    void keysExportTheOpenGrid_data();
    void keysExportTheOpenGrid();
    void cancelledCellSizeWritesNothing();

    void pdfTextIsSearchableAsTyped();
    void everyTextStaysInsideTheMargin();
    void exportFailureSaysWhyInFrench_data();
    void exportFailureSaysWhyInFrench();
    void failedWriteReason_data();
    void failedWriteReason();
    void refusedWriteKeepsTheOldFile_data();
    void refusedWriteKeepsTheOldFile();
    void filesInUseAreRefused_data();
    void filesInUseAreRefused();
    void exportOverTheOpenGridIsRefused();
    void exportOverTheAuthorsWordsIsRefused();
    void typedNameIsWrittenWhole_data();
    void typedNameIsWrittenWhole();
    void cellSizeReading_data();
    void cellSizeReading();
    void cellSizeExampleIsInsideTheRange_data();
    void cellSizeExampleIsInsideTheRange();
    void cellSizeQuestionShowsItsRangeAndRefusesOddValues();

private:
    frmVorane *openSampleWindow();

    test::EditorFixture m_fixture;
};

void ExportTests::init()
{
    m_fixture.setUp();
}

void ExportTests::cleanup()
{
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    m_fixture.tearDown();
}

void ExportTests::pdfHasTheBlankGridWithDefinitionsThenTheSolution()
{
    if (!havePoppler())
        QSKIP("pdftotext and pdfimages (poppler-utils) are needed to read the PDF back");
    const QString pdf = m_fixture.dir->filePath(QStringLiteral("grille.pdf"));
    const SheetGrid grid = sampleGrid();
    GridSheet sheet(grid, 9);
    sheet.setDefinitions(Horizontal, Vertical);
    const Status written = sheet.writePdf(pdf);
    QVERIFY2(written, qPrintable(written.message));

    QVERIFY(pdfInfo(pdf, QStringLiteral("pdfinfo")).contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));
    QVERIFY(pdfInfo(pdf, QStringLiteral("pdfinfo")).contains(QStringLiteral("(A4)")));
    // Vector only: no picture on either page (pdfimages lists a two-line header, then images).
    QCOMPARE(pdfInfo(pdf, QStringLiteral("pdfimages")).trimmed().split(u'\n').size(), 2);

    // Page 1: nothing inside the cells; column letters, row numbers and both blocks around them.
    const QList<Word> blank = pdfWords(pdf, 1);
    const QRectF cells1 = inPoints(sheet.blankPageLayout().cells);
    QCOMPARE(charactersIn(blank, cells1), QString());
    const QRectF aboveCells(cells1.left(), cells1.top() - 30, cells1.width(), 30);
    QCOMPARE(charactersIn(blank, aboveCells), QStringLiteral("ABCDEFGH"));
    const QRectF leftOfCells(cells1.left() - 40, cells1.top(), 40, cells1.height());
    QCOMPARE(charactersIn(blank, leftOfCells), QStringLiteral("1234567"));
    const QString text1 = pdfText(pdf, 1);
    for (const QString &line : {QStringLiteral("HORIZONTALEMENT:"), QStringLiteral("1 - Mot de titre"), QStringLiteral("2 - Pierre précieuse"),
                                QStringLiteral("VERTICALEMENT:"), QStringLiteral("1 - Fleuve côtier"), QStringLiteral("2 - Oiseau bavard")})
        QVERIFY2(text1.contains(line), qPrintable(line + QStringLiteral(" missing from: ") + text1));
    for (const Word &w : blank)
        if (w.text == QLatin1String("HORIZONTALEMENT:") || w.text == QLatin1String("VERTICALEMENT:"))
            QVERIFY(w.box.top() > cells1.bottom());

    // Page 2: every letter of the grid inside its cells, nothing else.
    const QList<Word> solution = pdfWords(pdf, 2);
    QCOMPARE(charactersIn(solution, inPoints(sheet.gridPageLayout().cells)), sortedLetters(grid.letters));
}

void ExportTests::svgIsTheGridAloneInVectors_data()
{
    QTest::addColumn<bool>("withLetters");
    QTest::newRow("blank grid") << false;
    QTest::newRow("solution") << true;
}

void ExportTests::svgIsTheGridAloneInVectors()
{
    QFETCH(bool, withLetters);
    const QString path = m_fixture.dir->filePath(QStringLiteral("grille.svg"));
    const SheetGrid grid = sampleGrid();
    GridSheet sheet(grid, 10);
    sheet.setDefinitions(Horizontal, Vertical);
    QVERIFY(sheet.writeSvg(path, withLetters));

    const SvgContent svg = readSvg(path);
    QCOMPARE(svg.width, QStringLiteral("210mm"));
    QCOMPARE(svg.height, QStringLiteral("297mm"));
    QCOMPARE(svg.elements.value(QStringLiteral("image")), 0);
    QVERIFY(svg.elements.value(QStringLiteral("path")) + svg.elements.value(QStringLiteral("rect"))
                + svg.elements.value(QStringLiteral("polyline")) >= 1);
    // The labels, plus the letters on the solution only; never the definitions.
    QStringList expected = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                            QStringLiteral("E"), QStringLiteral("F"), QStringLiteral("G"), QStringLiteral("H")};
    for (int row = 1; row <= grid.rows; ++row)
        expected << QString::number(row);
    if (withLetters)
        expected += grid.letters;
    expected.removeAll(QString());
    QCOMPARE(sortedLetters(svg.texts), sortedLetters(expected));
}

void ExportTests::gridIsCentredAndScaledOnA4_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<double>("asked");
    QTest::addColumn<double>("expected");
    QTest::newRow("smallest grid, 8 mm") << 7 << 7 << 8.0 << 8.0;
    QTest::newRow("12 x 9, 5.5 mm") << 12 << 9 << 5.5 << 5.5;
    QTest::newRow("largest grid, asked too big") << 28 << 25 << 20.0 << GridSheet::largestCell(28, 25);
    QTest::newRow("below the smallest cell") << 10 << 10 << 1.0 << GridSheet::MinimumCell;
}

void ExportTests::gridIsCentredAndScaledOnA4()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(double, asked);
    QFETCH(double, expected);
    const SheetGrid grid = plainGrid(rows, columns);
    const GridSheet sheet(grid, asked);

    const publish::SheetLayout layout = sheet.gridPageLayout();
    QCOMPARE(layout.cell, expected);
    QCOMPARE(layout.cells.size(), QSizeF(columns * expected, rows * expected));
    QCOMPARE(layout.cells.center(), QPointF(GridSheet::PageWidth / 2, GridSheet::PageHeight / 2));
    const QRectF printable(GridSheet::Margin, GridSheet::Margin, GridSheet::PageWidth - 2 * GridSheet::Margin,
                           GridSheet::PageHeight - 2 * GridSheet::Margin);
    QVERIFY(printable.contains(layout.cells));

    // Page 1 keeps the size when the definitions are short, centred across the page.
    const publish::SheetLayout blank = sheet.blankPageLayout();
    QCOMPARE(blank.cell, expected);
    QCOMPARE(blank.cells.center().x(), GridSheet::PageWidth / 2);
    QVERIFY(printable.contains(blank.cells));
}

void ExportTests::longDefinitionsStayOnTheFirstPage()
{
    // 28 rows of long definitions under a 28-row grid: the page still holds everything.
    const Rows horizontal = sameDefinition(28, QStringLiteral("Une définition assez longue pour passer à la ligne dans sa moitié de page, "
                                                              "et même deux fois, car l'auteur a beaucoup à dire sur ce mot"));
    const SheetGrid grid = plainGrid(28, 25);
    GridSheet sheet(grid, 6);
    sheet.setDefinitions(horizontal, horizontal);

    const publish::SheetLayout blank = sheet.blankPageLayout();
    QVERIFY(blank.cell < 6);
    QVERIFY(blank.cell >= GridSheet::MinimumCell);
    QVERIFY(blank.definitionPoints >= 6);
    QVERIFY(blank.horizontalBlock.top() > blank.cells.bottom());
    QVERIFY(blank.horizontalBlock.bottom() <= GridSheet::PageHeight - GridSheet::Margin + 0.01);
    QVERIFY(blank.verticalBlock.left() > blank.horizontalBlock.right());
    // Page 2 is the grid alone, at the asked size.
    QCOMPARE(sheet.gridPageLayout().cell, 6.0);
}

// Issue 29: the page lists every written definition, the 4 left empty as its number alone,
// and a definition that wraps goes on under its own text, not under its number.
void ExportTests::everyWrittenDefinitionUnderItsNumber()
{
    if (!havePoppler())
        QSKIP("pdftotext is needed to read the PDF back");
    Rows horizontal;
    for (int row = 1; row <= 28; ++row)
        horizontal.append({QString::number(row), QList<int>{1, 3, 6, 10, 27, 28}.contains(row) ? QStringLiteral("Indice%1").arg(row) : QString()});
    horizontal[1].definition = QStringLiteral("Une définition assez longue pour passer à la ligne dans sa moitié de page");
    const SheetGrid grid = plainGrid(28, 10);
    GridSheet sheet(grid, 5);
    sheet.setDefinitions(horizontal, Vertical);
    const QString pdf = m_fixture.dir->filePath(QStringLiteral("definitions.pdf"));
    QVERIFY(sheet.writePdf(pdf));

    QList<test::PdfWord> inBlock;
    const QRectF block = inPoints(sheet.blankPageLayout().horizontalBlock);
    for (const test::PdfWord &word : test::readPdf(pdf).words)
        if (block.contains(word.box.center()))
            inBlock << word;
    const QList<QList<test::PdfWord>> lines = test::pdfLines(inBlock);
    QStringList numbers;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<test::PdfWord> &line = lines[i];
        if (line.first().text == QLatin1String("2")) {
            // "2 - Une définition...": the next line starts where "Une" does.
            QVERIFY(line.size() >= 3 && i + 1 < lines.size());
            const test::PdfWord &first = lines[i + 1].first();
            QVERIFY2(std::abs(first.box.left() - line[2].box.left()) < 0.5,
                     qPrintable(QStringLiteral("\"%1\" at %2 pt, the definition at %3 pt").arg(first.text).arg(first.box.left()).arg(line[2].box.left())));
            ++i;
        }
        numbers << line.first().text;
        QVERIFY2(numbers.size() <= horizontal.size(), qPrintable(numbers.join(u' ')));
        const bool written = horizontal[numbers.size() - 1].definition.size() > 0;
        QCOMPARE(line.size() > 1, written);
        if (written)
            QCOMPARE(line[1].text, QStringLiteral("-"));
    }
    QStringList expected;
    for (int row = 1; row <= 28; ++row)
        expected << QString::number(row);
    QCOMPARE(numbers, expected);
    QVERIFY(pdfText(pdf, 1).contains(QStringLiteral("28 - Indice28")));
}

void ExportTests::unwritableDestinationIsReported()
{
    const GridSheet sheet(sampleGrid(), 8);
    const QString missingFolder = m_fixture.dir->filePath(QStringLiteral("absent/grille.pdf"));
    const Status pdf = sheet.writePdf(missingFolder);
    QVERIFY(!pdf);
    QCOMPARE(pdf.problem, FileProblem::FolderMissing);
    QCOMPARE(pdf.message, fileproblems::reasonText(FileProblem::FolderMissing));
    QVERIFY(!sheet.writeSvg(m_fixture.dir->filePath(QStringLiteral("absent/grille.svg")), false));
    QVERIFY(!QFile::exists(missingFolder));
}

frmVorane *ExportTests::openSampleWindow()
{
    // VOR across row 1, a black square at C2.
    frmVorane *window = m_fixture.openGrid(7, 8, {{1, QStringLiteral("V")}, {2, QStringLiteral("O")}, {3, QStringLiteral("R")},
                                                  {cellindex::of(2, 3), QStringLiteral("1")}});
    QApplication::setActiveWindow(window);
    return window;
}

void ExportTests::backgroundMenuOnlyOutsideTheControls_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<bool>("menu");
    QTest::newRow("background") << QStringLiteral("background") << true;
    QTest::newRow("cell") << QStringLiteral("cell") << false;
    QTest::newRow("result list") << QStringLiteral("list") << false;
    QTest::newRow("toolbar image") << QStringLiteral("toolbar") << false;
    QTest::newRow("row number") << QStringLiteral("label") << false;
}

void ExportTests::backgroundMenuOnlyOutsideTheControls()
{
    QFETCH(QString, place);
    QFETCH(bool, menu);
    frmVorane *window = openSampleWindow();
    QMenu *commands = window->commands()->menu();
    QVERIFY(commands);

    QPoint at;
    if (place == QLatin1String("background")) {
        // Below the last row of a 7-row grid, right of the lists: the bare window.
        at = QPoint(window->Text2[cellindex::of(7, 4)]->geometry().center().x(), window->Text2[cellindex::of(7, 4)]->geometry().bottom() + 40);
        QVERIFY(!window->childAt(at));
    } else {
        QWidget *control = place == QLatin1String("cell")      ? static_cast<QWidget *>(window->Text2[cellindex::of(2, 2)])
                         : place == QLatin1String("list")      ? static_cast<QWidget *>(window->List1)
                         : place == QLatin1String("toolbar")   ? static_cast<QWidget *>(window->Image1)
                                                               : static_cast<QWidget *>(window->Label3[2]);
        at = control->geometry().center();
    }
    QWidget *target = window->childAt(at) ? window->childAt(at) : window;
    QContextMenuEvent request(QContextMenuEvent::Mouse, target->mapFrom(window, at), window->mapToGlobal(at));
    QApplication::sendEvent(target, &request);
    QCOMPARE(commands->isVisible(), menu);
    if (menu) {
        // The three exports, the web page, the ipuz export, import and the grid's properties,
        // then the two fills, the every-word switch and the suggested black square, then the
        // author's words, then the grid's check and its report, each in their own group.
        QStringList keys;
        for (const QAction *action : commands->actions())
            keys << (action->isSeparator() ? QStringLiteral("|") : action->shortcut().toString());
        QCOMPARE(keys, (QStringList{"Ctrl+Shift+P", "Ctrl+Shift+G", "Ctrl+Shift+S", "", "Ctrl+Shift+E", "Ctrl+Shift+O", "Ctrl+Shift+T", "|", "Ctrl+R", "Ctrl+Shift+R", "",
                                    "Ctrl+Alt+R", "|", "Ctrl+M", "", "|", "Ctrl+I", "Ctrl+B"}));
    }
}

void ExportTests::keysExportTheOpenGrid_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("file");
    QTest::newRow("Ctrl+Shift+P: PDF") << int(Qt::Key_P) << QStringLiteral("export.pdf");
    QTest::newRow("Ctrl+Shift+G: blank SVG") << int(Qt::Key_G) << QStringLiteral("vierge.svg");
    QTest::newRow("Ctrl+Shift+S: solution SVG") << int(Qt::Key_S) << QStringLiteral("solution.svg");
}

void ExportTests::keysExportTheOpenGrid()
{
    QFETCH(int, key);
    QFETCH(QString, file);
    QVERIFY(test::execOn(m_fixture.gridPath, QStringLiteral("UPDATE DefH SET \"Définitions horizontales\" = ? WHERE \"N°\" = '1'"),
                         {QStringLiteral("Titre du programme")}));
    frmVorane *window = openSampleWindow();
    const QString path = m_fixture.dir->filePath(file);
    m_fixture.dialogs->cellSizes.push_back(7.5);
    m_fixture.dialogs->fileNames.push_back(path);

    window->Text2[10]->setFocus();
    QTest::keyClick(window->Text2[10], Qt::Key(key), Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY2(QFile::exists(path), "nothing exported");
    QVERIFY(m_fixture.dialogs->shown.isEmpty());
    // The export dialog starts next to the grid; the cell keeps what it held.
    QCOMPARE(m_fixture.dialogs->dialogFolders, QStringList{m_fixture.dir->path()});
    QCOMPARE(window->Text2[10]->text(), QString());
    QCOMPARE(window->Modified(), 0);

    if (file.endsWith(QLatin1String(".pdf"))) {
        if (!havePoppler())
            QSKIP("pdftotext is needed to read the PDF back");
        QVERIFY(pdfText(path, 1).contains(QStringLiteral("1 - Titre du programme")));
        const GridSheet sheet(SheetGrid::fromModel(window->grid(), 7, 8), 7.5);
        QCOMPARE(charactersIn(pdfWords(path, 2), inPoints(sheet.gridPageLayout().cells)), QStringLiteral("ORV"));
    } else {
        const SvgContent svg = readSvg(path);
        QCOMPARE(svg.texts.contains(QStringLiteral("R")), file.startsWith(QLatin1String("solution")));
    }
}

void ExportTests::cancelledCellSizeWritesNothing()
{
    frmVorane *window = openSampleWindow();
    m_fixture.dialogs->cellSizes.push_back(std::nullopt);
    m_fixture.dialogs->fileNames.push_back(m_fixture.dir->filePath(QStringLiteral("x.pdf")));
    window->findChild<GridPublishing *>()->exportPdf();
    QCOMPARE(m_fixture.dialogs->fileDialogs, 0);
    QVERIFY(!QFile::exists(m_fixture.dir->filePath(QStringLiteral("x.pdf"))));
    QVERIFY(m_fixture.dialogs->shown.isEmpty());
}

void ExportTests::pdfTextIsSearchableAsTyped()
{
    if (!havePoppler())
        QSKIP("pdftotext is needed to read the PDF back");
    // Words a font would print with its "fi", "fl" or "ffl" ligature.
    const QString words = QStringLiteral("ficelle fleuve affluent officiel souffle");
    GridSheet sheet(sampleGrid(), 8);
    sheet.setDefinitions({{"1", words}}, {{"1", QStringLiteral("Fin")}});
    const QString pdf = m_fixture.dir->filePath(QStringLiteral("mots.pdf"));
    QVERIFY(sheet.writePdf(pdf));
    const QString text = pdfText(pdf, 1);
    for (const QString &word : words.split(u' '))
        QVERIFY2(text.contains(word), qPrintable(word + QStringLiteral(" not found in: ") + text));
}

void ExportTests::everyTextStaysInsideTheMargin()
{
    if (!havePoppler())
        QSKIP("pdftotext is needed to read the PDF back");
    // The largest grid, definitions too long for the page even in small letters, and a
    // word wider than a half page.
    Rows horizontal = sameDefinition(28, QStringLiteral("Une définition bien trop longue pour une demi-page. ").repeated(6));
    horizontal.first().definition = QStringLiteral("Anticonstitutionnellement").repeated(5);
    const SheetGrid grid = plainGrid(28, 25, QStringLiteral("W"));
    GridSheet sheet(grid, 20);
    sheet.setDefinitions(horizontal, horizontal);
    const QString pdf = m_fixture.dir->filePath(QStringLiteral("longue.pdf"));
    QVERIFY(sheet.writePdf(pdf));

    const double margin = 10 * PointsPerMm;
    const QRectF inside(margin, margin, GridSheet::PageWidth * PointsPerMm - 2 * margin, GridSheet::PageHeight * PointsPerMm - 2 * margin);
    for (int page = 1; page <= 2; ++page) {
        const QList<Word> words = pdfWords(pdf, page);
        QVERIFY(words.size() > 28);
        for (const Word &w : words)
            QVERIFY2(inside.contains(w.box), qPrintable(QStringLiteral("page %1: \"%2\" at %3,%4 - %5,%6 pt")
                                                           .arg(page).arg(w.text).arg(w.box.left()).arg(w.box.top())
                                                           .arg(w.box.right()).arg(w.box.bottom())));
    }
    // Nothing was dropped to make room.
    QVERIFY(pdfText(pdf, 1).contains(QStringLiteral("28 - Une définition")));
}

void ExportTests::exportFailureSaysWhyInFrench_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<FileProblem>("reason");
    QTest::newRow("missing folder") << QStringLiteral("missing folder") << FileProblem::FolderMissing;
    QTest::newRow("read-only folder, the file there writable") << QStringLiteral("read-only folder, file") << FileProblem::FolderReadOnly;
    QTest::newRow("read-only folder, no file yet") << QStringLiteral("read-only folder") << FileProblem::FolderReadOnly;
    QTest::newRow("read-only file") << QStringLiteral("read-only file") << FileProblem::ReadOnly;
}

void ExportTests::exportFailureSaysWhyInFrench()
{
    QFETCH(QString, obstacle);
    QFETCH(FileProblem, reason);
    frmVorane *window = openSampleWindow();
    const QString folder = m_fixture.dir->filePath(QStringLiteral("sortie"));
    QString path = QDir(folder).filePath(QStringLiteral("grille.pdf"));
    if (obstacle == QLatin1String("missing folder")) {
        path = m_fixture.dir->filePath(QStringLiteral("absent/grille.pdf"));
    } else {
        QVERIFY(QDir().mkpath(folder));
        if (obstacle.endsWith(QLatin1String("file"))) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write("avant") == 5);
        }
        if (obstacle == QLatin1String("read-only file"))
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        else
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup));
    }
    const QByteArray before = test::fileHash(path);
    m_fixture.dialogs->fileNames.push_back(path);
    window->findChild<GridPublishing *>()->exportPdf();
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QCOMPARE(m_fixture.dialogs->shown.size(), 1);
    QCOMPARE(m_fixture.dialogs->shown.first().title, ui::Erreur);
    QCOMPARE(m_fixture.dialogs->shown.first().text,
             QStringLiteral("L'exportation n'a pas pu écrire « %1 ».\n%2").arg(QDir::toNativeSeparators(path), fileproblems::reasonText(reason)));
    // Nothing half-written, nothing left beside it; a file already there is as it was.
    QCOMPARE(test::fileHash(path), before);
    if (QFileInfo::exists(folder))
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), before.isEmpty() ? 0 : 1);
}

void ExportTests::failedWriteReason_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<qint64>("needed");
    QTest::addColumn<bool>("folderGone");
    QTest::addColumn<FileProblem>("reason");
    QTest::newRow("the device says it is full") << int(QFileDevice::ResourceError) << qint64(10) << false << FileProblem::DiskFull;
    QTest::newRow("less room left than the file needs") << int(QFileDevice::WriteError) << std::numeric_limits<qint64>::max() << false
                                                        << FileProblem::DiskFull;
    QTest::newRow("the folder went away meanwhile") << int(QFileDevice::WriteError) << qint64(10) << true << FileProblem::FolderMissing;
    QTest::newRow("anything else") << int(QFileDevice::WriteError) << qint64(10) << false << FileProblem::Other;
}

void ExportTests::failedWriteReason()
{
    QFETCH(int, error);
    QFETCH(qint64, needed);
    QFETCH(bool, folderGone);
    QFETCH(FileProblem, reason);
    const QString path = m_fixture.dir->filePath(folderGone ? QStringLiteral("parti/grille.pdf") : QStringLiteral("grille.pdf"));
    // The room left is read from the volume holding the folder; where no mount point holds
    // it (a chroot, some containers) it cannot be known, and the reason stays general.
    const QStorageInfo volume(m_fixture.dir->path());
    if (needed == std::numeric_limits<qint64>::max() && !(volume.isValid() && volume.isReady()))
        QSKIP("the volume of the test folder cannot be known here: no room left to compare");
    QCOMPARE(fileproblems::ofFailedNewFile(path, QFileDevice::FileError(error), needed), reason);
    QVERIFY(!fileproblems::reasonText(reason).isEmpty());
}

void ExportTests::refusedWriteKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("file");
    // Smaller than Qt's write buffer, a page used to fail only at its commit, unseen.
    QTest::newRow("SVG, a few kilobytes") << QStringLiteral("grille.svg");
    QTest::newRow("PDF") << QStringLiteral("grille.pdf");
}

// The disk refuses the export's bytes: the file that was there stays, nothing is left
// beside it, and the author is told in French, with the file's name.
void ExportTests::refusedWriteKeepsTheOldFile()
{
    QFETCH(QString, file);
    frmVorane *window = openSampleWindow();
    const QString folder = m_fixture.dir->filePath(QStringLiteral("sortie"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(file);
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("avant") == 5);
    old.close();
    m_fixture.dialogs->fileNames.push_back(path);
    {
        const FileSizeLimit noRoom(0);
        QVERIFY(noRoom.set());
        if (file.endsWith(QLatin1String(".pdf")))
            window->findChild<GridPublishing *>()->exportPdf();
        else
            window->findChild<GridPublishing *>()->exportSvg(false);
    }

    QCOMPARE(m_fixture.dialogs->shown.size(), 1);
    QCOMPARE(m_fixture.dialogs->shown.first().title, ui::Erreur);
    const QString text = m_fixture.dialogs->shown.first().text;
    QVERIFY2(text.startsWith(QStringLiteral("L'exportation n'a pas pu écrire « %1 ».\n").arg(QDir::toNativeSeparators(path))), qPrintable(text));
    QVERIFY2(text.section(u'\n', 1).size() > 10, qPrintable(text));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{file});
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("avant"));
}

void ExportTests::filesInUseAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");
    QTest::newRow("the open grid") << QStringLiteral("grille.mdb") << true;
    QTest::newRow("the open grid by another spelling") << QStringLiteral("./sous/../grille.mdb") << true;
    QTest::newRow("a link to the open grid") << QStringLiteral("lien.mdb") << true;
    QTest::newRow("the dictionary") << QStringLiteral("crucidic.don") << true;
    QTest::newRow("the template") << QStringLiteral("fichmod.mod") << true;
    QTest::newRow("another grid") << QStringLiteral("autre.mdb") << false;
    QTest::newRow("a new file") << QStringLiteral("nouveau.pdf") << false;
    // The files the program keeps for itself, there yet or not.
    const QString words = OwnWordsStore::instance().folder();
    QTest::newRow("the author's words") << OwnWordsStore::instance().filePath() << true;
    QTest::newRow("a damaged list set aside") << words + QStringLiteral("/mes-mots.abime.txt") << true;
    QTest::newRow("the words' folder by another name") << words + QStringLiteral("/../vorane/page.svg") << true;
    QTest::newRow("a grid's lock file") << gridlock::lockFileOf(QStringLiteral("/tmp/grille.mdb")) << true;
    QTest::newRow("beside the words' folder") << words + QStringLiteral("-pages/page.svg") << false;
}

void ExportTests::filesInUseAreRefused()
{
    QFETCH(QString, name);
    QFETCH(bool, refused);
    openSampleWindow();
    QVERIFY(QDir(m_fixture.dir->path()).mkpath(QStringLiteral("sous")));
    QVERIFY(QFile::link(m_fixture.gridPath, m_fixture.dir->filePath(QStringLiteral("lien.mdb"))));
    test::makeGrid(*m_fixture.dir, QStringLiteral("autre.mdb"));
    test::makeGrid(*m_fixture.dir, QStringLiteral("fichmod.mod"));
    const QString path = QDir(m_fixture.dir->path()).filePath(name);
    const QString reason = GridPublishing::refusal(path);
    QCOMPARE(!reason.isEmpty(), refused);
    if (refused)
        QVERIFY2(reason.contains(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())), qPrintable(reason));
}

void ExportTests::exportOverTheOpenGridIsRefused()
{
    frmVorane *window = openSampleWindow();
    const QByteArray grid = test::fileHash(m_fixture.gridPath);
    // The grid's own name first; the dialog stays open and the second name is taken.
    const QString other = m_fixture.dir->filePath(QStringLiteral("export.pdf"));
    m_fixture.dialogs->fileNames = {m_fixture.gridPath, other};
    QTest::keyClick(window->Text2[10], Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);

    QCOMPARE(test::fileHash(m_fixture.gridPath), grid);
    QCOMPARE(m_fixture.dialogs->shown.size(), 1);
    QCOMPARE(m_fixture.dialogs->shown.first().title, ui::Erreur);
    QVERIFY(m_fixture.dialogs->shown.first().text.contains(QStringLiteral("« %1 »").arg(QDir::toNativeSeparators(m_fixture.gridPath))));
    QVERIFY(QFile::exists(other));
    // The grid still saves into its own file.
    window->Image9->click();
    QCOMPARE(m_fixture.dialogs->shown.size(), 1);
    QCOMPARE(m_fixture.storedCell(1), QStringLiteral("V"));
}

void ExportTests::exportOverTheAuthorsWordsIsRefused()
{
    frmVorane *window = openSampleWindow();
    const QString list = OwnWordsStore::instance().filePath();
    QVERIFY(QDir().mkpath(OwnWordsStore::instance().folder()));
    QFile words(list);
    QVERIFY(words.open(QIODevice::WriteOnly) && words.write("+VORANE\n") > 0);
    words.close();
    const QByteArray before = test::fileHash(list);
    const QString other = m_fixture.dir->filePath(QStringLiteral("vierge.svg"));
    m_fixture.dialogs->fileNames = {list, other};
    QTest::keyClick(window->Text2[10], Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);

    QCOMPARE(test::fileHash(list), before);
    QCOMPARE(m_fixture.dialogs->shown.size(), 1);
    QCOMPARE(m_fixture.dialogs->shown.first().title, ui::Erreur);
    QVERIFY(m_fixture.dialogs->shown.first().text.contains(QStringLiteral("« %1 »").arg(QDir::toNativeSeparators(list))));
    QVERIFY(QFile::exists(other));
    QVERIFY(QFile::remove(list));
}

void ExportTests::typedNameIsWrittenWhole_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("quotes, apostrophe, two spaces") << QStringLiteral("a \"quoted\" l'apostrophe  two  spaces.pdf")
                                                    << QStringLiteral("a \"quoted\" l'apostrophe  two  spaces.pdf");
    QTest::newRow("quotes, no suffix") << QStringLiteral("\"mot\" croisé") << QStringLiteral("\"mot\" croisé.pdf");
    QTest::newRow("quotes only") << QStringLiteral("\"x\"") << QStringLiteral("\"x\".pdf");
}

void ExportTests::typedNameIsWrittenWhole()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    openSampleWindow();
    ui::ExportFileDialog dialog(nullptr, QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"), m_fixture.dir->path(),
                                &GridPublishing::refusal);
    auto *box = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(box);
    box->setText(typed);
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.chosen(), m_fixture.dir->filePath(written));

    // The same dialog keeps itself open on the open grid's name, however it is written.
    for (const QString &name : {QStringLiteral("grille.mdb"), m_fixture.dir->filePath(QStringLiteral("grille.mdb"))}) {
        ui::ExportFileDialog again(nullptr, QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"), m_fixture.dir->path(),
                                   &GridPublishing::refusal);
        again.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(name);
        m_fixture.dialogs->shown.clear();
        again.accept();
        QCOMPARE(again.result(), int(QDialog::Rejected));
        QVERIFY(again.chosen().isEmpty());
        QCOMPARE(m_fixture.dialogs->shown.size(), 1);
    }
}

void ExportTests::cellSizeReading_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value"); // 0: refused
    QTest::addColumn<QString>("problem");
    QTest::newRow("whole number") << QStringLiteral("8") << 8.0 << QString();
    QTest::newRow("decimal comma") << QStringLiteral("7,5") << 7.5 << QString();
    QTest::newRow("decimal point") << QStringLiteral("3.5") << 3.5 << QString();
    QTest::newRow("with its unit") << QStringLiteral(" 6 mm ") << 6.0 << QString();
    QTest::newRow("the largest shown") << QStringLiteral("24,4") << 24.4 << QString();
    QTest::newRow("the smallest") << QStringLiteral("3") << 3.0 << QString();
    QTest::newRow("far too big") << QStringLiteral("1000") << 0.0
                                 << QStringLiteral("1000 mm n'est pas possible : le côté d'une case va de 3 à 24,4 mm.");
    QTest::newRow("just above the largest") << QStringLiteral("24,5") << 0.0
                                            << QStringLiteral("24,5 mm n'est pas possible : le côté d'une case va de 3 à 24,4 mm.");
    QTest::newRow("too small") << QStringLiteral("2.9") << 0.0
                               << QStringLiteral("2.9 mm n'est pas possible : le côté d'une case va de 3 à 24,4 mm.");
    QTest::newRow("negative") << QStringLiteral("-4") << 0.0
                              << QStringLiteral("-4 mm n'est pas possible : le côté d'une case va de 3 à 24,4 mm.");
    QTest::newRow("not a number") << QStringLiteral("huit") << 0.0
                                  << QStringLiteral("« huit » n'est pas un nombre. Indiquez le côté d'une case, de 3 à 24,4 mm (par exemple 13,5).");
    QTest::newRow("two separators") << QStringLiteral("7,5.2") << 0.0
                                    << QStringLiteral("« 7,5.2 » n'est pas un nombre. Indiquez le côté d'une case, de 3 à 24,4 mm (par exemple 13,5).");
    QTest::newRow("empty") << QStringLiteral("  ") << 0.0 << QStringLiteral("Indiquez le côté d'une case, de 3 à 24,4 mm.");
}

void ExportTests::cellSizeReading()
{
    QFETCH(QString, typed);
    QFETCH(double, value);
    QFETCH(QString, problem);
    const ui::CellSizeReading reading = ui::readCellSize(typed, 3, 24.46);
    QCOMPARE(reading.millimetres.has_value(), value > 0);
    if (value > 0)
        QCOMPARE(*reading.millimetres, value);
    QCOMPARE(reading.problem, problem);
}

void ExportTests::cellSizeExampleIsInsideTheRange_data()
{
    QTest::addColumn<double>("largest");
    QTest::newRow("the largest grid: 3 to 6,7 mm") << GridSheet::largestCell(28, 25);
    QTest::newRow("the smallest grid") << GridSheet::largestCell(7, 7);
    QTest::newRow("a range of one value") << 3.04;
}

// The example the question gives is a size it takes.
void ExportTests::cellSizeExampleIsInsideTheRange()
{
    QFETCH(double, largest);
    const QString problem = ui::readCellSize(QStringLiteral("huit"), GridSheet::MinimumCell, largest).problem;
    static const QRegularExpression example(QStringLiteral("\\(par exemple ([\\d,]+)\\)"));
    const QRegularExpressionMatch found = example.match(problem);
    QVERIFY2(found.hasMatch(), qPrintable(problem));
    const ui::CellSizeReading reading = ui::readCellSize(found.captured(1), GridSheet::MinimumCell, largest);
    QVERIFY2(reading.millimetres, qPrintable(found.captured(1) + QStringLiteral(": ") + reading.problem));
}

void ExportTests::cellSizeQuestionShowsItsRangeAndRefusesOddValues()
{
    ui::CellSizeDialog dialog(nullptr, 8, GridSheet::MinimumCell, GridSheet::largestCell(28, 25));
    QCOMPARE(dialog.rangeLabel->text(), QStringLiteral("Côté d'une case, de 3 à %1 mm :").arg(ui::millimetresText(ui::shownMaximum(GridSheet::largestCell(28, 25)))));
    QCOMPARE(dialog.sizeEdit->text(), QStringLiteral("8"));

    dialog.sizeEdit->setText(QStringLiteral("1000"));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.value());
    QVERIFY(!dialog.problemLabel->isHidden());
    QVERIFY(dialog.problemLabel->text().startsWith(QStringLiteral("1000 mm n'est pas possible")));

    QTest::keyClicks(dialog.sizeEdit, QStringLiteral("x"));
    QVERIFY(dialog.problemLabel->isHidden());
    dialog.sizeEdit->setText(QStringLiteral("5,5"));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.value(), std::optional<double>(5.5));
}

QTEST_MAIN(ExportTests)
#include "ExportTests.moc"
