// vorane-screenshots OUTDIR WORKDIR: the README guide's pictures, taken from the program itself.
//
// Run on an X display (scripts/screenshots.sh starts it under xvfb-run) in the data
// directory, as the program is. It walks a French author's road with the real windows and
// the real dictionary: the menu, a new 9 x 9 grid and its size dialog, letters and black
// squares, a run traced with the selection tool and the words found, the definitions
// window, the printer dialog, and the grid window's export menu; it then exports the PDF
// and the SVG into WORKDIR. The dialogs the author would answer are answered here.
#include "core/startup/Globals.h"
#include "core/storage/DataControl.h"
#include "core/storage/Schema.h"
#include "ui/Application.h"
#include "ui/Forms.h"
#include "ui/ImageButton.h"
#include "ui/Seams.h"
#include "ui/WindowCommands.h"
#include "windows/definitions/FrmDef.h"
#include "windows/editor/FrmVorane.h"
#include "windows/editor/GridCell.h"
#include "windows/publish/GridPublishing.h"
#include "windows/startup/FrmMenu.h"
#include "windows/startup/FrmVerHor.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QListView>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <cstdio>
#include <deque>

using namespace vorane;

namespace {

// The author's answers, in order.
class Answers : public ui::Dialogs {
public:
    std::deque<QString> files;
    double cell = 8;

