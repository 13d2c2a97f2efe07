// Several windows on one grid file and one dictionary: interleaved edits, saves and searches lose nothing.
//
// The grid window writes Cases (and Parametres when it unloads) through its data controls,
// the definitions window writes DefH and DefV through its own, and the word windows read
// the dictionary the grid window reads too. Each session below drives all of them in an
// order drawn from a fixed seed and checks the file with plain SQL as it goes.
#include "core/definitions/DefinitionsModel.h"
#include "core/startup/Globals.h"
#include "core/storage/Connection.h"
#include "core/storage/Schema.h"
#include "core/words/PatternMatcher.h"
#include "core/words/WordListModel.h"
#include "support/TestSupport.h"
#include "ui/Forms.h"
#include "ui/ImageButton.h"
#include "ui/Messages.h"
#include "windows/definitions/DefinitionsGrid.h"
#include "windows/definitions/FrmDef.h"
#include "windows/editor/FrmVorane.h"
#include "windows/editor/GridCell.h"
#include "windows/startup/FrmMenu.h"
#include "windows/words/FrmDic.h"
#include "windows/words/FrmMot.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <future>
#include <memory>
#include <random>
#include <thread>

using namespace vorane;

namespace {

constexpr int Sessions = 30;
constexpr int StepsPerSession = 40;

// Plain capital words, a few per length, so that searches have something to find.
std::map<int, QStringList> wordColumns()
{
    std::map<int, QStringList> columns;
    columns[3] = {"ABC", "AIL", "ARC", "AXE", "BUS", "CAB", "DUR", "EAU", "ETE", "ILE", "MER", "NEZ",
                  "OSE", "OUI", "RUE", "SEL", "SOS", "SOT", "TAS", "USE", "VIE"};
    columns[4] = {"ABER", "BEAU", "CAPE", "RARE", "ROSE", "SOIE", "TOUR", "VERT"};
    columns[5] = {"ARBRE", "CARTE", "PORTE", "ROUTE", "TARTE", "SUCRE", "VOILE"};
    for (int n = 6; n <= 20; ++n)
        columns[n] = {QString(n, QLatin1Char('E'))};
    columns[10] = {"ABRICOTIER", "BOULANGERS", "GRENOUILLE", "TOURNESOLS", "MONTAGNARD", "ESCARGOTES"};
    return columns;
}

// The words of `words` that fit a pattern ("_" open), in stored order.
QStringList fitting(const QStringList &words, const QString &pattern)
{
    QStringList found;
    for (const QString &word : words) {
        bool fits = word.size() == pattern.size();
        for (int k = 0; fits && k < pattern.size(); ++k)
            fits = pattern[k] == QLatin1Char('_') || pattern[k] == word[k].toUpper();
        if (fits)
            found << word;
    }
    return found;
}

// One column of a query's rows, read straight from the file, NULL read as empty.
QStringList readColumn(const QString &path, const QString &sql)
{
    const QString name = QStringLiteral("multiwindow-check");
    QStringList values;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
            if (!query.exec(sql))
                qWarning("check query failed: %s", qPrintable(query.lastError().text()));
            while (query.next())
                values << (query.value(0).isNull() ? QString() : query.value(0).toString());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return values;
}

QStringList storedCells(const QString &path)
{
    return readColumn(path, QStringLiteral("SELECT Texte FROM Cases ORDER BY rowid"));
}

QStringList storedDefinitions(const QString &path, bool horizontal)
{
    const QString table = horizontal ? schema::DefH : schema::DefV;
    const QString field = horizontal ? schema::DefHField : schema::DefVField;
    return readColumn(path, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(schema::quoted(field), schema::quoted(table)));
}

QStringList storedSize(const QString &path)
{
    const QString sql = QStringLiteral("SELECT \"N ligne\" || 'x' || \"N colonne\" FROM Parametres");
    return readColumn(path, sql);
}

QPointF cellCentre(frmVorane *window, int index)
{
    GridCell *cell = window->Text2[index];
    return QPointF(cell->mapToGlobal(QPoint(cell->width() / 2, cell->height() / 2)));
}

// Presses a cell as the user does: press and release on it.
void pressCell(frmVorane *window, int index)
{
    QTest::mousePress(window->Text2[index], Qt::LeftButton);
    QTest::mouseRelease(window->Text2[index], Qt::LeftButton);
}

// A move with the left button held, delivered to the pressed cell, over another cell.
void dragOver(frmVorane *window, int pressedIndex, int overIndex)
{
    GridCell *pressed = window->Text2[pressedIndex];
    const QPointF global = cellCentre(window, overIndex);
    QMouseEvent move(QEvent::MouseMove, pressed->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pressed, &move);
}

// The selection tool: press the first cell, sweep the run, press the last.
void traceRun(frmVorane *window, const QList<int> &cells)
{
    window->Image3->click();
    QTest::mousePress(window->Text2[cells.first()], Qt::LeftButton);
    for (int index : cells)
        dragOver(window, cells.first(), index);
    QTest::mouseRelease(window->Text2[cells.first()], Qt::LeftButton);
    pressCell(window, cells.last());
}

void clickListRow(QListView *list, int row)
{
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
}

// A folder for the session's files, in memory where the system has a memory file system:
// the sessions commit hundreds of times, and none of them is about the disk.
QString sessionFolderTemplate()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    if (shm.isDir() && shm.isWritable())
        return QStringLiteral("/dev/shm/vorane-multiwindow-XXXXXX");
    return QDir::temp().filePath(QStringLiteral("vorane-multiwindow-XXXXXX"));
}

