// The definitions: trimming, the grids' write-back, the printed blocks and page, the window's file.
#include "core/definitions/Definitions.h"
#include "core/definitions/DefinitionsModel.h"
#include "core/startup/Globals.h"
#include "core/storage/DataControl.h"
#include "core/storage/FileProblems.h"
#include "core/storage/Schema.h"
#include "support/PdfPage.h"
#include "support/TestSupport.h"
#include "ui/Forms.h"
#include "ui/Look.h"
#include "ui/Messages.h"
#include "ui/Paper.h"
#include "windows/definitions/DefinitionsGrid.h"
#include "windows/HandOver.h"
#include "windows/definitions/FrmDef.h"
#include "windows/startup/FrmMenu.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

using namespace vorane;

namespace {

const QString LB = QStringLiteral("\r\n");

QString defField(const QString &table)
{
    return table == schema::DefH ? schema::DefHField : schema::DefVField;
}

int countOf(const QString &path, const QString &table)
{
    return test::queryOn(path, QStringLiteral("SELECT count(*) FROM %1").arg(schema::quoted(table))).toInt();
}

// Every definition of a table in stored order, NULL read as empty.
QStringList definitionsOf(const QString &path, const QString &table)
{
    const QString sql = QStringLiteral("SELECT group_concat(d, '|') FROM (SELECT coalesce(%1, '') AS d FROM %2 ORDER BY rowid)")
                            .arg(schema::quoted(defField(table)), schema::quoted(table));
    QVariant joined;
    if (QSqlDatabase::contains(QStringLiteral("holder"))) {
        // Another program holds the file (see block()): only its own connection can read it now.
        QSqlQuery query(QSqlDatabase::database(QStringLiteral("holder"), false));
        if (!query.exec(sql) || !query.next())
            return {QStringLiteral("unreadable: ") + query.lastError().text()};
        joined = query.value(0);
    } else {
        joined = test::queryOn(path, sql);
    }
    return joined.isNull() ? QStringList() : joined.toString().split(QLatin1Char('|'));
}

QString definitionAt(const QString &path, const QString &table, int row)
{
    return definitionsOf(path, table).value(row - 1);
}

void setDefinition(const QString &path, const QString &table, int row, const QString &text)
{
    test::execOn(path, QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = (SELECT rowid FROM %1 ORDER BY rowid LIMIT 1 OFFSET ?)")
                           .arg(schema::quoted(table), schema::quoted(defField(table))),
                 {text, row - 1});
}

// Gives a table exactly `records` records labelled "1", "2"...; the definition of record i
// is "<prefix><i>", or empty where `defined` is given and does not list i.
void fillTable(const QString &path, const QString &table, int records, const QString &prefix = QStringLiteral("d"),
               const std::optional<QList<int>> &defined = std::nullopt)
{
    QStringList listed;
    if (defined)
        for (int i : *defined)
            listed << QString::number(i);
    test::execOn(path, QStringLiteral("DELETE FROM %1").arg(schema::quoted(table)));
    if (records == 0)
        return;
    test::execOn(path, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                      "INSERT INTO %1 (%2, %3) SELECT i, CASE WHEN ? OR instr(?, ',' || i || ',') > 0 "
                                      "THEN ? || i ELSE '' END FROM n")
                           .arg(schema::quoted(table), schema::quoted(schema::LabelField), schema::quoted(defField(table))),
                 {records, !defined, QLatin1Char(',') + listed.join(QLatin1Char(',')) + QLatin1Char(','), prefix});
}

void setStoredSize(const QString &path, const QString &rows, const QString &columns)
{
    test::execOn(path, QStringLiteral("UPDATE Parametres SET \"N ligne\" = ?, \"N colonne\" = ?"), {rows, columns});
}

// A template-made grid of the given size, made the grid being worked on.
QString useGrid(const QTemporaryDir &dir, int rows, int columns, const QString &name = QStringLiteral("grille.mdb"))
{
    const QString path = test::makeGrid(dir, name);
    setStoredSize(path, QString::number(rows), QString::number(columns));
    globals().GridFilePath = path;
    globals().RowCount = rows;
    globals().ColumnCount = columns;
    return path;
}

enum class Obstacle { ReadOnly, Lock, Refusal };

// What stands between a trim and its file. LockUntilRefused: another connection holds the
// write lock until the trim has given up taking it, then lets go, so that deletes made
// regardless would reach the file.
enum class TrimObstacle { None, ReadOnly, LockUntilRefused, DeleteRefused };

// Puts an obstacle between the window and its file; returns what removes it (empty when
// the obstacle cannot be had here).
std::function<void()> block(const QString &path, frmDef *w, Obstacle obstacle)
{
    switch (obstacle) {
    case Obstacle::ReadOnly:
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        return [path] { QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner); };
    case Obstacle::Lock: {
        for (DataControl *table : {w->Data1, w->Data2})
            table->connection()->setBusyTimeout(50);
        auto holder = std::make_shared<QSqlDatabase>(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder")));
        holder->setDatabaseName(path);
        if (!holder->open() || !QSqlQuery(*holder).exec(QStringLiteral("BEGIN EXCLUSIVE")))
            return {};
        return [holder] {
            QSqlQuery(*holder).exec(QStringLiteral("ROLLBACK"));
            holder->close();
            *holder = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("holder"));
        };
    }
    case Obstacle::Refusal:
        for (const QString &table : {schema::DefH, schema::DefV})
            test::execOn(path, QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE UPDATE ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); END").arg(table));
        return [path] {
            for (const QString &table : {schema::DefH, schema::DefV})
                test::execOn(path, QStringLiteral("DROP TRIGGER refuse_%1").arg(table));
        };
    }
    return {};
}

DefinitionsGrid *grid1(frmDef *w) { return w->findChild<DefinitionsGrid *>(QStringLiteral("DBGrid1")); }
DefinitionsGrid *grid2(frmDef *w) { return w->findChild<DefinitionsGrid *>(QStringLiteral("DBGrid2")); }

void leaveTo(DefinitionsGrid *grid, int row)
{
    grid->setCurrentIndex(grid->model()->index(row, 1));
}

// Clues of about `length` characters (from 50 to 72: from 50 on, 7 more each time), made of
// French words and different from one another.
QStringList clues(int count, int length, int spread = 0)
{
    static const QStringList words = QStringLiteral("Petite rivière qui coule vers le nord sous les ponts anciens de "
                                                    "la ville où dorment des bateaux peints en bleu pâle")
                                         .split(QLatin1Char(' '));
    QStringList made;
    for (int i = 0; i < count; ++i) {
        const int wanted = length + (spread > 0 ? (7 * i) % (spread + 1) : 0);
        QString clue = QStringLiteral("Clue%1").arg(i + 1);
        for (int k = i; clue.size() < wanted; ++k)
            clue += QLatin1Char(' ') + words[k % words.size()];
        made << clue.left(wanted).trimmed();
    }
    return made;
}

QString block(const QString &heading, const QStringList &lines)
{
    QString text = heading + LB + QStringLiteral("  ");
    for (const QString &line : lines)
        text += LB + QStringLiteral("  ") + line;
    return text;
}

} // namespace

class DefinitionsTests : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // trimming one table
    void trimThatCannotWrite_data();
    void trimThatCannotWrite();
    void firstTrim_data();
    void firstTrim();
    void closingTrims_data();
    void closingTrims();
    void newRowLineRemovedAtClose_data();
    void newRowLineRemovedAtClose();

    // editing in the grids
    void labelColumnReadOnly();
    void columnWidths();
    void labelsShowWhole();
    void clickThenTypeAtOnce_data();
    void clickThenTypeAtOnce();
    void writeBackOnRowChange();
    void writeBackOnClose();
    void newRowLineAddsRecord();
    void quitWritesPendingEdit();

    // printed blocks and page
    void horizontalBlock_data();
    void horizontalBlock();
    void verticalBlock();
    void printToPdfAndRestore();
    void printCancelled();
    void printSaysWhatItLeavesOut_data();
    void printSaysWhatItLeavesOut();
    void printedPageHoldsEveryDefinition_data();
    void printedPageHoldsEveryDefinition();

    // the window belongs to its own grid file
    void trimsWithOwnGridSize();
    void sizeFromFileOrFallback_data();
    void sizeFromFileOrFallback();
    void showForAnotherFileRebinds();
    void showForSameFileKeepsWindow();

    // failures
    void refusedDefinitionKeptUntilWritten_data();
    void refusedDefinitionKeptUntilWritten();
    void secondCloseDiscards_data();
    void secondCloseDiscards();
    void vanishedFile();
    void replacedFile_data();
    void replacedFile();
    void lockedFileGivesUpAtOnce();
    void failureAfterSuccessToldAgain();
    void retriedWhenTheWindowComesBack();
    void quitWithRefusedDefinition();
    void surplusTextKeptByTheFirstTrim();
    void printAndExportShowPendingTexts();
    void missingTable();
    void definitionChangedElsewhere_data();
    void definitionChangedElsewhere();
    void changedElsewhereKeptAsideUntilClosing();

