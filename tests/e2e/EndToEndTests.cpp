// The whole road on a real window: a new 12 x 9 grid typed, painted, searched, defined,
// printed, saved and reopened; then the two dictionary windows from the menu; what every
// mouse button does to a cell; and, under a real window manager (openbox), every window
// closed by the window manager, after which the program shows a window or has ended.
#include "core/definitions/DefinitionsModel.h"
#include "core/startup/Globals.h"
#include "core/storage/Dictionary.h"
#include "core/words/WordListModel.h"
#include "support/TestSupport.h"
#include "ui/Forms.h"
#include "ui/ImageButton.h"
#include "windows/definitions/DefinitionsGrid.h"
#include "windows/definitions/FrmDef.h"
#include "windows/editor/FrmVorane.h"
#include "windows/editor/GridCell.h"
#include "windows/startup/FrmAtt.h"
#include "windows/startup/FrmMenu.h"
#include "windows/startup/FrmVerHor.h"
#include "windows/words/FrmDic.h"
#include "windows/words/FrmMot.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

using namespace vorane;

namespace {

void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

// Picks a cell with the mouse, then types into it as a user would.
void typeInto(frmVorane *grid, int cell, const QString &letter)
{
    click(grid->Text2[cell]);
    QTest::keyClicks(grid->Text2[cell], letter);
}

void clickRow(QListView *list, int row)
{
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

// Types a definition into a line of a definitions table and leaves the line.
void define(DefinitionsGrid *table, int row, const QString &text)
{
    QVERIFY(test::typeDefinition(table, row, text));
    QTest::keyClick(table->openEditor(), Qt::Key_Return);
}

// True when the page holds a filled dark square at least `side` pixels wide: a black square.
bool holdsBlackSquare(const QImage &page, int side)
{
    const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y + side < grey.height(); y += 2)
        for (int x = 0; x + side < grey.width(); x += 2) {
            bool dark = true;
            for (int dy = 0; dy < side && dark; ++dy) {
                const uchar *line = grey.constScanLine(y + dy);
                for (int dx = 0; dx < side && dark; ++dx)
                    dark = line[x + dx] < 60;
            }
            if (dark)
                return true;
        }
    return false;
}

// Runs a command of the X tools and waits for it, the event loop turning meanwhile.
bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!QTest::qWaitFor([&process] { return process.state() == QProcess::NotRunning; }, 10000))
        return false;
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Counts the close requests that come to a window from the window system.
class CloseRequests : public QObject {
public:
    explicit CloseRequests(QWidget *window) { window->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Close && event->spontaneous())
            ++count;
        return false;
    }
};

enum class WmClose { AltF4, Wmctrl };

// Closes a window as a user does through the window manager: Alt+F4 on the active
// window, or the close that wmctrl asks of the window manager. True once the request
// has reached the window.
bool closeByWindowManager(QWidget *window, WmClose way)
{
    CloseRequests requests(window);
    const QString id = QStringLiteral("0x%1").arg(window->winId(), 0, 16);
    if (way == WmClose::AltF4) {
        if (!run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), id})
            || !run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+F4")}))
            return false;
    } else if (!run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-c"), id})) {
        return false;
    }
    const bool reached = QTest::qWaitFor([&requests] { return requests.count > 0; }, 5000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return reached;
}

bool someWindowShown()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](const QWidget *w) { return w->isVisible(); });
}

int darkPixels(const QImage &page)
{
    const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    int count = 0;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar *line = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            count += line[x] < 128 ? 1 : 0;
    }
    return count;
}

} // namespace

class EndToEndTests : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void wholeRoad();
    void everyButtonPressesACellAsTheLeft_data();
    void everyButtonPressesACellAsTheLeft();
    void windowManagerClosesLeaveAWindowOrEnd();

private:
    void createGrid();
    void editGrid();
    void writeDefinitions();
    void printGrid();
    void saveAndQuit();
    void reopenAndCheck();
    void searchFromTheMenu();

    std::unique_ptr<test::ScriptedDialogs> m_dialogs;
    QTemporaryDir m_data;
    QTemporaryDir m_work;
    QString m_grid;
    QString m_pdf;
    QString m_placedWord;
    QProcess m_windowManager;
    bool m_ended = false;
};