void closeEveryWindow()
{
    if (frmVorane *grid = ui::loaded<frmVorane>())
        grid->discard();
    for (QWidget *w : QApplication::topLevelWidgets())
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One grid, its definitions window and both word windows, driven in a seeded order.
class Session {
public:
    explicit Session(unsigned seed);
    ~Session();

    void open();
    void step(int number);
    void finish();
    const QList<test::ScriptedDialogs::Shown> &shown() const { return m_dialogs->shown; }
    QStringList trail;

private:
    enum class Tool { Text, Eraser, Black, Other };

    int randomInt(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    int visibleCell();
    int openCell();
    QChar someLetter();
    frmDef *definitions() { return ui::loaded<frmDef>(); }

    void typeLetter(int index, QChar letter);
    void paintCell(bool black);
    void save();
    void searchFromGrid();
    void typeDefinitionStep(int number);
    void moveDefinitionRow();
    void reopenDefinitions();
    void searchInWordWindow();
    void chooseDictionaryLength();
    void closeDefinitions();
    void quitGrid();
    void checkDefinitionsWritten(bool horizontal, const QString &when);

    std::mt19937 m_random;
    unsigned m_seed;
    std::map<int, QStringList> m_words = wordColumns();
    std::unique_ptr<test::ScriptedDialogs> m_dialogs;
    QTemporaryDir m_dir;
    QString m_gridPath;
    QString m_dictionaryPath;
    QByteArray m_dictionaryHash;
    int m_rows = 7, m_columns = 7;
    frmVorane *m_grid = nullptr;
    Tool m_tool = Tool::Text;
    QStringList m_cells;                   // what the grid holds, record by record (index 0 = cell 1)
    std::array<QStringList, 2> m_defs;     // DefV (0) and DefH (1), as typed
    std::array<int, 2> m_pending = {-1, -1}; // row being typed in each table, -1 none
    std::array<QSet<int>, 2> m_leftRows;   // rows whose definition has been written back
};

Session::Session(unsigned seed)
    : m_random(seed)
    , m_seed(seed)
    , m_dir(sessionFolderTemplate())
{
    m_dialogs = std::make_unique<test::ScriptedDialogs>();
    m_dictionaryPath = test::makeDictionary(m_dir, m_words);
    for (const char *name : {"iccrayon.ico", "icgomme.ico", "icgris.ico", "icnoir.ico"})
        QFile::copy(QDir(test::builtDataDirectory()).filePath(QLatin1String(name)), m_dir.filePath(QLatin1String(name)));
    m_gridPath = test::makeGrid(m_dir);
    m_dictionaryHash = test::fileHash(m_dictionaryPath);
    globals().StartupDone = 1;
    globals().DataDirectory = m_dir.path();
    globals().LineBreak = QStringLiteral("\r\n");
    globals().GridFilePath = m_gridPath;
}

Session::~Session()
{
    closeEveryWindow();
    m_dialogs.reset();
}

int Session::visibleCell()
{
    return cellindex::of(randomInt(1, m_rows), randomInt(1, m_columns));
}

// A shown cell that is not a black square (a letter typed into one is not kept).
int Session::openCell()
{
    int index = visibleCell();
    while (m_cells[index - 1] == QLatin1String("1"))
        index = visibleCell();
    return index;
}

QChar Session::someLetter()
{
    const QStringList &three = m_words[3];
    return three[randomInt(0, int(three.size()) - 1)][randomInt(0, 2)];
}

void Session::open()
{
    // A grid of a drawn size with a few letters and black squares already in it.
    m_rows = randomInt(7, 28);
    m_columns = randomInt(7, 25);
    QVERIFY(test::execOn(m_gridPath, QStringLiteral("UPDATE Parametres SET \"N ligne\" = ?, \"N colonne\" = ?"),
                         {QString::number(m_rows), QString::number(m_columns)}));
    const QStringList rowIds = readColumn(m_gridPath, QStringLiteral("SELECT rowid FROM Cases ORDER BY rowid"));
    QCOMPARE(rowIds.size(), 700);
    QStringList picks;
    QVariantList values;
    for (int k = 0; k < 12; ++k) {
        picks << QStringLiteral("(?, ?)");
        values << rowIds[visibleCell() - 1].toLongLong() << (k % 3 == 0 ? QStringLiteral("1") : QString(someLetter()));
    }
    QVERIFY(test::execOn(m_gridPath, QStringLiteral("WITH picks(id, v) AS (VALUES %1) UPDATE Cases SET Texte = "
                                                    "(SELECT v FROM picks WHERE id = Cases.rowid) WHERE rowid IN (SELECT id FROM picks)")
                                         .arg(picks.join(QStringLiteral(", "))),
                         values));
    m_cells = storedCells(m_gridPath);
    QCOMPARE(m_cells.size(), 700);

    m_grid = ui::load<frmVorane>();
    QVERIFY2(m_grid->bindStatus(), qPrintable(m_grid->bindStatus().message));
    ui::OneShot::advance(4000);
    QVERIFY(m_grid->isVisible());
    QCOMPARE(m_grid->grid().records(), m_cells);

    m_grid->Image5->click();
    QVERIFY(definitions());
    ui::OneShot::advance(200); // the first trim, to the grid's size
    m_grid->Image6->click();
    m_grid->Image7->click();
    QVERIFY(ui::loaded<frmMot>() && ui::loaded<frmDic>());
    QCOMPARE(ui::loaded<frmMot>()->dictionary(), m_grid->dictionary());
    QCOMPARE(ui::loaded<frmDic>()->dictionary(), m_grid->dictionary());
    m_tool = Tool::Other;

    m_defs[1] = storedDefinitions(m_gridPath, true);
    m_defs[0] = storedDefinitions(m_gridPath, false);
    QCOMPARE(m_defs[1].size(), m_rows);
    QCOMPARE(m_defs[0].size(), m_columns);
}

void Session::typeLetter(int index, QChar letter)
{
    trail << QStringLiteral("type %1 in %2").arg(letter).arg(index);
    if (m_tool != Tool::Text) {
        m_grid->Image1->click();
        m_tool = Tool::Text;
    }
    pressCell(m_grid, index);
    GridCell *cell = m_grid->Text2[index];
    cell->selectAll();
    QTest::keyClick(cell, letter.toLower().toLatin1());
    m_cells[index - 1] = letter.toUpper();
    QCOMPARE(m_grid->grid().text(index), QString(letter.toUpper()));
    QCOMPARE(m_grid->Modified(), 1);
}

void Session::paintCell(bool black)
{
    const int index = visibleCell();
    trail << QStringLiteral("%1 %2").arg(black ? QStringLiteral("black") : QStringLiteral("erase")).arg(index);
    (black ? m_grid->Image4 : m_grid->Image2)->click();
    m_tool = black ? Tool::Black : Tool::Eraser;
    pressCell(m_grid, index);
    m_cells[index - 1] = black ? QStringLiteral("1") : QString();
}

void Session::save()
{
    trail << QStringLiteral("save");
    m_grid->Image9->click();
    QCOMPARE(m_grid->Modified(), 0);
    QCOMPARE(storedCells(m_gridPath), m_cells);
}

void Session::searchFromGrid()
{
    // A run of 3 to 5 cells across or down, inside the grid and clear of black squares.
    QList<int> run;
    for (int attempt = 0; attempt < 20 && run.isEmpty(); ++attempt) {
        const bool across = randomInt(0, 1) == 1;
        const int length = randomInt(3, 5);
        const int row = randomInt(1, across ? m_rows : m_rows - length + 1);
        const int column = randomInt(1, across ? m_columns - length + 1 : m_columns);
        for (int k = 0; k < length; ++k)
            run << (across ? cellindex::of(row, column + k) : cellindex::of(row + k, column));
        for (int index : run)
            if (m_cells[index - 1] == QLatin1String("1"))
                run.clear();
    }
    if (run.isEmpty())
        return;
    bool hasLetter = false;
    for (int index : run)
        hasLetter = hasLetter || !m_cells[index - 1].isEmpty();
    if (!hasLetter)
        typeLetter(run.first(), someLetter());

    QString pattern;
    for (int index : run)
        pattern += m_cells[index - 1].isEmpty() ? QStringLiteral("_") : m_cells[index - 1];
    trail << QStringLiteral("search %1 from %2").arg(pattern).arg(run.first());
    traceRun(m_grid, run);
    m_tool = Tool::Other;
    const QStringList expected = fitting(m_words[int(run.size())], pattern);
    QCOMPARE(m_grid->resultList()->words(), expected);
    QCOMPARE(m_grid->Label10->text(), countCaption(expected.size()));
    QCOMPARE(m_grid->selection().SelectionPattern, pattern);

    if (!expected.isEmpty() && randomInt(0, 2) > 0) {
        const int row = randomInt(0, int(expected.size()) - 1);
        trail << QStringLiteral("place %1").arg(expected[row]);
        clickListRow(m_grid->List1, row);
        for (int k = 0; k < run.size(); ++k)
            m_cells[run[k] - 1] = expected[row][k].toUpper();
        QCOMPARE(m_grid->grid().records(), m_cells);
    }
}

void Session::typeDefinitionStep(int number)
{
    frmDef *window = definitions();
    const int horizontal = randomInt(0, 1);
    DefinitionsGrid *grid = horizontal ? window->DBGrid1 : window->DBGrid2;
    const int row = randomInt(0, int(m_defs[horizontal].size()) - 1);
    const QString text = QStringLiteral("%1%2 : définition de la graine %3, pas %4")
                             .arg(horizontal ? QLatin1Char('H') : QLatin1Char('V'))
                             .arg(row + 1)
                             .arg(m_seed)
                             .arg(number);
    trail << QStringLiteral("define %1%2").arg(horizontal ? QLatin1Char('H') : QLatin1Char('V')).arg(row + 1);
    // Typing into another row leaves the row typed before: it is written back.
    const int before = m_pending[horizontal];
    QVERIFY(test::typeDefinition(grid, row, text));
    m_defs[horizontal][row] = text;
    if (before >= 0 && before != row)
        m_leftRows[horizontal].insert(before);
    m_leftRows[horizontal].remove(row);
    m_pending[horizontal] = row;
    checkDefinitionsWritten(bool(horizontal), QStringLiteral("after typing"));
}

void Session::moveDefinitionRow()
{
    frmDef *window = definitions();
    const int horizontal = randomInt(0, 1);
    DefinitionsGrid *grid = horizontal ? window->DBGrid1 : window->DBGrid2;
    const int rows = int(m_defs[horizontal].size());
    const int from = m_pending[horizontal];
    int to = randomInt(0, rows - 1);
    if (to == from)
        to = (to + 1) % rows;
    trail << QStringLiteral("move %1 to %2").arg(horizontal ? QLatin1Char('H') : QLatin1Char('V')).arg(to + 1);
    grid->setCurrentIndex(grid->model()->index(to, 1));
    if (from >= 0)
        m_leftRows[horizontal].insert(from);
    m_pending[horizontal] = -1;
    checkDefinitionsWritten(bool(horizontal), QStringLiteral("after a move"));
}

// Every row the cursor has left holds its definition in the file.
void Session::checkDefinitionsWritten(bool horizontal, const QString &when)
{
    const QStringList stored = storedDefinitions(m_gridPath, horizontal);
    QCOMPARE(stored.size(), m_defs[horizontal].size());
    for (int row : m_leftRows[horizontal])
        QVERIFY2(stored[row] == m_defs[horizontal][row],
                 qPrintable(QStringLiteral("%1 row %2 %3: '%4' instead of '%5'")
                                .arg(horizontal ? QStringLiteral("DefH") : QStringLiteral("DefV"))
                                .arg(row + 1)
                                .arg(when, stored[row], m_defs[horizontal][row])));
}

void Session::closeDefinitions()
{
    trail << QStringLiteral("close definitions");
    definitions()->cmdFermer->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!definitions());
    m_pending = {-1, -1};
    for (int horizontal : {0, 1})
        for (int row = 0; row < m_defs[horizontal].size(); ++row)
            m_leftRows[horizontal].insert(row);
    QCOMPARE(storedDefinitions(m_gridPath, true), m_defs[1]);
    QCOMPARE(storedDefinitions(m_gridPath, false), m_defs[0]);
}

void Session::reopenDefinitions()
{
    closeDefinitions();
    if (QTest::currentTestFailed())
        return;
    trail << QStringLiteral("open definitions");
    m_grid->Image5->click();
    m_tool = Tool::Other;
    QVERIFY(definitions());
    ui::OneShot::advance(200);
    QCOMPARE(definitions()->horizontalModel()->recordCount(), m_rows);
    QCOMPARE(definitions()->verticalModel()->recordCount(), m_columns);
}

void Session::searchInWordWindow()
{
    frmMot *window = ui::loaded<frmMot>();
    static const int lengths[] = {3, 4, 5, 10};
    const int length = lengths[randomInt(0, 3)];
    const int index = window->Combo1->findText(QString::number(length));
    window->Combo1->setCurrentIndex(index);
    emit window->Combo1->activated(index);
    // Letters taken from one of the column's words, or every position open.
    const QStringList &words = m_words[length];
    const QString source = words[randomInt(0, int(words.size()) - 1)];
    const int letters = randomInt(0, 2);
    for (int k = 0; k < std::max(letters, 1); ++k) {
        const int position = randomInt(1, length);
        const QChar letter = source[position - 1];
        QTest::mouseClick(window->Command1[position], Qt::LeftButton);
        QTest::mouseClick(window->cmdL[letter.unicode() - u'A' + 1], Qt::LeftButton);
    }
    if (letters == 0)
        QTest::mouseClick(window->cmdRaz, Qt::LeftButton);
    trail << QStringLiteral("word search %1").arg(window->pattern());
    QVERIFY(window->cmdRecherche->isEnabled());
    QTest::mouseClick(window->cmdRecherche, Qt::LeftButton);
    const QStringList expected = fitting(words, window->pattern());
    QCOMPARE(window->ResultList->words(), expected);
    QCOMPARE(window->Label3->text(), countCaption(expected.size()));
}

void Session::chooseDictionaryLength()
{
    frmDic *window = ui::loaded<frmDic>();
    const int length = randomInt(3, 10);
    trail << QStringLiteral("dictionary %1").arg(length);
    window->Command[length]->click();
    QCOMPARE(window->chosenLength(), length);
    QCOMPARE(window->Words->words(), m_words[length]);
}

void Session::step(int number)
{
    const int draw = randomInt(0, 99);
    if (draw < 30)
        typeLetter(openCell(), someLetter());
    else if (draw < 36)
        paintCell(randomInt(0, 2) == 0);
    else if (draw < 46)
        save();
    else if (draw < 56)
        searchFromGrid();
    else if (draw < 70)
        typeDefinitionStep(number);
    else if (draw < 80)
        moveDefinitionRow();
    else if (draw < 83)
        reopenDefinitions();
    else if (draw < 91)
        searchInWordWindow();
    else if (draw < 96)
        chooseDictionaryLength();
    else {
        const int ms = randomInt(1, 400);
        trail << QStringLiteral("wait %1 ms").arg(ms);
        ui::OneShot::advance(ms);
    }
}

void Session::quitGrid()
{
    trail << QStringLiteral("quit, Oui");
    const qsizetype shownBefore = m_dialogs->shown.size();
    m_dialogs->answers = {ui::Answer::Yes};
    m_grid->Image10->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!ui::loaded<frmVorane>());
    m_grid = nullptr;
    QVERIFY(ui::loaded<frmMenu>());
    QCOMPARE(m_dialogs->shown.size(), shownBefore + 1);
    QCOMPARE(m_dialogs->shown.last().text, QStringLiteral("Enregistrer avant de fermer ?"));
}