private:
    frmDef *openWindow() { return frmDef::showFor(globals().GridFilePath); }
    int errorsShown() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<test::ScriptedDialogs> m_dialogs;
};

void DefinitionsTests::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_dialogs = std::make_unique<test::ScriptedDialogs>();
    globals().LineBreak = LB;
}

void DefinitionsTests::cleanup()
{
    // A window keeping refused definitions lets them go at the second close.
    if (!ui::unload<frmDef>())
        ui::unload<frmDef>();
    ui::unload<frmMenu>();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_dialogs.reset();
    m_dir.reset();
}

int DefinitionsTests::errorsShown() const
{
    int errors = 0;
    for (const auto &shown : m_dialogs->shown)
        errors += shown.title == ui::Erreur ? 1 : 0;
    return errors;
}

// ---- trimming one table

// A trim that cannot have the file for writing says why and deletes nothing.
void DefinitionsTests::trimThatCannotWrite_data()
{
    QTest::addColumn<TrimObstacle>("obstacle");
    QTest::addColumn<FileProblem>("reason");
    QTest::addColumn<int>("left");

    QTest::newRow("nothing in the way: the pass deletes") << TrimObstacle::None << FileProblem::None << 7;
    QTest::newRow("file made read-only after opening") << TrimObstacle::ReadOnly << FileProblem::ReadOnly << 28;
    QTest::newRow("write lock refused, released at once after") << TrimObstacle::LockUntilRefused << FileProblem::InUse << 28;
    // Refused by the file half-way through the pass, after four records went: none of them goes.
    QTest::newRow("a record refuses its deletion") << TrimObstacle::DeleteRefused << FileProblem::Other << 28;
}

void DefinitionsTests::trimThatCannotWrite()
{
    QFETCH(TrimObstacle, obstacle);
    QFETCH(FileProblem, reason);
    QFETCH(int, left);

    const QString path = test::makeGrid(*m_dir);
    fillTable(path, schema::DefH, 28);
    DefinitionsModel model(std::make_unique<DataControl>(schema::DefH), schema::DefHField);
    QVERIFY(model.open(path));
    QCOMPARE(model.recordCount(), 28);

    QSqlDatabase holder;
    if (obstacle == TrimObstacle::ReadOnly)
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    if (obstacle == TrimObstacle::LockUntilRefused) {
        model.table().connection()->setBusyTimeout(50);
        holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        holder.setDatabaseName(path);
        QVERIFY(holder.open() && QSqlQuery(holder).exec(QStringLiteral("BEGIN IMMEDIATE")));
        fileproblems::setLockWaitNotifier([&holder](bool waiting) {
            if (!waiting)
                QSqlQuery(holder).exec(QStringLiteral("ROLLBACK"));
        });
    }

    // A definition typed and not yet written goes to the file whatever becomes of the trim.
    const QString typed = QStringLiteral("Capitale");
    if (obstacle == TrimObstacle::DeleteRefused) {
        QVERIFY(test::execOn(path, QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON DefH WHEN old.%1 = '12' "
                                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                       .arg(schema::quoted(schema::LabelField))));
        QVERIFY(model.setData(model.index(0, 1), typed));
        QCOMPARE(model.table().pendingPositions().size(), 1);
    }

    const Status trimmed = model.trim(7);

    fileproblems::setLockWaitNotifier(nullptr);
    if (holder.isValid()) {
        holder.close();
        holder = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(countOf(path, schema::DefH), left);
    QCOMPARE(model.recordCount(), left);
    QCOMPARE(model.table().recordCount(), left);
    QCOMPARE(bool(trimmed), reason == FileProblem::None);
    QCOMPARE(trimmed.problem, reason);
    if (obstacle == TrimObstacle::DeleteRefused) {
        QCOMPARE(definitionAt(path, schema::DefH, 1), typed);
    }
}

void DefinitionsTests::firstTrim_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");

    QTest::newRow("7 x 7 from the template") << 7 << 7;
    QTest::newRow("10 rows, 8 columns") << 10 << 8;
    QTest::newRow("largest grid: nothing to delete") << 28 << 25;
}

void DefinitionsTests::firstTrim()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    const QString path = useGrid(*m_dir, rows, columns);

    frmDef *w = openWindow();
    QCOMPARE(w->horizontalModel()->recordCount(), 28);
    ui::OneShot::advance(199);
    QCOMPARE(countOf(path, schema::DefH), 28);
    // A move away from the first record before the trim: the trim leaves the cursors first.
    leaveTo(grid1(w), 3);
    leaveTo(grid2(w), 5);
    ui::OneShot::advance(1);

    QCOMPARE(countOf(path, schema::DefH), rows);
    QCOMPARE(countOf(path, schema::DefV), columns);
    QCOMPARE(w->horizontalModel()->recordCount(), rows);
    QCOMPARE(w->verticalModel()->recordCount(), columns);
    QCOMPARE(grid1(w)->model()->rowCount(), rows + 1); // and the new-row line
    QCOMPARE(w->Data1->position(), 0);
    QCOMPARE(w->Data2->position(), 0);
    QCOMPARE(grid1(w)->currentIndex().row(), 0);
    QCOMPARE(grid2(w)->currentIndex().row(), 0);
    QCOMPARE(w->Label1->text(), QStringLiteral("1"));
    QCOMPARE(w->Label3->text(), QStringLiteral("A"));
    QVERIFY(!w->Timer2->armed());
    QCOMPARE(errorsShown(), 0);
}

void DefinitionsTests::closingTrims_data()
{
    QTest::addColumn<bool>("byFermer");
    QTest::addColumn<bool>("firstTrimRan");
    QTest::addColumn<int>("left");

    // 7 rows kept, 40 surplus records: each pass deletes at most 30.
    QTest::newRow("close box before the first trim: one pass") << false << false << 17;
    QTest::newRow("Fermer before the first trim: two passes") << true << false << 7;
    QTest::newRow("close box after the first trim: two passes") << false << true << 7;
}

void DefinitionsTests::closingTrims()
{
    QFETCH(bool, byFermer);
    QFETCH(bool, firstTrimRan);
    QFETCH(int, left);
    const QString path = useGrid(*m_dir, 7, 7);
    fillTable(path, schema::DefH, 47, QStringLiteral("d"), QList<int>{1, 2, 3}); // the surplus holds no text

    frmDef *w = openWindow();
    if (firstTrimRan)
        ui::OneShot::advance(200);
    if (byFermer)
        QTest::mouseClick(w->cmdFermer, Qt::LeftButton);
    else
        w->close();

    QVERIFY(!ui::loaded<frmDef>());
    QCOMPARE(countOf(path, schema::DefH), left);
    QCOMPARE(countOf(path, schema::DefV), 7);
}

void DefinitionsTests::newRowLineRemovedAtClose_data()
{
    QTest::addColumn<bool>("byFermer");
    QTest::newRow("Fermer") << true;
    QTest::newRow("close box") << false;
}

void DefinitionsTests::newRowLineRemovedAtClose()
{
    QFETCH(bool, byFermer);
    const QString path = useGrid(*m_dir, 9, 8);
    frmDef *w = openWindow();
    ui::OneShot::advance(200);

    QVERIFY(test::typeDefinition(grid1(w), 9, QStringLiteral("Ligne de trop")));
    leaveTo(grid1(w), 0);
    QVERIFY(test::typeDefinition(grid2(w), 8, QStringLiteral("Colonne de trop")));
    leaveTo(grid2(w), 0);
    QCOMPARE(countOf(path, schema::DefH), 10);
    QCOMPARE(countOf(path, schema::DefV), 9);

    // Text the trim would delete is named first, once, and the window stays.
    auto closeOnce = [&] {
        if (byFermer)
            QTest::mouseClick(w->cmdFermer, Qt::LeftButton);
        else
            w->close();
    };
    closeOnce();
    QVERIFY(ui::loaded<frmDef>());
    QCOMPARE(m_dialogs->shown.size(), 1);
    QCOMPARE(m_dialogs->shown.last().title, ui::Attention);
    QVERIFY2(m_dialogs->shown.last().text.contains(QStringLiteral("horizontales 10 ; verticales 9")), qPrintable(m_dialogs->shown.last().text));
    QCOMPARE(countOf(path, schema::DefH), 10);
    QCOMPARE(countOf(path, schema::DefV), 9);

    closeOnce();
    QVERIFY(!ui::loaded<frmDef>());
    QCOMPARE(m_dialogs->shown.size(), 1);
    QCOMPARE(countOf(path, schema::DefH), 9);
    QCOMPARE(countOf(path, schema::DefV), 8);
    QVERIFY(!definitionsOf(path, schema::DefH).contains(QStringLiteral("Ligne de trop")));
}