void EndToEndTests::initTestCase()
{
    QVERIFY(QGuiApplication::platformName() != QLatin1String("offscreen"));
    const QDir built(test::builtDataDirectory());
    for (const char *name : {"crucidic.don", "fichmod.mod", "iccrayon.ico", "icgomme.ico", "icgris.ico", "icnoir.ico"})
        QVERIFY(QFile::copy(built.filePath(QLatin1String(name)), m_data.filePath(QLatin1String(name))));
    m_grid = m_work.filePath(QStringLiteral("ma grille.mdb"));
    m_pdf = m_work.filePath(QStringLiteral("grille.pdf"));
    m_dialogs = std::make_unique<test::ScriptedDialogs>();
    // A fresh start: the data directory is where the program is started.
    QVERIFY(QDir::setCurrent(m_data.path()));
    globals() = Globals{};
    // Ending the program is recorded, not done: the test goes on in the same process.
    ui::setEndProgram([this] { m_ended = true; });
}

void EndToEndTests::cleanupTestCase()
{
    ui::setEndProgram({});
    m_windowManager.terminate();
    m_windowManager.waitForFinished(5000);
}

void EndToEndTests::wholeRoad()
{
    // Each stage stands on the one before: stop at the first that fails.
    for (auto stage : {&EndToEndTests::createGrid, &EndToEndTests::editGrid, &EndToEndTests::writeDefinitions,
                       &EndToEndTests::printGrid, &EndToEndTests::saveAndQuit, &EndToEndTests::reopenAndCheck,
                       &EndToEndTests::searchFromTheMenu}) {
        (this->*stage)();
        if (QTest::currentTestFailed())
            return;
    }
    // The only message of the whole road is the selection tool's help.
    QCOMPARE(m_dialogs->shown.size(), 1);
    QCOMPARE(m_dialogs->shown[0].title, QStringLiteral("INFORMATION"));
}

void EndToEndTests::createGrid()
{
    frmMenu *menu = ui::show<frmMenu>();
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QCOMPARE(globals().DataDirectory, QDir::currentPath());

    m_dialogs->fileNames.push_back(m_grid);
    click(menu->Image[1]);
    frmVerHor *size = ui::loaded<frmVerHor>();
    QVERIFY(size);
    QVERIFY(QTest::qWaitForWindowExposed(size));
    size->Combo1->setCurrentIndex(size->Combo1->findText(QStringLiteral("9")));
    size->Combo2->setCurrentIndex(size->Combo2->findText(QStringLiteral("12")));
    click(size->cmdFermer);
    ui::OneShot::advance(100);
    ui::OneShot::advance(4000);

    frmVorane *grid = ui::loaded<frmVorane>();
    QVERIFY(grid);
    QVERIFY(QTest::qWaitForWindowExposed(grid));
    QVERIFY(!ui::loaded<frmVerHor>());
    QCOMPARE(globals().RowCount, 12.0f);
    QCOMPARE(globals().ColumnCount, 9.0f);
    QVERIFY(grid->Text2[cellindex::of(12, 9)]->isVisible());
    QVERIFY(!grid->Text2[cellindex::of(13, 1)]->isVisible());
}

void EndToEndTests::editGrid()
{
    frmVorane *grid = ui::loaded<frmVorane>();
    click(grid->Image1);
    typeInto(grid, 1, QStringLiteral("v"));
    typeInto(grid, 2, QStringLiteral("o"));
    typeInto(grid, cellindex::of(2, 1), QStringLiteral("a"));
    QCOMPARE(grid->grid().text(1), QStringLiteral("V"));
    QCOMPARE(grid->grid().text(2), QStringLiteral("O"));

    click(grid->Image4);
    click(grid->Text2[5]);
    click(grid->Text2[cellindex::of(3, 3)]);
    QVERIFY(grid->grid().cell(5).isBlack());

    // A run of three cells on row 2 with its first letter fixed: "A__".
    click(grid->Image3);
    const int first = cellindex::of(2, 1), last = cellindex::of(2, 3);
    QTest::mousePress(grid->Text2[first], Qt::LeftButton, Qt::NoModifier, grid->Text2[first]->rect().center());
    QTest::mouseRelease(grid->Text2[first], Qt::LeftButton, Qt::NoModifier, grid->Text2[first]->rect().center());
    for (int cell = first; cell <= last; ++cell) {
        QTest::mouseMove(grid->Text2[cell], grid->Text2[cell]->rect().center());
        QTRY_VERIFY_WITH_TIMEOUT(grid->grid().cell(cell).isMarked(), 2000);
    }
    QTest::mousePress(grid->Text2[last], Qt::LeftButton, Qt::NoModifier, grid->Text2[last]->rect().center());
    QTest::mouseRelease(grid->Text2[last], Qt::LeftButton, Qt::NoModifier, grid->Text2[last]->rect().center());

    QVERIFY(grid->resultList()->rowCount() > 0);
    const auto dictionary = Dictionary::open(globals().dataFile(QStringLiteral("crucidic.don")), nullptr);
    QVERIFY(dictionary);
    QCOMPARE(grid->Label10->text(), QStringLiteral("%1 mots").arg(grid->resultList()->rowCount()));
    m_placedWord = grid->resultList()->wordAt(1);
    clickRow(grid->List1, 1);
    for (int k = 0; k < 3; ++k)
        QCOMPARE(grid->grid().text(first + k), QString(m_placedWord[k]));
    QCOMPARE(grid->Modified(), 1);
}