void Session::finish()
{
    // The last change is left unsaved, so that quitting asks and "Oui" saves it.
    typeLetter(openCell(), someLetter());
    if (QTest::currentTestFailed())
        return;
    if (m_seed % 2 == 0) {
        closeDefinitions();
        if (!QTest::currentTestFailed())
            quitGrid();
    } else {
        // The definitions window outlives the grid window and still writes to the file.
        quitGrid();
        if (!QTest::currentTestFailed())
            closeDefinitions();
    }
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(storedCells(m_gridPath), m_cells);
    QCOMPARE(storedDefinitions(m_gridPath, true), m_defs[1]);
    QCOMPARE(storedDefinitions(m_gridPath, false), m_defs[0]);
    QCOMPARE(storedSize(m_gridPath), QStringList{QStringLiteral("%1x%2").arg(m_rows).arg(m_columns)});
    QVERIFY(!QFile::exists(m_gridPath + QStringLiteral("-journal")));
    // The word windows stay, and the dictionary was only ever read.
    QVERIFY(ui::loaded<frmMot>() && ui::loaded<frmDic>());
    QCOMPARE(test::fileHash(m_dictionaryPath), m_dictionaryHash);
    // No failure of any kind was reported: the only messages are the selection tool's help
    // (its first two picks) and the close question.
    int questions = 0;
    for (const test::ScriptedDialogs::Shown &shown : m_dialogs->shown) {
        QVERIFY2(shown.title != ui::Erreur, qPrintable(shown.text));
        if (shown.title == ui::Information)
            continue;
        QCOMPARE(shown.text, QStringLiteral("Enregistrer avant de fermer ?"));
        ++questions;
    }
    QCOMPARE(questions, 1);
}