// ---- editing in the grids

void DefinitionsTests::labelColumnReadOnly()
{
    const QString path = useGrid(*m_dir, 7, 7);
    frmDef *w = openWindow();
    ui::OneShot::advance(200);
    QAbstractItemModel *model = grid1(w)->model();

    QVERIFY(!(model->flags(model->index(2, 0)) & Qt::ItemIsEditable));
    QVERIFY(model->flags(model->index(2, 1)) & Qt::ItemIsEditable);
    QVERIFY(!(model->flags(model->index(7, 0)) & Qt::ItemIsEditable)); // new-row line too
    QVERIFY(model->flags(model->index(7, 1)) & Qt::ItemIsEditable);

    // Neither the view nor the model lets a label change.
    grid1(w)->setCurrentIndex(model->index(2, 0));
    QTest::ignoreMessage(QtWarningMsg, "edit: editing failed");
    grid1(w)->edit(model->index(2, 0));
    QVERIFY(!grid1(w)->openEditor());
    QVERIFY(!model->setData(model->index(2, 0), QStringLiteral("Z")));
    QCOMPARE(model->data(model->index(2, 0)).toString(), QStringLiteral("3"));
    QCOMPARE(model->data(model->index(2, 0), Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    w->close();
    QCOMPARE(test::queryOn(path, QStringLiteral("SELECT \"N°\" FROM DefH WHERE rowid = 3")).toString(), QStringLiteral("3"));
}

void DefinitionsTests::columnWidths()
{
    useGrid(*m_dir, 7, 7);
    frmDef *w = openWindow();
    for (DefinitionsGrid *grid : {grid1(w), grid2(w)}) {
        QCOMPARE(grid->columnWidth(0), ui::tw(250));
        QCOMPARE(grid->columnWidth(1), ui::tw(8700));
    }
}

// Every label of the narrow N° column shows whole: two digits ink both halves of the
// cell, within the cell, at the window's type or smaller.
void DefinitionsTests::labelsShowWhole()
{
    useGrid(*m_dir, 28, 25);
    frmDef *w = openWindow();
    ui::OneShot::advance(200);
    for (DefinitionsGrid *grid : {grid1(w), grid2(w)}) {
        QAbstractItemModel *model = grid->model();
        for (int row = 0; row + 1 < model->rowCount(); ++row) {
            const QModelIndex cell = model->index(row, 0);
            const QString label = cell.data().toString();
            QImage image(grid->columnWidth(0), grid->rowHeight(row), QImage::Format_RGB32);
            image.fill(Qt::white);
            QStyleOptionViewItem option;
            option.initFrom(grid->viewport());
            option.font = grid->font();
            option.rect = image.rect();
            option.state &= ~QStyle::State_Selected;
            option.palette.setColor(QPalette::Text, Qt::black);
            {
                QPainter painter(&image);
                grid->itemDelegate()->paint(&painter, option, cell);
            }
            const QFont fitted = DefinitionsDelegate::fittedLabelFont(grid->font(), label, image.width() - 2);
            QVERIFY2(QFontMetrics(fitted).horizontalAdvance(label) <= image.width() - 2, qPrintable(label));
            QVERIFY(QFontInfo(fitted).pixelSize() <= QFontInfo(grid->font()).pixelSize());
            // Columns of the cell holding ink.
            QList<bool> inked(image.width(), false);
            for (int x = 0; x < image.width(); ++x)
                for (int y = 0; y < image.height(); ++y)
                    inked[x] = inked[x] || qGray(image.pixel(x, y)) < 128;
            const int half = image.width() / 2;
            QVERIFY2(inked.contains(true), qPrintable(label));
            if (label.size() == 2)
                QVERIFY2(inked.mid(0, half).contains(true) && inked.mid(half).contains(true), qPrintable(label));
            QVERIFY2(!inked.first() && !inked.last(), qPrintable(label));
        }
    }
}

// Where the user clicks on the current row before typing at once; nothing typed is lost,
// not even the letters typed within a double-click interval of the click.
void DefinitionsTests::clickThenTypeAtOnce_data()
{
    QTest::addColumn<int>("from"); // the current row before the click
    QTest::addColumn<int>("column"); // -1: the record selector
    QTest::addColumn<QString>("stored");
    QTest::newRow("the current definition: caret where the click was") << 2 << 1 << QStringLiteral("d3Abcd");
    QTest::newRow("another row's definition: caret where the click was") << 5 << 1 << QStringLiteral("d3Abcd");
    QTest::newRow("the label cell: the definition is typed over") << 2 << 0 << QStringLiteral("Abcd");
    QTest::newRow("the record selector: the definition is typed over") << 2 << -1 << QStringLiteral("Abcd");
}

void DefinitionsTests::clickThenTypeAtOnce()
{
    QFETCH(int, from);
    QFETCH(int, column);
    QFETCH(QString, stored);
    const QString path = useGrid(*m_dir, 7, 7);
    setDefinition(path, schema::DefH, 3, QStringLiteral("d3"));
    frmDef *w = openWindow();
    ui::OneShot::advance(200);
    QVERIFY(QTest::qWaitForWindowActive(w));
    DefinitionsGrid *grid = grid1(w);
    leaveTo(grid, from);
    grid->setFocus();

    const QModelIndex cell = grid->model()->index(2, std::max(column, 0));
    if (column < 0) {
        QHeaderView *selectors = grid->verticalHeader();
        QTest::mouseClick(selectors->viewport(), Qt::LeftButton, {}, QPoint(selectors->width() / 2, selectors->sectionViewportPosition(2) + 3));
    } else {
        const QRect rect = grid->visualRect(cell);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(rect.right() - 2, rect.center().y()));
    }
    auto type = [](const QString &keys) {
        for (const QChar c : keys)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    };
    type(QStringLiteral("Abc"));
    QTest::qWait(QApplication::doubleClickInterval() + 100); // a delayed edit would start here
    type(QStringLiteral("d"));
    leaveTo(grid, 4);
    QCOMPARE(definitionAt(path, schema::DefH, 3), stored);
    QCOMPARE(errorsShown(), 0);
}

void DefinitionsTests::writeBackOnRowChange()
{
    const QString path = useGrid(*m_dir, 7, 7);
    frmDef *w = openWindow();
    ui::OneShot::advance(200);

    QVERIFY(test::typeDefinition(grid1(w), 1, QStringLiteral("Deuxième ligne")));
    QCOMPARE(definitionAt(path, schema::DefH, 2), QString()); // still being typed
    leaveTo(grid1(w), 4);
    QCOMPARE(definitionAt(path, schema::DefH, 2), QStringLiteral("Deuxième ligne"));
    QCOMPARE(w->Data1->position(), 4);

    // The value is committed into the row but waits for the cursor to move on.
    QVERIFY(test::typeDefinition(grid2(w), 3, QStringLiteral("Colonne D")));
    grid2(w)->commitOpenEdit();
    QCOMPARE(w->Label4->text(), QStringLiteral("Colonne D"));
    QCOMPARE(definitionAt(path, schema::DefV, 4), QString());
    leaveTo(grid2(w), 0);
    QCOMPARE(definitionAt(path, schema::DefV, 4), QStringLiteral("Colonne D"));
    QCOMPARE(definitionAt(path, schema::DefV, 1), QString());
    QCOMPARE(errorsShown(), 0);
}

void DefinitionsTests::writeBackOnClose()
{
    const QString path = useGrid(*m_dir, 7, 7);
    frmDef *w = openWindow();
    ui::OneShot::advance(200);

    QVERIFY(test::typeDefinition(grid1(w), 6, QStringLiteral("Dernière ligne")));
    QVERIFY(test::typeDefinition(grid2(w), 0, QStringLiteral("Première colonne")));
    w->close();
    QCOMPARE(definitionAt(path, schema::DefH, 7), QStringLiteral("Dernière ligne"));
    QCOMPARE(definitionAt(path, schema::DefV, 1), QStringLiteral("Première colonne"));
}

void DefinitionsTests::newRowLineAddsRecord()
{
    const QString path = useGrid(*m_dir, 7, 7);
    frmDef *w = openWindow();
    ui::OneShot::advance(200);
    DefinitionsModel *model = w->horizontalModel();

    // Nothing typed: no record.
    QVERIFY(!model->setData(model->index(7, 1), QString()));
    QCOMPARE(countOf(path, schema::DefH), 7);

    QVERIFY(test::typeDefinition(grid1(w), 7, QStringLiteral("En plus")));
    grid1(w)->commitOpenEdit();
    QCOMPARE(countOf(path, schema::DefH), 8);
    QCOMPARE(definitionAt(path, schema::DefH, 8), QStringLiteral("En plus"));
    QCOMPARE(model->recordCount(), 8);
    QCOMPARE(model->rowCount(), 9);
    QCOMPARE(model->headerData(8, Qt::Vertical).toString(), QStringLiteral("*"));
    QCOMPARE(w->Data1->position(), 7);
}

void DefinitionsTests::quitWritesPendingEdit()
{
    const QString path = useGrid(*m_dir, 7, 7);
    frmDef *w = openWindow();
    ui::OneShot::advance(200);
    QVERIFY(test::typeDefinition(grid1(w), 2, QStringLiteral("Tapée avant de quitter")));
    QVERIFY(test::typeDefinition(grid2(w), 5, QStringLiteral("Elle aussi")));

    // Quitting from the menu ends the program without closing the window.
    ui::load<frmMenu>()->quit();
    QCOMPARE(definitionAt(path, schema::DefH, 3), QStringLiteral("Tapée avant de quitter"));
    QCOMPARE(definitionAt(path, schema::DefV, 6), QStringLiteral("Elle aussi"));
    QCOMPARE(errorsShown(), 0);
}

// ---- printed blocks and page

void DefinitionsTests::horizontalBlock_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<QList<int>>("defined");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("stops at the first empty row") << 28 << QList<int>{1, 2, 4} << QStringList{QStringLiteral("1 - h1"), QStringLiteral("2 - h2")};
    QTest::newRow("no definition: heading only") << 28 << QList<int>{} << QStringList{};
    QTest::newRow("first row empty: heading only") << 28 << QList<int>{2, 3} << QStringList{};
    QStringList seven;
    for (int i = 1; i <= 7; ++i)
        seven << QStringLiteral("%1 - h%1").arg(i);
    QTest::newRow("stops at the end of the table") << 7 << QList<int>{1, 2, 3, 4, 5, 6, 7} << seven;
    QList<int> all;
    QStringList first28;
    for (int i = 1; i <= 35; ++i)
        all << i;
    for (int i = 1; i <= 28; ++i)
        first28 << QStringLiteral("%1 - h%1").arg(i);
    QTest::newRow("never more than 28 lines") << 35 << all << first28;
}