void EndToEndTests::writeDefinitions()
{
    frmVorane *grid = ui::loaded<frmVorane>();
    click(grid->Image5);
    frmDef *definitions = ui::loaded<frmDef>();
    QVERIFY(definitions);
    QVERIFY(QTest::qWaitForWindowExposed(definitions));
    ui::OneShot::advance(200);
    QCOMPARE(definitions->DBGrid1->model()->rowCount(), 12 + 1); // the new-row line below
    define(definitions->DBGrid1, 0, QStringLiteral("Véhicule à deux roues"));
    define(definitions->DBGrid2, 1, QStringLiteral("Fin de partie"));
    click(definitions->cmdFermer);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!ui::loaded<frmDef>());
}

void EndToEndTests::printGrid()
{
    frmVorane *grid = ui::loaded<frmVorane>();
    m_dialogs->printToPdf = m_pdf;
    click(grid->Image8);
    QVERIFY(!grid->isVisible());
    ui::OneShot::advance(1500);
    QVERIFY(grid->isVisible());
    QVERIFY(grid->Image1->isVisible());

    QVERIFY(QFile::exists(m_pdf));
    const QString prefix = m_work.filePath(QStringLiteral("page"));
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"), m_pdf, prefix});
    QVERIFY(render.waitForFinished(60000));
    QCOMPARE(render.exitCode(), 0);
    const QStringList pages = QDir(m_work.path()).entryList({QStringLiteral("page*.png")});
    QCOMPARE(pages.size(), 1);
    const QImage page(m_work.filePath(pages.first()));
    QVERIFY(!page.isNull());
    // The grid's two black squares, and its ruled lines and letters.
    QVERIFY(holdsBlackSquare(page, 8));
    // A 12 x 9 grid's ruled lines alone darken well over a thousand pixels at 72 dpi.
    QVERIFY(darkPixels(page) > 1000);
}

void EndToEndTests::saveAndQuit()
{
    frmVorane *grid = ui::loaded<frmVorane>();
    click(grid->Image9);
    QCOMPARE(grid->Modified(), 0);
    click(grid->Image10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!ui::loaded<frmVorane>());
    QVERIFY(ui::loaded<frmMenu>());
}