// Another connection holds the grid file for a moment from its own thread.
class LockHolder {
public:
    enum class Kind { Writer, Reader };

    LockHolder(QString path, Kind kind, std::chrono::milliseconds hold)
        : m_path(std::move(path))
        , m_kind(kind)
        , m_hold(hold)
    {
    }
    ~LockHolder() { join(); }

    // Returns once the lock is held (false if it could not be taken).
    bool start()
    {
        std::promise<bool> held;
        std::future<bool> taken = held.get_future();
        m_thread = std::thread([this, &held] { run(held); });
        return taken.get();
    }
    void join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    bool released() const { return m_released; }

private:
    void run(std::promise<bool> &held)
    {
        const QString name = QStringLiteral("multiwindow-holder");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(m_path);
            bool ok = db.open();
            QSqlQuery query(db);
            if (ok && m_kind == Kind::Writer) {
                // A write of its own into the first cell, committed when the hold ends.
                ok = query.exec(QStringLiteral("BEGIN IMMEDIATE"))
                     && query.exec(QStringLiteral("UPDATE Cases SET Texte = 'Z' WHERE rowid = (SELECT min(rowid) FROM Cases)"));
            } else if (ok) {
                // A read in progress: its statement keeps the file shared until it is finished.
                query.setForwardOnly(true);
                ok = query.exec(QStringLiteral("SELECT Texte FROM Cases")) && query.next();
            }
            held.set_value(ok);
            std::this_thread::sleep_for(m_hold);
            if (m_kind == Kind::Writer)
                m_released = query.exec(QStringLiteral("COMMIT"));
            else
                m_released = true;
            query.finish();
            query = QSqlQuery();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    QString m_path;
    Kind m_kind;
    std::chrono::milliseconds m_hold;
    std::thread m_thread;
    bool m_released = false;
};

} // namespace