void DefinitionsTests::horizontalBlock()
{
    QFETCH(int, records);
    QFETCH(QList<int>, defined);
    QFETCH(QStringList, lines);
    const QString path = test::makeGrid(*m_dir);
    fillTable(path, schema::DefH, records, QStringLiteral("h"), defined);

    DataControl table(schema::DefH);
    table.setDatabaseName(path);
    QVERIFY(table.open());
    QCOMPARE(definitions::printedBlock(table, definitions::HorizontalHeading, schema::DefHField, LB),
             block(QStringLiteral("  HORIZONTALEMENT:"), lines));
    table.unload();
    QCOMPARE(countOf(path, schema::DefH), records);
}

void DefinitionsTests::verticalBlock()
{
    const QString path = useGrid(*m_dir, 7, 7);
    setDefinition(path, schema::DefV, 1, QStringLiteral("Première"));
    setDefinition(path, schema::DefV, 2, QStringLiteral("Seconde"));
    setDefinition(path, schema::DefH, 1, QStringLiteral("Haut"));
    m_dialogs->printToPdf = m_dir->filePath(QStringLiteral("page.pdf"));
    frmDef *w = openWindow();
    ui::OneShot::advance(200);

    QTest::mouseClick(w->cmdImprimer, Qt::LeftButton);
    QCOMPARE(w->Label10->text(), block(QStringLiteral("  HORIZONTALEMENT:"), {QStringLiteral("1 - Haut")}));
    QCOMPARE(w->Label11->text(), block(QStringLiteral("  VERTICALEMENT:"), {QStringLiteral("A - Première"), QStringLiteral("B - Seconde")}));
}