    ui::Answer message(QWidget *, const QString &text, const QString &title, ui::Buttons buttons) override
    {
        std::fprintf(stderr, "message %s: %s\n", qPrintable(title), qPrintable(text));
        return buttons == ui::Buttons::Ok ? ui::Answer::Ok : ui::Answer::No;
    }
    std::optional<QString> saveFileName(QWidget *, const QString &, const QString &) override { return next(); }
    std::optional<QString> openFileName(QWidget *, const QString &, const QString &) override { return next(); }
    std::optional<QString> exportFileName(QWidget *, const QString &, const QString &, const QString &,
                                          const std::function<QString(const QString &)> &) override
    {
        return next();
    }
    std::optional<double> cellSize(QWidget *, double, double, double) override { return cell; }
    bool choosePrinter(QWidget *, QPrinter &) override { return false; }

private:
    std::optional<QString> next()
    {
        if (files.empty())
            return std::nullopt;
        QString name = files.front();
        files.pop_front();
        return name;
    }
};

QString outDir;
bool failed = false;

void settle(int milliseconds = 300)
{
    QTest::qWait(milliseconds);
}

// The screen under a rectangle, as the author sees it (popups included).
void shoot(const QString &name, const QRect &area)
{
    const QImage image = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    const QString path = QDir(outDir).filePath(name);
    if (!image.convertToFormat(QImage::Format_RGB888).save(path, "PNG", 0)) {
        std::fprintf(stderr, "vorane-screenshots: cannot write %s\n", qPrintable(path));
        failed = true;
    }
}

void shoot(const QString &name, const QWidget *window)
{
    shoot(name, window->frameGeometry());
}

void writeDefinitions(const QString &grid, const QString &table, const QString &field, const QStringList &texts)
{
    DataControl cursor(table);
    cursor.setDatabaseName(grid);
    if (!cursor.open())
        return;
    for (const QString &text : texts) {
        cursor.setValue(field, text);
        cursor.moveNext();
    }
    cursor.unload();
}

void typeLetters(frmVorane *grid, int row, const QString &letters)
{
    for (int k = 0; k < letters.size(); ++k) {
        const int index = cellindex::of(row, k + 1);
        if (letters[k] == u'#')
            grid->grid().setBackColour(index, colours::Black);
        else if (letters[k] != u'.')
            grid->grid().setText(index, letters.mid(k, 1));
    }
}

// The selection tool's three steps: press the first cell, sweep the run, press the last.
void traceRun(frmVorane *grid, int row, int first, int last)
{
    grid->Image3->click();
    GridCell *start = grid->Text2[cellindex::of(row, first)];
    QTest::mousePress(start, Qt::LeftButton);
    for (int column = first; column <= last; ++column) {
        GridCell *over = grid->Text2[cellindex::of(row, column)];
        const QPointF global = over->mapToGlobal(QPointF(over->width() / 2.0, over->height() / 2.0));
        QMouseEvent move(QEvent::MouseMove, start->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(start, &move);
    }
    QTest::mouseRelease(start, Qt::LeftButton);
    GridCell *end = grid->Text2[cellindex::of(row, last)];
    QTest::mouseClick(end, Qt::LeftButton);
    settle();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ui::setUpApplication();

    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: vorane-screenshots OUTDIR WORKDIR (run in the data directory)\n");
        return 2;
    }
    outDir = args.at(1);
    const QDir work(args.at(2));
    QDir().mkpath(outDir);
    Answers answers;
    ui::setDialogs(&answers);
    const QString gridPath = work.filePath(QStringLiteral("ma-grille.mdb"));

    // The menu, then a new grid and its size dialog.
    frmMenu *menu = ui::show<frmMenu>();
    settle(600);
    shoot(QStringLiteral("menu.png"), menu);
    answers.files.push_back(gridPath);
    menu->Image[1]->click();
    settle(600);
    frmVerHor *size = ui::loaded<frmVerHor>();
    if (!size) {
        std::fprintf(stderr, "vorane-screenshots: the size dialog did not open\n");
        return 1;
    }
    size->Combo1->setCurrentIndex(size->Combo1->findText(QStringLiteral("9")));
    size->Combo2->setCurrentIndex(size->Combo2->findText(QStringLiteral("9")));
    settle();
    shoot(QStringLiteral("taille.png"), size);
    size->cmdFermer->click();
    // The grid window lays itself out 4 s after loading; a busy machine may take longer.
    frmVorane *grid = nullptr;
    for (int tenth = 0; tenth < 300 && !(grid && grid->isVisible()); ++tenth) {
        settle(100);
        grid = ui::loaded<frmVorane>();
    }
    settle();
    if (!grid || !grid->isVisible()) {
        std::fprintf(stderr, "vorane-screenshots: the grid window did not open\n");
        return 1;
    }

    // Letters and black squares, a run traced, the words that fit it.
    const QStringList rows = {QStringLiteral("CROISEES#"), QStringLiteral("A#...#..."), QStringLiteral("S..#....."),
                              QStringLiteral("........."), QStringLiteral("E#..#...."), QStringLiteral("........#"),
                              QStringLiteral("........."), QStringLiteral("#........"), QStringLiteral(".........")};
    for (int row = 0; row < rows.size(); ++row)
        typeLetters(grid, row + 1, rows[row]);
    grid->grid().setText(cellindex::of(4, 3), QStringLiteral("R"));
    grid->grid().setText(cellindex::of(4, 7), QStringLiteral("E"));
    traceRun(grid, 4, 1, 7);
    shoot(QStringLiteral("recherche.png"), grid);
    // A click on the first word writes it into the run.
    const QRect first = grid->List1->visualRect(grid->List1->model()->index(0, 0));
    QTest::mouseClick(grid->List1->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    settle();
    grid->save();
    settle(600);

    // The definitions window.
    writeDefinitions(gridPath, schema::DefH, schema::DefHField,
                     {QStringLiteral("Comme des mots bien faits"), QStringLiteral("Vieille ville"), QStringLiteral("Fleuve côtier")});
    writeDefinitions(gridPath, schema::DefV, schema::DefVField,
                     {QStringLiteral("Boîte à outils"), QStringLiteral("Coule à Rome"), QStringLiteral("Il se joue en trois actes")});
    grid->Image5->click();
    settle(800);
    if (frmDef *definitions = ui::loaded<frmDef>()) {
        shoot(QStringLiteral("definitions.png"), definitions);
        definitions->closeClicked();
        settle();
    }

    // The printer dialog the print image opens, as the author meets it.
    {
        QPrinter printer(QPrinter::HighResolution);
        QPrintDialog dialog(&printer, grid);
        dialog.show();
        settle(800);
        shoot(QStringLiteral("imprimer.png"), &dialog);
        dialog.reject();
    }

    // The export menu on the window's background, below the grid.
    GridCell *below = grid->Text2[cellindex::of(9, 2)];
    const QPoint at = below->geometry().bottomLeft() + QPoint(0, 30);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, grid->mapToGlobal(at));
    QApplication::sendEvent(grid, &request);
    settle(600);
    auto *publishing = grid->findChild<GridPublishing *>();
    shoot(QStringLiteral("exporter.png"), grid->frameGeometry().united(grid->commands()->menu()->geometry()));
    grid->commands()->menu()->close();

    // The exports themselves, for the script to render.
    answers.files.push_back(work.filePath(QStringLiteral("ma-grille.pdf")));
    publishing->exportPdf();
    answers.files.push_back(work.filePath(QStringLiteral("ma-grille-vierge.svg")));
    publishing->exportSvg(false);
    answers.files.push_back(work.filePath(QStringLiteral("ma-grille-solution.svg")));
    publishing->exportSvg(true);

    grid->discard();
    ui::setDialogs(nullptr);
    return failed ? 1 : 0;
}