class MultiWindowTests : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { closeEveryWindow(); }

    void interleavedSessionsLoseNothing_data();
    void interleavedSessionsLoseNothing();
    void briefLockByAnotherConnectionEndsWell_data();
    void briefLockByAnotherConnectionEndsWell();
};

void MultiWindowTests::interleavedSessionsLoseNothing_data()
{
    QTest::addColumn<unsigned>("seed");
    for (unsigned seed = 1; seed <= Sessions; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

void MultiWindowTests::interleavedSessionsLoseNothing()
{
    QFETCH(unsigned, seed);
    Session session(seed);
    session.open();
    for (int n = 1; n <= StepsPerSession && !QTest::currentTestFailed(); ++n)
        session.step(n);
    if (!QTest::currentTestFailed())
        session.finish();
    if (QTest::currentTestFailed()) {
        qInfo("steps: %s", qPrintable(session.trail.join(QStringLiteral("; "))));
        for (const test::ScriptedDialogs::Shown &shown : session.shown())
            qInfo("shown: %s: %s", qPrintable(shown.title), qPrintable(shown.text));
    }
}

enum class LockedAction { Save, QuitOui, DefinitionWriteBack, DefinitionsFirstTrim, DefinitionsClose };
Q_DECLARE_METATYPE(LockedAction)
Q_DECLARE_METATYPE(LockHolder::Kind)

void MultiWindowTests::briefLockByAnotherConnectionEndsWell_data()
{
    QTest::addColumn<LockHolder::Kind>("holder");
    QTest::addColumn<LockedAction>("action");
    QTest::newRow("writer, grid saved") << LockHolder::Kind::Writer << LockedAction::Save;
    QTest::newRow("reader, grid saved") << LockHolder::Kind::Reader << LockedAction::Save;
    QTest::newRow("writer, quit answered Oui") << LockHolder::Kind::Writer << LockedAction::QuitOui;
    QTest::newRow("writer, definition written back") << LockHolder::Kind::Writer << LockedAction::DefinitionWriteBack;
    QTest::newRow("writer, definitions trimmed at opening") << LockHolder::Kind::Writer << LockedAction::DefinitionsFirstTrim;
    QTest::newRow("writer, definitions trimmed at closing") << LockHolder::Kind::Writer << LockedAction::DefinitionsClose;
    QTest::newRow("reader, definitions trimmed at closing") << LockHolder::Kind::Reader << LockedAction::DefinitionsClose;
}

void MultiWindowTests::briefLockByAnotherConnectionEndsWell()
{
    QFETCH(LockHolder::Kind, holder);
    QFETCH(LockedAction, action);
    test::ScriptedDialogs dialogs;
    QTemporaryDir dir(sessionFolderTemplate());
    test::makeDictionary(dir, wordColumns());
    const QString path = test::makeGrid(dir);
    QVERIFY(test::execOn(path, QStringLiteral("UPDATE Parametres SET \"N ligne\" = '9', \"N colonne\" = '8'")));
    globals().StartupDone = 1;
    globals().DataDirectory = dir.path();
    globals().GridFilePath = path;
    // Windows close while the scripted dialogs still answer for them.
    struct CloseAtEnd {
        ~CloseAtEnd() { closeEveryWindow(); }
    } closeAtEnd;

    frmVorane *grid = ui::load<frmVorane>();
    ui::OneShot::advance(4000);
    QVERIFY(grid->isVisible());
    grid->Image1->click();
    pressCell(grid, 1);
    grid->Text2[1]->selectAll();
    QTest::keyClick(grid->Text2[1], 'a');
    QCOMPARE(grid->Modified(), 1);
    if (action != LockedAction::DefinitionsFirstTrim) {
        grid->Image5->click();
        ui::OneShot::advance(200);
    }
    frmDef *defs = ui::loaded<frmDef>();
    if (action == LockedAction::DefinitionWriteBack || action == LockedAction::DefinitionsClose) {
        QVERIFY(test::typeDefinition(defs->DBGrid1, 2, QStringLiteral("Avant l'écriture")));
        // The new-row line adds a record past the grid's 9 rows, which closing trims away.
        QVERIFY(test::typeDefinition(defs->DBGrid1, defs->horizontalModel()->newRowLine(), QStringLiteral("en trop")));
        defs->DBGrid1->setCurrentIndex(defs->DBGrid1->model()->index(0, 1));
        QCOMPARE(defs->horizontalModel()->recordCount(), 10);
        QCOMPARE(storedDefinitions(path, true).value(2), QStringLiteral("Avant l'écriture"));
    }
    if (action == LockedAction::DefinitionWriteBack)
        QVERIFY(test::typeDefinition(defs->DBGrid1, 3, QStringLiteral("Pendant une écriture")));

    LockHolder lock(path, holder, std::chrono::milliseconds(200));
    QVERIFY(lock.start());
    switch (action) {
    case LockedAction::Save:
        // The grid window does not wait on its thread either: it says the file is in use
        // and the grid stays modified, to be saved again.
        grid->Image9->click();
        QCOMPARE(grid->Modified(), 1);
        break;
    case LockedAction::QuitOui:
        dialogs.answers = {ui::Answer::Yes};
        grid->Image10->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(ui::loaded<frmVorane>());
        QCOMPARE(grid->Modified(), 1);
        break;
    case LockedAction::DefinitionWriteBack:
        defs->DBGrid1->setCurrentIndex(defs->DBGrid1->model()->index(5, 1));
        break;
    case LockedAction::DefinitionsFirstTrim:
        grid->Image5->click();
        ui::OneShot::advance(200);
        break;
    case LockedAction::DefinitionsClose:
        defs->cmdFermer->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        break;
    }
    lock.join();
    QVERIFY(lock.released());

    // No window waits the lock out (nothing may freeze them): each says once that the file
    // is in use and keeps what was typed. The definitions' next change of row or close
    // writes their text once the lock is gone; the grid is saved by the same command again.
    int errors = 0;
    for (const test::ScriptedDialogs::Shown &shown : dialogs.shown) {
        if (shown.title != ui::Erreur)
            continue;
        ++errors;
        QVERIFY2(shown.text.contains(fileproblems::reasonText(FileProblem::InUse)), qPrintable(shown.text));
    }
    QVERIFY(errors <= 1);
    if (action == LockedAction::Save) {
        grid->Image9->click();
        QCOMPARE(grid->Modified(), 0);
    } else if (action == LockedAction::QuitOui) {
        dialogs.answers = {ui::Answer::Yes};
        grid->Image10->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!ui::loaded<frmVorane>());
    }
    if (action == LockedAction::DefinitionWriteBack)
        defs->DBGrid1->setCurrentIndex(defs->DBGrid1->model()->index(1, 1));
    if (action == LockedAction::DefinitionsFirstTrim || (action == LockedAction::DefinitionsClose && ui::loaded<frmDef>())) {
        // Closing again, now that the lock is gone (the first close named the line typed
        // beyond the grid's size and kept the window).
        ui::loaded<frmDef>()->cmdFermer->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The window closes while the test still answers its messages.
    for (int close = 0; close < 2 && ui::loaded<frmDef>(); ++close)
        ui::loaded<frmDef>()->cmdFermer->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!ui::loaded<frmDef>());
    for (const test::ScriptedDialogs::Shown &shown : dialogs.shown)
        if (shown.title == ui::Erreur)
            QVERIFY2(shown.text.contains(fileproblems::reasonText(FileProblem::InUse)), qPrintable(shown.text));
    const QStringList cells = storedCells(path);
    if (action == LockedAction::Save || action == LockedAction::QuitOui) {
        // The save came after the other write, and so has the last word.
        QCOMPARE(cells.value(0), QStringLiteral("A"));
    } else if (holder == LockHolder::Kind::Writer) {
        QCOMPARE(cells.value(0), QStringLiteral("Z"));
    }
    const QStringList horizontal = storedDefinitions(path, true);
    if (action == LockedAction::DefinitionWriteBack)
        QCOMPARE(horizontal.value(3), QStringLiteral("Pendant une écriture"));
    if (action == LockedAction::DefinitionsClose) {
        QCOMPARE(horizontal.value(2), QStringLiteral("Avant l'écriture"));
        QVERIFY(!ui::loaded<frmDef>());
    }
    if (action == LockedAction::DefinitionsFirstTrim || action == LockedAction::DefinitionsClose)
        QCOMPARE(horizontal.size(), 9);
}

QTEST_MAIN(MultiWindowTests)
#include "MultiWindowTests.moc"