void DefinitionsTests::printToPdfAndRestore()
{
    const QString path = useGrid(*m_dir, 7, 7);
    fillTable(path, schema::DefH, 7, QStringLiteral("Définition "));
    setDefinition(path, schema::DefV, 1, QStringLiteral("Verticale"));
    const QString pdf = m_dir->filePath(QStringLiteral("definitions.pdf"));
    m_dialogs->printToPdf = pdf;
    frmDef *w = openWindow();
    ui::OneShot::advance(200);
    leaveTo(grid1(w), 5);
    const QStringList horizontal = definitionsOf(path, schema::DefH);
    const QStringList vertical = definitionsOf(path, schema::DefV);

    QTest::mouseClick(w->cmdImprimer, Qt::LeftButton);
    QCOMPARE(m_dialogs->printerDialogs, 1);
    QFile page(pdf);
    QVERIFY(page.open(QIODevice::ReadOnly));
    QVERIFY(page.size() > 1000);
    QVERIFY(page.read(5) == "%PDF-");
    // While the page is out: only the white half pages show.
    for (QWidget *hidden : std::initializer_list<QWidget *>{grid1(w), grid2(w), w->Label5, w->Label6, w->cmdImprimer, w->cmdFermer})
        QVERIFY(hidden->isHidden());
    QCOMPARE(w->Label10->palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(w->Label10->geometry(), ui::twipsRect(0, 0, 4850, 7200));
    QCOMPARE(w->Label11->geometry(), ui::twipsRect(4850, 0, 4850, 7200));
    QCOMPARE(w->size(), QSize(ui::tw(9700), ui::tw(7200)));
    QVERIFY(w->Timer1->armed());
    // The print wrote nothing.
    QCOMPARE(definitionsOf(path, schema::DefH), horizontal);
    QCOMPARE(definitionsOf(path, schema::DefV), vertical);

    w->move(0, 0);
    ui::OneShot::advance(frmDef::RestoreDelayMs);
    QVERIFY(!w->Timer1->armed());
    QCOMPARE(w->size(), QSize(ui::tw(9700), ui::tw(6255)));
    const QRect screen = w->screen()->geometry();
    QCOMPARE(w->frameGeometry().topLeft(), QPoint(screen.x() + (screen.width() - w->frameGeometry().width()) / 2,
                                                  screen.y() + (screen.height() - w->frameGeometry().height()) / 2));
    QVERIFY(w->Label10->text().isEmpty());
    QVERIFY(w->Label11->text().isEmpty());
    QCOMPARE(w->Label10->palette().color(QPalette::Window), ui::toQColor(colours::Grey));
    QCOMPARE(w->Label11->palette().color(QPalette::Window), ui::toQColor(colours::Grey));
    for (QWidget *shown : std::initializer_list<QWidget *>{grid1(w), grid2(w), w->Label5, w->Label6, w->cmdImprimer, w->cmdFermer})
        QVERIFY(!shown->isHidden());
    QCOMPARE(w->Data1->position(), 0);
    QCOMPARE(w->Data2->position(), 0);
    QCOMPARE(grid1(w)->currentIndex().row(), 0);
    QCOMPARE(w->Label2->text(), QStringLiteral("Définition 1"));
    QCOMPARE(definitionsOf(path, schema::DefH), horizontal);
    QCOMPARE(countOf(path, schema::DefH), 7);
    QCOMPARE(errorsShown(), 0);
}

void DefinitionsTests::printCancelled()
{
    const QString path = useGrid(*m_dir, 7, 7);
    setDefinition(path, schema::DefH, 1, QStringLiteral("Haut"));
    frmDef *w = openWindow();
    ui::OneShot::advance(200);
    leaveTo(grid1(w), 3);

    QTest::mouseClick(w->cmdImprimer, Qt::LeftButton); // no printer chosen
    QCOMPARE(m_dialogs->printerDialogs, 1);
    QVERIFY(!w->Timer1->armed());
    QCOMPARE(w->size(), QSize(ui::tw(9700), ui::tw(6255)));
    QVERIFY(w->Label10->text().isEmpty());
    QCOMPARE(w->Label10->palette().color(QPalette::Window), ui::toQColor(colours::Grey));
    QVERIFY(!grid1(w)->isHidden());
    QVERIFY(!w->cmdImprimer->isHidden());
    QCOMPARE(w->Data1->position(), 0);
    QCOMPARE(definitionAt(path, schema::DefH, 1), QStringLiteral("Haut"));
}

void DefinitionsTests::printSaysWhatItLeavesOut_data()
{
    QTest::addColumn<QList<int>>("written"); // rows of DefH with a definition
    QTest::addColumn<QStringList>("printed");
    QTest::addColumn<QString>("leftOut"); // empty: nothing said
    QTest::newRow("issue 29: rows 1-3, 6, 10, 27, 28 written, the 4 empty")
        << QList<int>{1, 2, 3, 6, 10, 27, 28} << QStringList{"1 - h1", "2 - h2", "3 - h3"}
        << QStringLiteral("horizontales 6, 10, 27, 28, car l'impression s'arrête à la 4, qui est vide");
    QTest::newRow("empty rows at the end only") << QList<int>{1, 2} << QStringList{"1 - h1", "2 - h2"} << QString();
}

void DefinitionsTests::printSaysWhatItLeavesOut()
{
    QFETCH(QList<int>, written);
    QFETCH(QStringList, printed);
    QFETCH(QString, leftOut);
    const QString path = useGrid(*m_dir, 28, 25);
    fillTable(path, schema::DefH, 28, QStringLiteral("h"), written);
    m_dialogs->printToPdf = m_dir->filePath(QStringLiteral("page.pdf"));
    frmDef *w = openWindow();
    ui::OneShot::advance(200);

    QTest::mouseClick(w->cmdImprimer, Qt::LeftButton);
    // The page stops at the first empty definition, as ever, and the print goes on.
    QCOMPARE(w->Label10->text(), block(QStringLiteral("  HORIZONTALEMENT:"), printed));
    QCOMPARE(m_dialogs->printerDialogs, 1);
    QVERIFY(QFileInfo(m_dialogs->printToPdf).size() > 0);
    if (leftOut.isEmpty()) {
        QVERIFY(m_dialogs->shown.isEmpty());
        return;
    }
    // Said once, as information.
    QCOMPARE(m_dialogs->shown.size(), 1);
    QCOMPARE(m_dialogs->shown.first().title, ui::Information);
    QCOMPARE(m_dialogs->shown.first().buttons, ui::Buttons::Ok);
    QVERIFY2(m_dialogs->shown.first().text.contains(leftOut), qPrintable(m_dialogs->shown.first().text));
    ui::OneShot::advance(frmDef::RestoreDelayMs);
}

void DefinitionsTests::printedPageHoldsEveryDefinition_data()
{
    QTest::addColumn<QStringList>("horizontal");
    QTest::addColumn<QStringList>("vertical");
    QTest::addColumn<bool>("horizontalShrinks"); // the vertical block always fits as it is

    QTest::newRow("28 and 25 clues of 50 to 72 characters") << clues(28, 50, 22) << clues(25, 50, 22) << false;
    QTest::newRow("28 clues of 250 characters: smaller letters") << clues(28, 250) << clues(3, 20) << true;
    QTest::newRow("a word wider than the half page")
        << QStringList{QStringLiteral("Anticonstitutionnellement").repeated(4), QStringLiteral("Court")} << clues(3, 20) << false;
    QTest::newRow("short clues") << QStringList{QStringLiteral("Haut"), QStringLiteral("Bas")} << QStringList{QStringLiteral("Première")}
                                 << false;
}

void DefinitionsTests::printedPageHoldsEveryDefinition()
{
    QFETCH(QStringList, horizontal);
    QFETCH(QStringList, vertical);
    QFETCH(bool, horizontalShrinks);
    const QString path = useGrid(*m_dir, 28, 25);
    for (int i = 0; i < horizontal.size(); ++i)
        setDefinition(path, schema::DefH, i + 1, horizontal[i]);
    for (int i = 0; i < vertical.size(); ++i)
        setDefinition(path, schema::DefV, i + 1, vertical[i]);
    const QString pdf = m_dir->filePath(QStringLiteral("definitions.pdf"));
    m_dialogs->printToPdf = pdf;
    frmDef *w = openWindow();
    ui::OneShot::advance(200);
    QTest::mouseClick(w->cmdImprimer, Qt::LeftButton);

    QVERIFY(!test::pdfHasImage(pdf));
    const test::PdfPage page = test::readPdf(pdf);
    QVERIFY2(page.error.isEmpty(), qPrintable(page.error));
    QCOMPARE(page.pages, 1);
    const double middle = page.size.width() / 2;
    QList<test::PdfWord> halves[2];
    for (const test::PdfWord &word : page.words) {
        // Nothing in the border a printer cannot print (a word's box reaches a little above
        // its line, to the font's tallest letter).
        const double margin = ui::PaperMargin * 72 / 25.4 - 1;
        QVERIFY2(QRectF(QPointF(), page.size).marginsRemoved(QMarginsF(margin, margin, margin, margin)).contains(word.box), qPrintable(word.text));
        halves[word.box.center().x() < middle ? 0 : 1] << word;
    }

    const QStringList blocks[2] = {horizontal, vertical};
    const QString headings[2] = {QStringLiteral("HORIZONTALEMENT:"), QStringLiteral("VERTICALEMENT:")};
    double headingHeight[2] = {};
    for (int half = 0; half < 2; ++half) {
        const auto lines = test::pdfLines(halves[half]);
        QVERIFY(!lines.isEmpty());
        QCOMPARE(lines.first().first().text, headings[half]);
        headingHeight[half] = lines.first().first().box.height();
        // Every clue whole and in order, each line within its half of the page.
        QString printed;
        std::optional<double> indent; // where the current definition's text starts
        double dash = 0;
        for (const auto &line : lines) {
            for (const test::PdfWord &word : line) {
                printed += word.text;
                QVERIFY2(half == 0 ? word.box.right() <= middle : word.box.left() >= middle, qPrintable(word.text));
            }
            if (line.first().text == headings[half])
                continue;
            // A definition's line is "N - text"; the lines it wraps onto start where its
            // text does (on the next line when its first word is wider than the line).
            if (line.size() >= 2 && line[1].text == QLatin1String("-")) {
                dash = line[1].box.right();
                indent = line.size() >= 3 ? std::optional<double>(line[2].box.left()) : std::nullopt;
                continue;
            }
            if (!indent) {
                QVERIFY(line.first().box.left() > dash);
                indent = line.first().box.left();
            }
            QVERIFY2(std::abs(line.first().box.left() - *indent) < 0.5,
                     qPrintable(QStringLiteral("\"%1\" at %2 pt, its definition at %3 pt").arg(line.first().text).arg(line.first().box.left()).arg(*indent)));
        }
        qsizetype from = 0;
        for (QString clue : blocks[half]) {
            clue.remove(QLatin1Char(' '));
            const qsizetype at = printed.indexOf(clue, from);
            QVERIFY2(at >= 0, qPrintable(QStringLiteral("missing or cut: ") + clue));
            from = at + clue.size();
        }
    }
    // Letters are made smaller only for a block that would not fit otherwise.
    if (horizontalShrinks)
        QVERIFY(headingHeight[0] < headingHeight[1] - 0.5);
    else
        QCOMPARE(qRound(headingHeight[0] * 10), qRound(headingHeight[1] * 10));
}

// ---- the window belongs to its own grid file

void DefinitionsTests::trimsWithOwnGridSize()
{
    const QString first = useGrid(*m_dir, 7, 7, QStringLiteral("a.mdb"));
    test::execOn(first, QStringLiteral("INSERT INTO DefH (\"N°\") VALUES ('29')"));
    frmDef *w = openWindow();

    // Another grid is opened meanwhile; the window still trims its own file with its own size.
    useGrid(*m_dir, 12, 9, QStringLiteral("b.mdb"));
    ui::OneShot::advance(200);
    QCOMPARE(countOf(first, schema::DefH), 7);
    QCOMPARE(countOf(first, schema::DefV), 7);
    QCOMPARE(w->gridFile(), first);
    QVERIFY(w->gridSize() == (GridSize{7, 7}));
}

void DefinitionsTests::sizeFromFileOrFallback_data()
{
    QTest::addColumn<QString>("storedRows");
    QTest::addColumn<QString>("storedColumns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");

    // The globals say 20 x 15 throughout.
    QTest::newRow("stored size wins") << QStringLiteral("10") << QStringLiteral("8") << 10 << 8;
    QTest::newRow("unreadable rows: the globals") << QStringLiteral("dix") << QStringLiteral("8") << 20 << 15;
    QTest::newRow("out of range: the globals") << QStringLiteral("40") << QStringLiteral("8") << 20 << 15;
}

void DefinitionsTests::sizeFromFileOrFallback()
{
    QFETCH(QString, storedRows);
    QFETCH(QString, storedColumns);
    QFETCH(int, rows);
    QFETCH(int, columns);
    const QString path = useGrid(*m_dir, 20, 15);
    setStoredSize(path, storedRows, storedColumns);

    openWindow();
    ui::OneShot::advance(200);
    QCOMPARE(countOf(path, schema::DefH), rows);
    QCOMPARE(countOf(path, schema::DefV), columns);
}

void DefinitionsTests::showForAnotherFileRebinds()
{
    const QString first = useGrid(*m_dir, 7, 7, QStringLiteral("a.mdb"));
    frmDef *old = openWindow();
    ui::OneShot::advance(200);
    QVERIFY(test::typeDefinition(grid1(old), 7, QStringLiteral("Ligne ajoutée"))); // new-row line
    leaveTo(grid1(old), 0);
    QVERIFY(test::typeDefinition(grid1(old), 2, QStringLiteral("En cours")));

    // The user closed grid a and opened grid b, then asks for the definitions again: the
    // line typed beyond grid a's size is named first, and the window stays once.
    const QString second = useGrid(*m_dir, 12, 9, QStringLiteral("b.mdb"));
    QCOMPARE(frmDef::showFor(globals().GridFilePath), old);
    QCOMPARE(m_dialogs->shown.size(), 1);
    QVERIFY(m_dialogs->shown.last().text.contains(QStringLiteral("horizontales 8")));
    frmDef *w = frmDef::showFor(globals().GridFilePath);
    QCOMPARE(w->gridFile(), second);
    QVERIFY(w != old);
    QCOMPARE(ui::loaded<frmDef>(), w);
    QVERIFY(w->isVisible());
    // The old file got its edit and its trim to 7 x 7.
    QCOMPARE(definitionAt(first, schema::DefH, 3), QStringLiteral("En cours"));
    QCOMPARE(countOf(first, schema::DefH), 7);
    // The new one is trimmed to its own size.
    ui::OneShot::advance(200);
    QCOMPARE(countOf(second, schema::DefH), 12);
    QCOMPARE(countOf(second, schema::DefV), 9);
    QCOMPARE(countOf(first, schema::DefH), 7);
    QCOMPARE(errorsShown(), 0);
}

void DefinitionsTests::showForSameFileKeepsWindow()
{
    const QString path = useGrid(*m_dir, 7, 7);
    frmDef *w = openWindow();
    QVERIFY(test::typeDefinition(grid1(w), 1, QStringLiteral("Gardée")));
    QCOMPARE(frmDef::showFor(path), w);
    QVERIFY(w->Timer2->armed());
    leaveTo(grid1(w), 0);
    QCOMPARE(definitionAt(path, schema::DefH, 2), QStringLiteral("Gardée"));
}

// ---- failures

// What keeps the window's file from taking a definition, as users meet it.
void DefinitionsTests::refusedDefinitionKeptUntilWritten_data()
{
    QTest::addColumn<Obstacle>("obstacle");
    QTest::addColumn<FileProblem>("reason");
    QTest::newRow("read-only file") << Obstacle::ReadOnly << FileProblem::ReadOnly;
    QTest::newRow("another program holds the file") << Obstacle::Lock << FileProblem::InUse;
    QTest::newRow("the file refuses the change") << Obstacle::Refusal << FileProblem::Other;
}

// A definition the file refuses is told once, stays shown, is written at a later change of
// row or close once the file takes it; closing while it cannot be written is refused once.
void DefinitionsTests::refusedDefinitionKeptUntilWritten()
{
    QFETCH(Obstacle, obstacle);
    QFETCH(FileProblem, reason);
    const QString path = useGrid(*m_dir, 7, 7);
    frmDef *w = openWindow();
    ui::OneShot::advance(200);
    auto lift = block(path, w, obstacle);
    if (!lift)
        QSKIP("this obstacle cannot be set up here");

    QVERIFY(test::typeDefinition(grid1(w), 1, QStringLiteral("Refusée")));
    leaveTo(grid1(w), 2);
    QVERIFY(test::typeDefinition(grid2(w), 3, QStringLiteral("Elle aussi")));
    leaveTo(grid2(w), 4);
    QCOMPARE(errorsShown(), 1);
    QVERIFY(m_dialogs->shown.last().text.contains(QDir::toNativeSeparators(path)));
    QVERIFY(m_dialogs->shown.last().text.contains(fileproblems::reasonText(reason) + QStringLiteral("\nLe texte tapé reste affiché")));
    QCOMPARE(definitionsOf(path, schema::DefH).join(QString()), QString());
    QCOMPARE(w->horizontalModel()->data(w->horizontalModel()->index(1, 1)).toString(), QStringLiteral("Refusée"));

    // Closing is refused once, naming what would be lost.
    QTest::mouseClick(w->cmdFermer, Qt::LeftButton);
    QVERIFY(ui::loaded<frmDef>());
    QCOMPARE(errorsShown(), 2);
    QVERIFY2(m_dialogs->shown.last().text.contains(QStringLiteral("horizontales 2 ; verticales D")), qPrintable(m_dialogs->shown.last().text));
    QCOMPARE(w->horizontalModel()->data(w->horizontalModel()->index(1, 1)).toString(), QStringLiteral("Refusée"));
    // The window goes on from its first rows, the view on the cursor's record.
    QCOMPARE(w->Data1->position(), 0);
    QCOMPARE(grid1(w)->currentIndex().row(), 0);

    // The obstacle goes: the next change of row writes its table's definition, closing the other's.
    lift();
    leaveTo(grid1(w), 5);
    QCOMPARE(definitionAt(path, schema::DefH, 2), QStringLiteral("Refusée"));
    QTest::mouseClick(w->cmdFermer, Qt::LeftButton);
    QVERIFY(!ui::loaded<frmDef>());
    QCOMPARE(definitionAt(path, schema::DefV, 4), QStringLiteral("Elle aussi"));
    QCOMPARE(errorsShown(), 2);
}

// Closing a second time lets the refused definition go, knowingly, and says nothing more;
// one unwritable file makes one message however many steps meet it.
void DefinitionsTests::secondCloseDiscards_data()
{
    QTest::addColumn<bool>("typed");
    QTest::addColumn<int>("closes");
    QTest::addColumn<int>("messages");
    QTest::newRow("nothing typed: first trim, Fermer and unload tell it once") << false << 1 << 1;
    QTest::newRow("typed: told at the trim, then at the first close") << true << 2 << 2;
}

void DefinitionsTests::secondCloseDiscards()
{
    QFETCH(bool, typed);
    QFETCH(int, closes);
    QFETCH(int, messages);
    const QString path = useGrid(*m_dir, 7, 7);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    frmDef *w = openWindow();
    ui::OneShot::advance(200); // the trim cannot delete
    QCOMPARE(errorsShown(), 1);
    QVERIFY(m_dialogs->shown.last().text.endsWith(fileproblems::reasonText(FileProblem::ReadOnly)));
    if (typed)
        QVERIFY(test::typeDefinition(grid1(w), 0, QStringLiteral("Abandonnée")));
    for (int i = 0; i < closes; ++i) {
        QVERIFY(ui::loaded<frmDef>());
        QTest::mouseClick(w->cmdFermer, Qt::LeftButton);
    }
    QVERIFY(!ui::loaded<frmDef>());
    QCOMPARE(errorsShown(), messages);
    QCOMPARE(countOf(path, schema::DefH), 28);
    QCOMPARE(definitionsOf(path, schema::DefH).join(QString()), QString());
}

// A file deleted while the window holds it: nothing can be written there, nothing is
// promised; at closing the texts can be copied away, or the window kept.
void DefinitionsTests::vanishedFile()
{
    const QString path = useGrid(*m_dir, 7, 7);
    frmDef *w = openWindow();
    ui::OneShot::advance(200);
    QVERIFY(test::typeDefinition(grid1(w), 0, QStringLiteral("Sans fichier")));
    QVERIFY(QFile::remove(path));

    leaveTo(grid1(w), 1);
    QCOMPARE(errorsShown(), 1);
    QVERIFY(m_dialogs->shown.last().text.contains(fileproblems::reasonText(FileProblem::Gone)));
    QVERIFY(!m_dialogs->shown.last().text.contains(QStringLiteral("dès que")));
    // The new-row line cannot add a record to a file that is gone; that was said already.
    QVERIFY(test::typeDefinition(grid1(w), 7, QStringLiteral("Nouvelle")));
    grid1(w)->commitOpenEdit();
    QCOMPARE(errorsShown(), 1);
    QCOMPARE(w->horizontalModel()->recordCount(), 7);

    m_dialogs->answers = {ui::Answer::Cancel, ui::Answer::Yes};
    QVERIFY(!w->close());
    QCOMPARE(m_dialogs->shown.last().buttons, ui::Buttons::YesNoCancel);
    QVERIFY(m_dialogs->shown.last().text.contains(QStringLiteral("horizontales 1")));
    QCOMPARE(w->horizontalModel()->data(w->horizontalModel()->index(0, 1)).toString(), QStringLiteral("Sans fichier"));
    QVERIFY(w->close());
    QVERIFY(!ui::loaded<frmDef>());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("HORIZONTALEMENT:\n1 - Sans fichier"));
}

