// The grid window's exchange commands: « Exporter en ipuz… », « Importer une grille
// ipuz… » (and the menu's Open taking an .ipuz file), « Propriétés de la grille… », and the
// title and author under the grid in the PDF export.
#include "../editor/EditorFixture.h"
#include "support/PdfPage.h"

#include "core/grid/GridProperties.h"
#include "core/grid/Ipuz.h"
#include "core/startup/Globals.h"
#include "ui/Forms.h"
#include "ui/WindowCommands.h"
#include "windows/editor/GridCell.h"
#include "windows/publish/GridExchange.h"
#include "windows/publish/GridPublishing.h"
#include "windows/startup/FrmMenu.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QStandardPaths>
#include <QtTest>

using namespace vorane;
using definitions::Direction;

namespace {

QString pdfFirstPageText(const QString &pdf)
{
    const test::PdfPage page = test::readPdf(pdf);
    QStringList words;
    for (const test::PdfWord &word : page.words)
        words << word.text;
    return words.join(u' ');
}

} // namespace

class ExchangeWindowTests : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void commandsFollowTheExports();
    void exportWritesTheOpenGridWithItsDefinitions();
    void importOpensTheNewGridInPlace();
    void menuOpenTakesAnIpuzFile_data();
    void menuOpenTakesAnIpuzFile();
    void propertiesWindowWritesTitleAndAuthor();

private:
    test::EditorFixture m_fixture;
};

void ExchangeWindowTests::init()
{
    m_fixture.setUp();
    // New grids are made from the template of the data folder.
    QVERIFY(QFile::copy(QDir(test::builtDataDirectory()).filePath(QStringLiteral("fichmod.mod")),
                        m_fixture.dir->filePath(QStringLiteral("fichmod.mod"))));
}

void ExchangeWindowTests::cleanup()
{
    m_fixture.tearDown();
}

void ExchangeWindowTests::commandsFollowTheExports()
{
    frmVorane *window = m_fixture.openGrid();
    QStringList texts;
    for (const QAction *action : window->commands()->menu()->actions())
        texts << action->text();
    const qsizetype at = texts.indexOf(QStringLiteral("Exporter la solution en SVG..."));
    QVERIFY(at >= 0);
    QCOMPARE(texts.mid(at + 1, 4), (QStringList{QStringLiteral("Publier sur une page web…"), QStringLiteral("Exporter en ipuz…"), QStringLiteral("Importer une grille ipuz…"),
                                                QStringLiteral("Propriétés de la grille…")}));
}