void EndToEndTests::reopenAndCheck()
{
    m_dialogs->fileNames.push_back(m_grid);
    click(ui::loaded<frmMenu>()->Image[2]);
    QVERIFY(ui::loaded<frmAtt>());
    ui::OneShot::advance(4000);
    frmVorane *grid = ui::loaded<frmVorane>();
    QVERIFY(grid);
    QVERIFY(QTest::qWaitForWindowExposed(grid));
    QVERIFY(!ui::loaded<frmAtt>());
    QCOMPARE(globals().RowCount, 12.0f);
    QCOMPARE(globals().ColumnCount, 9.0f);
    QCOMPARE(grid->grid().text(1), QStringLiteral("V"));
    QCOMPARE(grid->grid().text(2), QStringLiteral("O"));
    QVERIFY(grid->grid().cell(5).isBlack());
    QVERIFY(grid->grid().cell(cellindex::of(3, 3)).isBlack());
    for (int k = 0; k < 3; ++k)
        QCOMPARE(grid->grid().text(cellindex::of(2, 1) + k), QString(m_placedWord[k]));

    click(grid->Image5);
    frmDef *definitions = ui::loaded<frmDef>();
    QVERIFY(definitions);
    ui::OneShot::advance(200);
    QCOMPARE(definitions->DBGrid1->model()->index(0, 1).data().toString(), QStringLiteral("Véhicule à deux roues"));
    QCOMPARE(definitions->DBGrid2->model()->index(1, 1).data().toString(), QStringLiteral("Fin de partie"));
    QCOMPARE(definitions->DBGrid2->model()->rowCount(), 9 + 1);
    definitions->close();
    click(grid->Image10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(ui::loaded<frmMenu>());
}

void EndToEndTests::searchFromTheMenu()
{
    frmMenu *menu = ui::loaded<frmMenu>();
    click(menu->Image[3]);
    frmMot *keypad = ui::loaded<frmMot>();
    QVERIFY(keypad);
    QVERIFY(QTest::qWaitForWindowExposed(keypad));
    const int five = keypad->Combo1->findText(QStringLiteral("5"));
    keypad->Combo1->setCurrentIndex(five);
    emit keypad->Combo1->activated(five);
    click(keypad->Command1[2]);
    click(keypad->cmdL[5]); // "E"
    QCOMPARE(keypad->Label1[2]->text(), QStringLiteral("E"));
    click(keypad->cmdRecherche);
    const int found = keypad->List1->model()->rowCount();
    QVERIFY(found > 100);
    QCOMPARE(keypad->Label3->text(), QStringLiteral("%1 mots").arg(found));
    for (int row = 0; row < found; row += 97)
        QCOMPARE(keypad->List1->model()->index(row, 0).data().toString().at(1), QLatin1Char('E'));

    click(menu->Image[4]);
    frmDic *dico = ui::loaded<frmDic>();
    QVERIFY(dico);
    QVERIFY(QTest::qWaitForWindowExposed(dico));
    click(dico->Command[9]);
    const auto dictionary = Dictionary::open(globals().dataFile(QStringLiteral("crucidic.don")), nullptr);
    QCOMPARE(dico->DBList1->model()->rowCount(), dictionary->column(9).size());
    QVERIFY(dico->Command[9]->font().bold());
}

void EndToEndTests::everyButtonPressesACellAsTheLeft_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("tool");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("black");
    QTest::newRow("left, pencil") << Qt::LeftButton << 1 << "A" << false;
    QTest::newRow("middle, pencil: no paste") << Qt::MiddleButton << 1 << "A" << false;
    QTest::newRow("right, pencil") << Qt::RightButton << 1 << "A" << false;
    QTest::newRow("middle, eraser") << Qt::MiddleButton << 2 << "" << false;
    QTest::newRow("right, eraser") << Qt::RightButton << 2 << "" << false;
    QTest::newRow("middle, black square") << Qt::MiddleButton << 4 << "A" << true;
}

void EndToEndTests::everyButtonPressesACellAsTheLeft()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, tool);
    QFETCH(QString, text);
    QFETCH(bool, black);

    globals().GridFilePath = m_grid;
    frmVorane *grid = ui::load<frmVorane>();
    ui::OneShot::advance(4000);
    QVERIFY(QTest::qWaitForWindowExposed(grid));
    const int cell = cellindex::of(4, 4);
    typeInto(grid, cell, QStringLiteral("a"));
    QCOMPARE(grid->grid().text(cell), QStringLiteral("A"));
    grid->session().setModified(false);
    // Something in the X selection that a middle button would paste.
    QGuiApplication::clipboard()->setText(QStringLiteral("ZUT"), QClipboard::Selection);

    grid->pickTool(tool);
    QTest::mouseClick(grid->Text2[cell], button, Qt::NoModifier, grid->Text2[cell]->rect().center());
    QCOMPARE(grid->grid().text(cell), text);
    QCOMPARE(grid->grid().cell(cell).isBlack(), black);
    QCOMPARE(grid->Text2[cell]->text(), text);
    QCOMPARE(grid->Modified(), 1);
    // With the pencil the pressed cell takes what is typed.
    QCOMPARE(grid->focusWidget() == grid->Text2[cell], tool == 1);

    m_dialogs->answers.push_back(ui::Answer::No);
    grid->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!ui::loaded<frmVorane>());
}