// A grid file replaced on disk while the window holds it: the definition is not written
// into the old file that nobody sees any more; the user is asked whether it goes into the
// file now bearing the name, and closing never lets it go without a word.
void DefinitionsTests::replacedFile_data()
{
    QTest::addColumn<QList<ui::Answer>>("answers"); // at the failed write, then at each close
    QTest::addColumn<bool>("written");
    QTest::addColumn<int>("questions");

    QTest::newRow("written at once into the new file") << QList<ui::Answer>{ui::Answer::Yes} << true << 1;
    QTest::newRow("not now, then written at closing") << QList<ui::Answer>{ui::Answer::No, ui::Answer::Yes} << true << 2;
    QTest::newRow("kept open, then let go knowingly")
        << QList<ui::Answer>{ui::Answer::No, ui::Answer::Cancel, ui::Answer::No} << false << 3;
}

void DefinitionsTests::replacedFile()
{
    QFETCH(QList<ui::Answer>, answers);
    QFETCH(bool, written);
    QFETCH(int, questions);
    const QString path = useGrid(*m_dir, 7, 7);
    const QString other = test::makeGrid(*m_dir, QStringLiteral("autre.mdb"));
    fillTable(other, schema::DefH, 7, QStringLiteral("autre"));
    frmDef *w = openWindow();
    ui::OneShot::advance(200);
    QVERIFY(QFile::remove(path) && QFile::rename(other, path));
    m_dialogs->answers.assign(answers.cbegin(), answers.cend());

    QVERIFY(test::typeDefinition(grid1(w), 1, QStringLiteral("Gardée")));
    leaveTo(grid1(w), 3);
    QCOMPARE(m_dialogs->shown.size(), 1);
    QCOMPARE(m_dialogs->shown.last().buttons, ui::Buttons::YesNoCancel);
    QVERIFY(m_dialogs->shown.last().text.contains(QStringLiteral("remplacé")));
    QVERIFY(m_dialogs->shown.last().text.contains(QStringLiteral("horizontales 2")));
    QVERIFY(!m_dialogs->shown.last().text.contains(QStringLiteral("dès que")));
    QCoreApplication::processEvents();

    for (int close = 0; close < 3 && ui::loaded<frmDef>(); ++close)
        QTest::mouseClick(w->cmdFermer, Qt::LeftButton);
    QVERIFY(!ui::loaded<frmDef>());
    QCOMPARE(m_dialogs->shown.size(), questions);
    // The new file gets the text in the same row, and keeps its own other rows.
    QCOMPARE(definitionAt(path, schema::DefH, 2), written ? QStringLiteral("Gardée") : QStringLiteral("autre2"));
    QCOMPARE(definitionAt(path, schema::DefH, 3), QStringLiteral("autre3"));
}