void ExchangeWindowTests::exportWritesTheOpenGridWithItsDefinitions()
{
    QVERIFY(test::execOn(m_fixture.gridPath, QStringLiteral("UPDATE DefV SET \"Définitions verticales\" = ? WHERE \"N°\" = 'B'"),
                         {QStringLiteral("Deuxième « colonne »")}));
    frmVorane *window = m_fixture.openGrid(7, 8, {{1, QStringLiteral("V")}, {2, QStringLiteral("1")}, {3, QStringLiteral("R")}});
    const QString path = m_fixture.dir->filePath(QStringLiteral("sortie.ipuz"));
    m_fixture.dialogs->fileNames.push_back(path);
    QApplication::setActiveWindow(window);
    window->Text2[10]->setFocus();
    QTest::keyClick(window->Text2[10], Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(m_fixture.dialogs->shown.isEmpty());
    QCOMPARE(m_fixture.dialogs->dialogFolders, QStringList{m_fixture.dir->path()});

    QString error;
    const auto reading = ipuz::readFile(path, &error);
    QVERIFY2(reading, qPrintable(error));
    QCOMPARE(reading->grid.size(), (GridSize{7, 8}));
    QCOMPARE(reading->grid.letter(1, 1), QStringLiteral("V"));
    QVERIFY(reading->grid.isBlack(1, 2));
    QCOMPARE(reading->grid.letter(1, 3), QStringLiteral("R"));
    QCOMPARE(reading->grid.definitions(Direction::Vertical).value(1).definition, QStringLiteral("Deuxième « colonne »"));
    QCOMPARE(reading->properties.title, QStringLiteral("grille")); // the file's name
}

void ExchangeWindowTests::importOpensTheNewGridInPlace()
{
    frmVorane *window = m_fixture.openGrid();
    QPointer<frmVorane> old = window;
    const QString made = m_fixture.dir->filePath(QStringLiteral("américaine.mdb"));
    m_fixture.dialogs->fileNames.push_back(QStringLiteral(VORANE_EXCHANGE_FIXTURES "/american.ipuz"));
    m_fixture.dialogs->fileNames.push_back(made);
    window->findChild<GridExchange *>()->importIpuz();
    QVERIFY2(m_fixture.dialogs->shown.isEmpty(), qPrintable(m_fixture.dialogs->shown.value(0).text));
    // The ipuz file is asked for near the grid, the new grid beside the ipuz file, under its name.
    const QFileInfo ipuzFile(QStringLiteral(VORANE_EXCHANGE_FIXTURES "/american.ipuz"));
    QCOMPARE(m_fixture.dialogs->dialogFolders,
             (QStringList{m_fixture.dir->path(), ipuzFile.absoluteDir().filePath(QStringLiteral("american.mdb"))}));
    QCOMPARE(globals().GridFilePath, made);
    QVERIFY(!ui::loaded<frmVorane>() || ui::loaded<frmVorane>() != old.data());
    frmVorane *opened = ui::loaded<frmVorane>();
    QVERIFY(opened);
    QVERIFY(opened->bindStatus());
    GridDocument grid;
    QVERIFY(grid.read(made));
    QCOMPARE(grid.letter(1, 1), QStringLiteral("C"));
    QCOMPARE(grid.definitions(Direction::Horizontal).value(0).definition, QStringLiteral("1. Mot chat. 2. Mot le."));
}

void ExchangeWindowTests::menuOpenTakesAnIpuzFile_data()
{
    QTest::addColumn<QString>("ipuzFile");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("message");
    QTest::newRow("an ipuz grid") << QStringLiteral("american.ipuz") << true << QString();
    QTest::newRow("not an ipuz grid") << QStringLiteral("script.ipuz") << false
                                      << QStringLiteral("n'a pas abouti.\nCe fichier n'est pas un fichier ipuz");
}

void ExchangeWindowTests::menuOpenTakesAnIpuzFile()
{
    QFETCH(QString, ipuzFile);
    QFETCH(bool, opened);
    QFETCH(QString, message);
    const QString ipuzPath = m_fixture.dir->filePath(ipuzFile);
    const QString source = ipuzFile == QLatin1String("american.ipuz") ? ipuzFile : QStringLiteral("readipuz.mjs");
    QVERIFY(QFile::copy(QStringLiteral(VORANE_EXCHANGE_FIXTURES "/") + source, ipuzPath));
    frmMenu *menu = ui::show<frmMenu>();
    const QString made = m_fixture.dir->filePath(QStringLiteral("depuis le menu"));
    const QString before = globals().GridFilePath;
    m_fixture.dialogs->fileNames.push_back(ipuzPath);
    m_fixture.dialogs->fileNames.push_back(made);
    menu->openGrid();
    if (!opened) {
        QCOMPARE(m_fixture.dialogs->shown.size(), 1);
        QVERIFY2(m_fixture.dialogs->shown[0].text.contains(message), qPrintable(m_fixture.dialogs->shown[0].text));
        QCOMPARE(globals().GridFilePath, before);
        QCOMPARE(QDir(m_fixture.dir->path()).entryList({QStringLiteral("*.mdb")}, QDir::Files), QStringList{"grille.mdb"});
        return;
    }
    // A name typed without extension takes .mdb; the grid window opens on it.
    QVERIFY(m_fixture.dialogs->shown.isEmpty());
    QCOMPARE(globals().GridFilePath, made + QStringLiteral(".mdb"));
    QVERIFY(ui::loaded<frmVorane>());
    GridProperties properties;
    QVERIFY(gridproperties::read(made + QStringLiteral(".mdb"), properties));
    QCOMPARE(properties.author, QStringLiteral("Un auteur"));
}

void ExchangeWindowTests::propertiesWindowWritesTitleAndAuthor()
{
    frmVorane *window = m_fixture.openGrid();
    QApplication::setActiveWindow(window);
    window->Text2[10]->setFocus();
    QTest::keyClick(window->Text2[10], Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    auto *properties = window->findChild<GridPropertiesWindow *>();
    QVERIFY(properties);
    QVERIFY(properties->isVisible());
    QCOMPARE(properties->windowTitle(), QStringLiteral("Propriétés de la grille"));
    QCOMPARE(properties->titleEdit->placeholderText(), QStringLiteral("grille"));
    properties->titleEdit->setText(QStringLiteral("Les mots du lundi"));
    properties->authorEdit->setText(QStringLiteral("Zoé d'Orléans"));
    properties->accept();
    GridProperties stored;
    QVERIFY(gridproperties::read(m_fixture.gridPath, stored));
    QCOMPARE(stored, (GridProperties{QStringLiteral("Les mots du lundi"), QStringLiteral("Zoé d'Orléans")}));

    // Our PDF export prints them under the grid, on both pages.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is needed to read the PDF back");
    const QString pdf = m_fixture.dir->filePath(QStringLiteral("grille.pdf"));
    m_fixture.dialogs->cellSizes.push_back(8);
    m_fixture.dialogs->fileNames.push_back(pdf);
    window->findChild<GridPublishing *>()->exportPdf();
    QVERIFY(m_fixture.dialogs->shown.isEmpty());
    const QString text = pdfFirstPageText(pdf);
    QVERIFY2(text.contains(QStringLiteral("Les mots du lundi")) && text.contains(QStringLiteral("Zoé d'Orléans")), qPrintable(text));
    // Under the grid, above the definitions.
    const test::PdfPage page = test::readPdf(pdf);
    double title = -1, heading = -1, lastRow = -1;
    for (const test::PdfWord &word : page.words) {
        if (word.text == QLatin1String("lundi"))
            title = word.box.top();
        if (word.text == QLatin1String("HORIZONTALEMENT:"))
            heading = word.box.top();
        if (word.text == QLatin1String("7") && (lastRow < 0 || word.box.top() < lastRow))
            lastRow = word.box.top(); // the row number, above the definitions' "7 -"
    }
    QVERIFY(lastRow < title && title < heading);
}

QTEST_MAIN(ExchangeWindowTests)
#include "WindowTests.moc"
