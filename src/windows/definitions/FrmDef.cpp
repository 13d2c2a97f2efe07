// The Définitions window: its controls, the two grids bound to DefH and DefV, and the current records.
#include "windows/definitions/FrmDef.h"

#include "core/definitions/DefinitionsModel.h"
#include "core/editor/Colours.h"
#include "core/startup/Globals.h"
#include "core/storage/Schema.h"
#include "ui/Look.h"
#include "ui/Seams.h"
#include "windows/definitions/DefinitionsGrid.h"

#include <QEvent>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace vorane {

using ui::place;
using ui::tw;

namespace {

// Creates a label with `parent` as its Qt parent, which deletes it, and sets an object name so
// each control can be found by name.
QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text = QString())
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

} // namespace

// Delegates to the other constructor with the grid file currently held in
// `globals().GridFilePath`.
frmDef::frmDef()
    : frmDef(globals().GridFilePath)
{
}

// The order matters: `buildControls` must run before `bind`, because `bind` hands models to
// `DBGrid1` and `DBGrid2`, and `openTables` writes into `gridName`.
frmDef::frmDef(const QString &gridFile)
    : m_gridFile(gridFile)
{
    setObjectName(QStringLiteral("frmDef"));
    // Closing deletes the window. `closeEvent` ignores the close when refused or surplus
    // definitions keep it open.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Définitions"));
    ui::setBackColour(this, colours::Grey);
    buildControls();

    // Load step: size, bind the tables, half pages, centre, column widths, first trim.
    setFixedSize(tw(FormWidth), tw(FormHeight));
    // `bind` also opens both tables through `openTables`, so the grids show records from the
    // start.
    bind();
    // Each half page is 4850 twips wide, half of the 9700-twip form, and 7200 twips tall. The
    // screen window is only 6255 twips tall, so their lower part stays hidden until `printClicked`
    // grows the window to page height.
    place(Label10, 0, 0, HalfPageWidth, PageHeight);
    place(Label11, HalfPageWidth, 0, HalfPageWidth, PageHeight);
    ui::centre(this);
    // Column 0 gets 250 twips and column 1 gets 8700, 8950 in all, which fits inside the 9495-twip
    // grid width.
    for (DefinitionsGrid *grid : {DBGrid1, DBGrid2}) {
        grid->setColumnWidth(0, tw(250));
        grid->setColumnWidth(1, tw(8700));
    }
    // A 200 ms interval arms the first trim. `firstTrim` and `closeEvent` set it back to 0.
    Timer2->setInterval(200);
}

frmDef::~frmDef() = default;