// Another program holds the file: each change of row gives up on the lock at once, after
// one short wait at most; the user hears it once, the texts stay shown, and they are written
// at the first change of row after the lock is gone.
void DefinitionsTests::lockedFileGivesUpAtOnce()
{
    const QString path = useGrid(*m_dir, 10, 7);
    frmDef *w = openWindow();
    ui::OneShot::advance(200);
    for (DataControl *table : {w->Data1, w->Data2})
        QCOMPARE(table->connection()->busyTimeout(), DefinitionsModel::LockWaitMs);
    auto lift = block(path, w, Obstacle::Lock);
    QVERIFY(lift);
    for (DataControl *table : {w->Data1, w->Data2})
        table->connection()->setBusyTimeout(DefinitionsModel::LockWaitMs);
    int waits = 0;
    fileproblems::setLockWaitNotifier([&waits](bool waiting) { waits += waiting ? 1 : 0; });

    for (int row = 0; row < 9; ++row) {
        QVERIFY(test::typeDefinition(grid1(w), row, QStringLiteral("Ligne %1").arg(row + 1)));
        leaveTo(grid1(w), row + 1);
    }
    fileproblems::setLockWaitNotifier(nullptr);
    // Nine changes of row with a text each: at most one wait each, the rest given up at once.
    QVERIFY2(waits <= 9, qPrintable(QString::number(waits)));
    QCOMPARE(errorsShown(), 1);
    QVERIFY(m_dialogs->shown.last().text.contains(fileproblems::reasonText(FileProblem::InUse)));
    QVERIFY(m_dialogs->shown.last().text.contains(QStringLiteral("reste affiché")));
    QCOMPARE(w->horizontalModel()->unwrittenLabels().size(), 9);
    QCOMPARE(w->horizontalModel()->data(w->horizontalModel()->index(4, 1)).toString(), QStringLiteral("Ligne 5"));

    lift();
    leaveTo(grid1(w), 0);
    QCOMPARE(w->horizontalModel()->unwrittenLabels(), QStringList());
    QCOMPARE(definitionsOf(path, schema::DefH).mid(0, 9).join(QLatin1Char(',')),
             QStringLiteral("Ligne 1,Ligne 2,Ligne 3,Ligne 4,Ligne 5,Ligne 6,Ligne 7,Ligne 8,Ligne 9"));
    QCOMPARE(errorsShown(), 1);
}

// The same cause is told again once the file has taken a change in between.
void DefinitionsTests::failureAfterSuccessToldAgain()
{
    const QString path = useGrid(*m_dir, 7, 7);
    frmDef *w = openWindow();
    ui::OneShot::advance(200);
    auto lift = block(path, w, Obstacle::Refusal);
    QVERIFY(test::typeDefinition(grid1(w), 1, QStringLiteral("Première")));
    leaveTo(grid1(w), 2);
    QVERIFY(test::typeDefinition(grid1(w), 2, QStringLiteral("Encore refusée")));
    leaveTo(grid1(w), 3);
    QCOMPARE(errorsShown(), 1);

    lift();
    leaveTo(grid1(w), 4);
    QCOMPARE(definitionAt(path, schema::DefH, 3), QStringLiteral("Encore refusée"));

    lift = block(path, w, Obstacle::Refusal);
    QVERIFY(test::typeDefinition(grid1(w), 4, QStringLiteral("Refusée de nouveau")));
    leaveTo(grid1(w), 5);
    QCOMPARE(errorsShown(), 2);
    lift();
}

// The obstacle went while the user was elsewhere: coming back to the window writes.
void DefinitionsTests::retriedWhenTheWindowComesBack()
{
    const QString path = useGrid(*m_dir, 7, 7);
    frmDef *w = openWindow();
    ui::OneShot::advance(200);
    auto lift = block(path, w, Obstacle::ReadOnly);
    QVERIFY(test::typeDefinition(grid2(w), 2, QStringLiteral("Colonne C")));
    leaveTo(grid2(w), 3);
    QCOMPARE(errorsShown(), 1);
    lift();
    QCOMPARE(definitionAt(path, schema::DefV, 3), QString());

    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QEvent activated(QEvent::ActivationChange);
    QApplication::sendEvent(w, &activated);
    QCOMPARE(definitionAt(path, schema::DefV, 3), QStringLiteral("Colonne C"));
    QCOMPARE(errorsShown(), 1);
}

// Quit from the menu with a definition the file refuses: said once, the program stays; the
// second Quit ends it. A definition the file takes at that moment is written and ends it.
void DefinitionsTests::quitWithRefusedDefinition()
{
    const QString path = useGrid(*m_dir, 7, 7);
    frmDef *w = openWindow();
    ui::OneShot::advance(200);
    int ended = 0;
    ui::setEndProgram([&ended] { ++ended; });
    auto lift = block(path, w, Obstacle::ReadOnly);
    QVERIFY(test::typeDefinition(grid1(w), 2, QStringLiteral("Pas encore écrite")));

    frmMenu *menu = ui::load<frmMenu>();
    menu->quit();
    QCOMPARE(ended, 0);
    QCOMPARE(errorsShown(), 1);
    QVERIFY2(m_dialogs->shown.last().text.contains(QStringLiteral("horizontales 3")), qPrintable(m_dialogs->shown.last().text));
    QVERIFY(m_dialogs->shown.last().text.contains(QStringLiteral("Quittez de nouveau")));
    QVERIFY(ui::loaded<frmDef>());

    // The obstacle gone, Quit writes it and ends.
    lift();
    menu->quit();
    QCOMPARE(ended, 1);
    QCOMPARE(definitionAt(path, schema::DefH, 3), QStringLiteral("Pas encore écrite"));
    QCOMPARE(errorsShown(), 1);

    // Told once: a second Quit lets a refused text go.
    lift = block(path, w, Obstacle::ReadOnly);
    QVERIFY(test::typeDefinition(grid1(w), 4, QStringLiteral("Abandonnée")));
    menu->quit();
    QCOMPARE(ended, 1);
    menu->quit();
    QCOMPARE(ended, 2);
    ui::setEndProgram({});
    lift();
}