void EndToEndTests::windowManagerClosesLeaveAWindowOrEnd()
{
    // A real window manager on this display, as a user has. (The road above runs without
    // one: its selection trace finds cells by screen position, which a window manager
    // moving the window a moment after it shows would make a matter of timing.)
    m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    QVERIFY(m_windowManager.waitForStarted(10000));
    QVERIFY(QTest::qWaitFor([] { return run(QStringLiteral("wmctrl"), {QStringLiteral("-m")}); }, 10000));

    frmMenu *menu = ui::show<frmMenu>();
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    // After every close the program shows a window or has ended.
    const auto closes = [this](QWidget *window, WmClose way) {
        return window && QTest::qWaitForWindowExposed(window) && closeByWindowManager(window, way) && (m_ended || someWindowShown());
    };

    // The side windows close; the menu stays.
    click(menu->Image[3]);
    QVERIFY(closes(ui::loaded<frmMot>(), WmClose::Wmctrl));
    QVERIFY(!ui::loaded<frmMot>());
    click(menu->Image[4]);
    QVERIFY(closes(ui::loaded<frmDic>(), WmClose::AltF4));
    QVERIFY(!ui::loaded<frmDic>());

    // The size dialog while choosing: as "Annuler", the menu comes back.
    const QString fresh = m_work.filePath(QStringLiteral("annulée.mdb"));
    m_dialogs->fileNames.push_back(fresh);
    click(menu->Image[1]);
    QVERIFY(closes(ui::loaded<frmVerHor>(), WmClose::AltF4));
    QVERIFY(!ui::loaded<frmVerHor>());
    menu = ui::loaded<frmMenu>();
    QVERIFY(menu && menu->isVisible());
    QVERIFY(QFile::exists(fresh));

    // While loading, it stays until the grid window takes over.
    m_dialogs->fileNames.push_back(fresh);
    click(menu->Image[1]);
    frmVerHor *size = ui::loaded<frmVerHor>();
    QVERIFY(size);
    click(size->cmdFermer);
    QVERIFY(closes(size, WmClose::Wmctrl));
    QCOMPARE(ui::loaded<frmVerHor>(), size);
    QVERIFY(size->isVisible());
    ui::OneShot::advance(100);
    ui::OneShot::advance(4000);
    frmVorane *grid = ui::loaded<frmVorane>();
    QVERIFY(grid);
    QVERIFY(!ui::loaded<frmVerHor>());

    // The grid window's own close: unchanged, it goes without a question; the menu returns.
    const auto messages = m_dialogs->shown.size();
    QVERIFY(closes(grid, WmClose::AltF4));
    QVERIFY(!ui::loaded<frmVorane>());
    QCOMPARE(m_dialogs->shown.size(), messages);
    menu = ui::loaded<frmMenu>();
    QVERIFY(menu && menu->isVisible());

    // The wait window ignores the close; the grid window opens behind it as before.
    m_dialogs->fileNames.push_back(m_grid);
    click(menu->Image[2]);
    frmAtt *wait = ui::loaded<frmAtt>();
    QVERIFY(wait);
    QVERIFY(closes(wait, WmClose::AltF4));
    QCOMPARE(ui::loaded<frmAtt>(), wait);
    QVERIFY(wait->isVisible());
    ui::OneShot::advance(4000);
    grid = ui::loaded<frmVorane>();
    QVERIFY(grid && grid->isVisible());
    QVERIFY(!ui::loaded<frmAtt>());

    // The definitions window closes; the grid window stays.
    click(grid->Image5);
    ui::OneShot::advance(200);
    QVERIFY(closes(ui::loaded<frmDef>(), WmClose::AltF4));
    QVERIFY(!ui::loaded<frmDef>());
    QVERIFY(closes(grid, WmClose::Wmctrl));
    menu = ui::loaded<frmMenu>();
    QVERIFY(menu && menu->isVisible());

    // The menu's close is Quit: the program ends.
    QVERIFY(!m_ended);
    QVERIFY(closes(menu, WmClose::AltF4));
    QVERIFY(m_ended);
}

QTEST_MAIN(EndToEndTests)
#include "EndToEndTests.moc"