void frmDef::buildControls()
{
    // The half pages come first so that everything else lies above them.
    for (QLabel **half : {&Label10, &Label11}) {
        *half = makeLabel(this, half == &Label10 ? QStringLiteral("Label10") : QStringLiteral("Label11"));
        (*half)->setFrameStyle(QFrame::NoFrame);
        (*half)->setWordWrap(true);
        (*half)->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        (*half)->setTextFormat(Qt::PlainText);
        // Sized in pixels, so that the printed page scales the text with the rest of the window.
        QFont font = ui::designFont(QStringLiteral("MS Sans Serif"), 8.25);
        // The size is fixed in pixels so that `printPage` can read it back through `QFontInfo` and
        // multiply it by the page scale.
        font.setPixelSize(QFontInfo(font).pixelSize());
        (*half)->setFont(font);
    }
    // Grey half pages blend into the grey form until printing turns them white.
    setHalfPages(false);

    const QFont heading = ui::designFont(QStringLiteral("MS Sans Serif"), 9.75, true, false, true);
    Label5 = makeLabel(this, QStringLiteral("Label5"), QStringLiteral("Définitions horizontales:"));
    Label5->setFont(heading);
    ui::setTextColour(Label5, colours::Black);
    place(Label5, 360, 0, 2895, 255);
    // The grid tops at 300 and 2940 twips, each grid 2235 tall, put the first grid at 300–2535,
    // `Label6` at 2640 and the second grid at 2940–5175, above the buttons at 5340.
    DBGrid1 = makeGrid(QStringLiteral("DBGrid1"), 300);
    Label6 = makeLabel(this, QStringLiteral("Label6"), QStringLiteral("Définitions verticales:"));
    Label6->setFont(heading);
    ui::setTextColour(Label6, colours::Black);
    place(Label6, 300, 2640, 2895, 255);
    DBGrid2 = makeGrid(QStringLiteral("DBGrid2"), 2940);

    cmdImprimer = new QPushButton(QStringLiteral("Imprimer"), this);
    cmdImprimer->setObjectName(QStringLiteral("cmdImprimer"));
    place(cmdImprimer, 6960, 5340, 1095, 375);
    cmdFermer = new QPushButton(QStringLiteral("Fermer"), this);
    cmdFermer->setObjectName(QStringLiteral("cmdFermer"));
    place(cmdFermer, 8160, 5340, 1095, 375);
    // Which grid's definitions these are: the window follows the grid window from grid to
    // grid, and its caption stays "Définitions". The free strip left of the buttons says it.
    gridName = makeLabel(this, QStringLiteral("gridName"));
    gridName->setTextFormat(Qt::PlainText);
    gridName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The strip ends at 6840 twips, just left of "Imprimer" at 6960.
    place(gridName, 120, 5340, 6720, 375);

    // Field readers of the current records, never shown.
    Label1 = makeLabel(this, QStringLiteral("Label1"));
    Label2 = makeLabel(this, QStringLiteral("Label2"));
    Label3 = makeLabel(this, QStringLiteral("Label3"));
    Label4 = makeLabel(this, QStringLiteral("Label4"));
    // `showCurrentRecords` keeps these filled from `Data1` and `Data2` even while they are hidden.
    for (QLabel *hidden : {Label1, Label2, Label3, Label4})
        hidden->hide();

    Timer1 = new ui::OneShot(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer2 = new ui::OneShot(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    connect(Timer1, &ui::OneShot::timeout, this, &frmDef::restoreScreenView);
    connect(Timer2, &ui::OneShot::timeout, this, &frmDef::firstTrim);
    connect(cmdImprimer, &QPushButton::clicked, this, &frmDef::printClicked);
    connect(cmdFermer, &QPushButton::clicked, this, &frmDef::closeClicked);
}

DefinitionsGrid *frmDef::makeGrid(const QString &name, double top)
{
    auto *grid = new DefinitionsGrid(this);
    grid->setObjectName(name);
    place(grid, 60, top, 9495, 2235);
    return grid;
}

void frmDef::bind()
{
    // Each model owns its `DataControl` and is a child of the window. `Data1` and `Data2` only
    // borrow those tables.
    m_model1 = new DefinitionsModel(std::make_unique<DataControl>(schema::DefH), schema::DefHField, this);
    m_model2 = new DefinitionsModel(std::make_unique<DataControl>(schema::DefV), schema::DefVField, this);
    Data1 = &m_model1->table();
    Data2 = &m_model2->table();
    for (auto [grid, model] : {std::pair{DBGrid1, m_model1}, std::pair{DBGrid2, m_model2}}) {
        grid->setModel(model);
        connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this, model = model](const QModelIndex &current) { rowChanged(model, current.row()); });
        // Write failures go to `note`, so they join whatever action is running and are told once.
        connect(model, &DefinitionsModel::writeFailed, this, &frmDef::note);
        connect(model, &DefinitionsModel::currentRecordChanged, this, &frmDef::showCurrentRecords);
    }
    // The tables are opened only after the signals are connected, so the first current-record
    // change already fills the hidden labels.
    openTables();
}

void frmDef::followCursor(DefinitionsGrid *grid, DefinitionsModel *model)
{
    // With no rows there is no index to select.
    if (model->rowCount() == 0)
        return;
    // The table position is clamped to the last row: position 12 in a 10-row model selects row 9.
    // Column 1 is the definition column.
    const int row = std::min(model->table().position(), model->rowCount() - 1);
    grid->setCurrentIndex(model->index(row, 1));
}

void frmDef::showCurrentRecords()
{
    Label1->setText(Data1->value(schema::LabelField));
    Label2->setText(Data1->value(schema::DefHField));
    Label3->setText(Data2->value(schema::LabelField));
    Label4->setText(Data2->value(schema::DefVField));
}

void frmDef::rowChanged(DefinitionsModel *model, int row)
{
    // A row of -1 comes from a cleared selection. Once the window is unloaded, its tables are no
    // longer written.
    if (row < 0 || m_unloaded)
        return;
    beginAction();
    note(model->setCurrentRow(row));
    endAction();
}

void frmDef::changeEvent(QEvent *event)
{
    // The base handler runs first. The retry below happens only when the window becomes active,
    // only while no action is under way, and only when definitions are still refused.
    QWidget::changeEvent(event);
    // Back in the window: what the file refused is tried again, the obstacle may be gone.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_unloaded && m_actionDepth == 0
        && keepsUnwrittenDefinitions()) {
        beginAction();
        note(m_model1->writeBack());
        note(m_model2->writeBack());
        endAction();
    }
}

} // namespace vorane