// Text left beyond the grid's size (a Quit right after typing on the new-row line): the
// first trim keeps it and names it; the records without text are trimmed as always.
void DefinitionsTests::surplusTextKeptByTheFirstTrim()
{
    const QString path = useGrid(*m_dir, 7, 7);
    setDefinition(path, schema::DefH, 9, QStringLiteral("Restée au-delà"));
    frmDef *w = openWindow();
    ui::OneShot::advance(200);
    QCOMPARE(m_dialogs->shown.size(), 1);
    QCOMPARE(m_dialogs->shown.last().title, ui::Attention);
    QVERIFY2(m_dialogs->shown.last().text.contains(QStringLiteral("horizontales 9")), qPrintable(m_dialogs->shown.last().text));
    QCOMPARE(countOf(path, schema::DefH), 28);
    QCOMPARE(countOf(path, schema::DefV), 7);

    // Said already: closing trims as it always does.
    QTest::mouseClick(w->cmdFermer, Qt::LeftButton);
    QVERIFY(!ui::loaded<frmDef>());
    QCOMPARE(m_dialogs->shown.size(), 1);
    QCOMPARE(countOf(path, schema::DefH), 7);
}

// The page and the export carry what the grids show, texts the file refused included.
void DefinitionsTests::printAndExportShowPendingTexts()
{
    const QString path = useGrid(*m_dir, 7, 7);
    setDefinition(path, schema::DefH, 1, QStringLiteral("Dans le fichier"));
    frmDef *w = openWindow();
    ui::OneShot::advance(200);
    auto lift = block(path, w, Obstacle::Lock);
    QVERIFY(lift);
    QVERIFY(test::typeDefinition(grid1(w), 1, QStringLiteral("Refusée")));
    leaveTo(grid1(w), 2);
    QVERIFY(test::typeDefinition(grid2(w), 0, QStringLiteral("En cours de frappe")));

    const auto shown = handover::shownDefinitions(path, QStringLiteral("\n"));
    QVERIFY(shown);
    QCOMPARE(shown->first, QStringLiteral("  HORIZONTALEMENT:\n  \n  1 - Dans le fichier\n  2 - Refusée"));
    QCOMPARE(shown->second, QStringLiteral("  VERTICALEMENT:\n  \n  A - En cours de frappe"));
    QVERIFY(!handover::shownDefinitions(m_dir->filePath(QStringLiteral("autre.mdb")), QStringLiteral("\n")));

    m_dialogs->printToPdf = m_dir->filePath(QStringLiteral("page.pdf"));
    QTest::mouseClick(w->cmdImprimer, Qt::LeftButton);
    QCOMPARE(w->Label10->text(), block(QStringLiteral("  HORIZONTALEMENT:"), {QStringLiteral("1 - Dans le fichier"), QStringLiteral("2 - Refusée")}));
    ui::OneShot::advance(frmDef::RestoreDelayMs);
    lift();
}

void DefinitionsTests::missingTable()
{
    const QString path = useGrid(*m_dir, 7, 7);
    test::execOn(path, QStringLiteral("DROP TABLE DefH"));
    m_dialogs->printToPdf = m_dir->filePath(QStringLiteral("page.pdf"));

    frmDef *w = openWindow();
    QCOMPARE(errorsShown(), 1);
    QVERIFY(m_dialogs->shown.last().text.contains(QStringLiteral("DefH")));
    QVERIFY(m_dialogs->shown.last().text.contains(QDir::toNativeSeparators(path)));
    QCOMPARE(grid1(w)->model()->rowCount(), 0);
    QVERIFY(!(grid1(w)->model()->flags(grid1(w)->model()->index(0, 1)) & Qt::ItemIsEditable));

    // Everything else still works, and nothing more is reported.
    ui::OneShot::advance(200);
    QCOMPARE(countOf(path, schema::DefV), 7);
    QTest::mouseClick(w->cmdImprimer, Qt::LeftButton);
    QCOMPARE(w->Label10->text(), block(QStringLiteral("  HORIZONTALEMENT:"), {}));
    ui::OneShot::advance(frmDef::RestoreDelayMs);
    w->writeBackPending();
    QTest::mouseClick(w->cmdFermer, Qt::LeftButton);
    QVERIFY(!ui::loaded<frmDef>());
    QCOMPARE(errorsShown(), 1);
}


// Another Vorane writes the same grid file: a row it changed since this window read it is
// never written over without the user's say.
void DefinitionsTests::definitionChangedElsewhere_data()
{
    QTest::addColumn<bool>("beforeTyping"); // changed before the window came to the row
    QTest::addColumn<QList<ui::Answer>>("answers");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    const QString mine = QStringLiteral("Mienne"), theirs = QStringLiteral("Autre");
    QTest::newRow("changed before the row was reached: shown, then typed over") << true << QList<ui::Answer>{} << mine << mine;
    QTest::newRow("changed while typed, Oui: the window's replaces it") << false << QList<ui::Answer>{ui::Answer::Yes} << mine << mine;
    QTest::newRow("changed while typed, Non: the file's stays and shows") << false << QList<ui::Answer>{ui::Answer::No} << theirs << theirs;
}

void DefinitionsTests::definitionChangedElsewhere()
{
    QFETCH(bool, beforeTyping);
    QFETCH(QList<ui::Answer>, answers);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    const QString path = useGrid(*m_dir, 7, 7);
    frmDef *w = openWindow();
    ui::OneShot::advance(200);
    // The other program is a second connection on the same file.
    auto otherWrites = [&] { setDefinition(path, schema::DefH, 3, QStringLiteral("Autre")); };
    if (beforeTyping) {
        otherWrites();
        leaveTo(grid1(w), 2);
        QCOMPARE(w->horizontalModel()->data(w->horizontalModel()->index(2, 1)).toString(), QStringLiteral("Autre"));
    }
    QVERIFY(test::typeDefinition(grid1(w), 2, QStringLiteral("Mienne")));
    grid1(w)->commitOpenEdit();
    if (!beforeTyping)
        otherWrites();
    m_dialogs->answers.assign(answers.cbegin(), answers.cend());
    leaveTo(grid1(w), 4);

    QCOMPARE(m_dialogs->shown.size(), answers.size());
    if (!answers.isEmpty()) {
        const auto &question = m_dialogs->shown.first();
        QCOMPARE(question.title, ui::Attention);
        QCOMPARE(question.buttons, ui::Buttons::YesNoCancel);
        QVERIFY2(question.text.contains(QStringLiteral("Des définitions (horizontales 3)")), qPrintable(question.text));
        QVERIFY(question.text.contains(QStringLiteral("modifiées et enregistrées par un autre programme")));
    }
    QCOMPARE(definitionAt(path, schema::DefH, 3), stored);
    QCOMPARE(w->horizontalModel()->data(w->horizontalModel()->index(2, 1)).toString(), shown);
    QVERIFY(w->horizontalModel()->unwrittenLabels().isEmpty());
    QCOMPARE(errorsShown(), 0);
}

// Annuler keeps both versions: the file's in the file, the window's on screen, not asked
// again at each change of row; closing asks once more, and Annuler there keeps the window.
void DefinitionsTests::changedElsewhereKeptAsideUntilClosing()
{
    const QString path = useGrid(*m_dir, 7, 7);
    frmDef *w = openWindow();
    ui::OneShot::advance(200);
    QVERIFY(test::typeDefinition(grid1(w), 2, QStringLiteral("Mienne")));
    grid1(w)->commitOpenEdit();
    setDefinition(path, schema::DefH, 3, QStringLiteral("Autre"));
    m_dialogs->answers = {ui::Answer::Cancel, ui::Answer::Cancel, ui::Answer::Yes};
    leaveTo(grid1(w), 4);
    leaveTo(grid1(w), 5);
    QCOMPARE(m_dialogs->shown.size(), 1);
    QCOMPARE(definitionAt(path, schema::DefH, 3), QStringLiteral("Autre"));
    QCOMPARE(w->horizontalModel()->data(w->horizontalModel()->index(2, 1)).toString(), QStringLiteral("Mienne"));

    QTest::mouseClick(w->cmdFermer, Qt::LeftButton);
    QVERIFY(ui::loaded<frmDef>());
    QCOMPARE(m_dialogs->shown.size(), 2);
    QVERIFY(m_dialogs->shown.last().text.contains(QStringLiteral("Annuler : garder la fenêtre ouverte.")));
    QCOMPARE(definitionAt(path, schema::DefH, 3), QStringLiteral("Autre"));

    QTest::mouseClick(w->cmdFermer, Qt::LeftButton);
    QVERIFY(!ui::loaded<frmDef>());
    QCOMPARE(m_dialogs->shown.size(), 3);
    QCOMPARE(definitionAt(path, schema::DefH, 3), QStringLiteral("Mienne"));
    QCOMPARE(errorsShown(), 0);
}

QTEST_MAIN(DefinitionsTests)
#include "DefinitionsTests.moc"
