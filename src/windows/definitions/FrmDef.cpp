// The Définitions window: two editable grids on DefH and DefV, trimming, and the printed page.
#include "windows/definitions/FrmDef.h"

#include "core/definitions/Definitions.h"
#include "core/definitions/DefinitionsModel.h"
#include "core/editor/Colours.h"
#include "core/startup/Globals.h"
#include "core/storage/Schema.h"
#include "ui/Forms.h"
#include "ui/Look.h"
#include "ui/Messages.h"
#include "ui/Paper.h"
#include "ui/Seams.h"
#include "windows/definitions/DefinitionsGrid.h"
#include "windows/definitions/DefinitionsPage.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace vorane {

using ui::place;
using ui::tw;

namespace {

constexpr double FormWidth = 9700, FormHeight = 6255, PageHeight = 7200, HalfPageWidth = 4850;

bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo first(a), second(b);
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return first.absoluteFilePath() == second.absoluteFilePath();
}

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text = QString())
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QString lineBreak()
{
    return globals().LineBreak.isEmpty() ? QStringLiteral("\r\n") : globals().LineBreak;
}

} // namespace

frmDef::frmDef()
    : frmDef(globals().GridFilePath)
{
}

frmDef::frmDef(const QString &gridFile)
    : m_gridFile(gridFile)
{
    setObjectName(QStringLiteral("frmDef"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Définitions"));
    ui::setBackColour(this, colours::Grey);
    buildControls();

    // Load step: size, bind the tables, half pages, centre, column widths, first trim.
    setFixedSize(tw(FormWidth), tw(FormHeight));
    bind();
    place(Label10, 0, 0, HalfPageWidth, PageHeight);
    place(Label11, HalfPageWidth, 0, HalfPageWidth, PageHeight);
    ui::centre(this);
    for (DefinitionsGrid *grid : {DBGrid1, DBGrid2}) {
        grid->setColumnWidth(0, tw(250));
        grid->setColumnWidth(1, tw(8700));
    }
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
        font.setPixelSize(QFontInfo(font).pixelSize());
        (*half)->setFont(font);
    }
    setHalfPages(false);

    const QFont heading = ui::designFont(QStringLiteral("MS Sans Serif"), 9.75, true, false, true);
    Label5 = makeLabel(this, QStringLiteral("Label5"), QStringLiteral("Définitions horizontales:"));
    Label5->setFont(heading);
    ui::setTextColour(Label5, colours::Black);
    place(Label5, 360, 0, 2895, 255);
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

    // Field readers of the current records, never shown.
    Label1 = makeLabel(this, QStringLiteral("Label1"));
    Label2 = makeLabel(this, QStringLiteral("Label2"));
    Label3 = makeLabel(this, QStringLiteral("Label3"));
    Label4 = makeLabel(this, QStringLiteral("Label4"));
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
    m_model1 = new DefinitionsModel(std::make_unique<DataControl>(schema::DefH), schema::DefHField, this);
    m_model2 = new DefinitionsModel(std::make_unique<DataControl>(schema::DefV), schema::DefVField, this);
    Data1 = &m_model1->table();
    Data2 = &m_model2->table();

    // The size of the grid this window belongs to, read once from its own file.
    m_size = definitions::storedGridSize(m_gridFile);
    if (!m_size)
        m_size = gridfile::parseSize(QString::number(static_cast<int>(globals().RowCount)),
                                     QString::number(static_cast<int>(globals().ColumnCount)));

    Status opened = m_model1->open(m_gridFile);
    if (const Status second = m_model2->open(m_gridFile); opened && !second)
        opened = second;
    if (!opened)
        ui::dialogs().message(this, ui::fileFailureText(QStringLiteral("Les définitions ne peuvent pas être ouvertes dans"), m_gridFile, opened),
                              ui::Erreur, ui::Buttons::Ok);

    for (auto [grid, model] : {std::pair{DBGrid1, m_model1}, std::pair{DBGrid2, m_model2}}) {
        grid->setModel(model);
        connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this, model = model](const QModelIndex &current) { rowChanged(model, current.row()); });
        connect(model, &DefinitionsModel::writeFailed, this, &frmDef::note);
        connect(model, &DefinitionsModel::currentRecordChanged, this, &frmDef::showCurrentRecords);
        followCursor(grid, model);
    }
    showCurrentRecords();
}

frmDef *frmDef::showFor(const QString &gridFile)
{
    if (frmDef *open = ui::loaded<frmDef>(); open && !sameFile(open->gridFile(), gridFile)) {
        // A window keeping definitions its file refused stays, and has said why.
        if (!open->close())
            return ui::show<frmDef>();
        ui::formSlot<frmDef>() = nullptr;
    }
    if (!ui::loaded<frmDef>())
        ui::formSlot<frmDef>() = new frmDef(gridFile);
    return ui::show<frmDef>();
}

void frmDef::followCursor(DefinitionsGrid *grid, DefinitionsModel *model)
{
    if (model->rowCount() == 0)
        return;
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
    if (row < 0 || m_unloaded)
        return;
    beginAction();
    note(model->setCurrentRow(row));
    endAction();
}

void frmDef::writeBackPending()
{
    beginAction();
    DBGrid1->commitOpenEdit();
    DBGrid2->commitOpenEdit();
    note(m_model1->writeBack());
    note(m_model2->writeBack());
    endAction();
}

void frmDef::trimBoth()
{
    if (!m_size)
        return; // no known size: trimming could only lose definitions
    note(m_model1->trim(m_size->rows));
    note(m_model2->trim(m_size->columns));
}

void frmDef::firstTrim()
{
    beginAction();
    DBGrid1->commitOpenEdit();
    DBGrid2->commitOpenEdit();
    if (m_size) {
        note(m_model1->trim(m_size->rows));
        note(m_model1->moveFirst());
        note(m_model2->trim(m_size->columns));
        note(m_model2->moveFirst());
    }
    followCursor(DBGrid1, m_model1);
    followCursor(DBGrid2, m_model2);
    Timer2->setInterval(0);
    endAction();
}

void frmDef::closeClicked()
{
    // Its trim and the unload's are one action: one failure, one message.
    beginAction();
    DBGrid1->commitOpenEdit();
    DBGrid2->commitOpenEdit();
    trimBoth();
    close();
    endAction();
}

void frmDef::closeEvent(QCloseEvent *event)
{
    if (m_unloaded) {
        event->accept();
        return;
    }
    // Unload: what is being typed is kept, both tables are trimmed, then let go.
    beginAction();
    DBGrid1->commitOpenEdit();
    DBGrid2->commitOpenEdit();
    note(m_model1->writeBack());
    note(m_model2->writeBack());
    trimBoth();
    if (!m_unwrittenTold && keepsUnwrittenDefinitions()) {
        // Told once, and the window stays; closing it again lets them go.
        m_unwrittenTold = true;
        const Status why = m_failure.value_or(Status::failure(ErrorCode::SqlFailure, fileproblems::reasonText(FileProblem::Other)));
        m_failure.reset();
        endAction();
        ui::dialogs().message(this, unwrittenText(why), ui::Erreur, ui::Buttons::Ok);
        // The trims walked the cursors to the end: the window goes on from the first rows.
        for (auto [grid, model] : {std::pair{DBGrid1, m_model1}, std::pair{DBGrid2, m_model2}}) {
            model->moveFirst();
            followCursor(grid, model);
        }
        event->ignore();
        return;
    }
    Timer1->setInterval(0);
    Timer2->setInterval(0);
    note(m_model1->unload());
    note(m_model2->unload());
    m_unloaded = true;
    endAction();
    event->accept();
}

bool frmDef::keepsUnwrittenDefinitions() const
{
    return !m_model1->unwrittenLabels().isEmpty() || !m_model2->unwrittenLabels().isEmpty();
}

QString frmDef::unwrittenText(const Status &why) const
{
    QStringList rows;
    if (const QStringList labels = m_model1->unwrittenLabels(); !labels.isEmpty())
        rows << QStringLiteral("horizontales %1").arg(labels.join(QStringLiteral(", ")));
    if (const QStringList labels = m_model2->unwrittenLabels(); !labels.isEmpty())
        rows << QStringLiteral("verticales %1").arg(labels.join(QStringLiteral(", ")));
    return ui::fileFailureText(QStringLiteral("Des définitions (%1) n'ont pas pu être enregistrées dans").arg(rows.join(QStringLiteral(" ; "))),
                               m_gridFile, why)
        + QStringLiteral("\nElles restent affichées et seront enregistrées dès que le fichier pourra l'être. "
                         "Fermez de nouveau la fenêtre pour les abandonner.");
}

void frmDef::setHalfPages(bool paper)
{
    for (QLabel *half : {Label10, Label11})
        ui::setColours(half, paper ? colours::White : colours::Grey, colours::Black);
}

void frmDef::setScreenControlsVisible(bool visible)
{
    for (QWidget *control : std::initializer_list<QWidget *>{cmdImprimer, cmdFermer, DBGrid1, DBGrid2, Label5, Label6})
        control->setVisible(visible);
}

void frmDef::printClicked()
{
    // A definition being typed belongs on the page.
    writeBackPending();

    // The page is the window itself with only its two half pages showing.
    Label10->setText(definitions::printedBlock(*Data1, definitions::HorizontalHeading, schema::DefHField, lineBreak()));
    Label11->setText(definitions::printedBlock(*Data2, definitions::VerticalHeading, schema::DefVField, lineBreak()));
    m_model1->cursorMovedElsewhere();
    m_model2->cursorMovedElsewhere();
    setHalfPages(true);
    setScreenControlsVisible(false);
    setFixedSize(tw(FormWidth), tw(PageHeight));

    if (printPage())
        Timer1->setInterval(RestoreDelayMs);
    else
        restoreScreenView();
}

bool frmDef::printPage()
{
    QPrinter printer(QPrinter::HighResolution);
    if (!ui::dialogs().choosePrinter(this, printer))
        return false;
    ui::keepInsidePrintableArea(printer);
    QPainter painter;
    if (!painter.begin(&printer)) {
        ui::dialogs().message(this, QStringLiteral("L'impression des définitions n'a pas pu commencer."), ui::Erreur, ui::Buttons::Ok);
        return false;
    }
    // Each half page's block in its half of the printable page, from top to bottom, in
    // the half page's letters at the page's scale, smaller only if the block needs it.
    // The text goes to the printer as text.
    const QRectF page(QPointF(), QSizeF(printer.width(), printer.height()));
    const double scale = page.width() / tw(FormWidth);
    for (QLabel *half : {Label10, Label11}) {
        painter.setPen(half->palette().color(QPalette::WindowText));
        QFont font = half->font();
        font.setPixelSize(std::max(1, int(std::lround(QFontInfo(half->font()).pixelSize() * scale))));
        const QRectF box(half == Label10 ? 0 : page.width() / 2, 0, page.width() / 2, page.height());
        definitions::paintBlock(painter, box, half->text().split(lineBreak()), font);
    }
    painter.end();
    return true;
}

void frmDef::restoreScreenView()
{
    Label10->setText(QString());
    Label11->setText(QString());
    beginAction();
    note(m_model1->moveFirst());
    note(m_model2->moveFirst());
    endAction();
    followCursor(DBGrid1, m_model1);
    followCursor(DBGrid2, m_model2);
    setFixedSize(tw(FormWidth), tw(FormHeight));
    setScreenControlsVisible(true);
    setHalfPages(false);
    ui::centre(this);
    Timer1->setInterval(0);
}

void frmDef::beginAction()
{
    ++m_actionDepth;
}

void frmDef::note(const Status &status)
{
    if (status)
        return;
    if (!m_failure)
        m_failure = status;
    if (m_actionDepth == 0)
        endAction();
}

void frmDef::endAction()
{
    m_actionDepth = std::max(0, m_actionDepth - 1);
    if (m_actionDepth > 0 || !m_failure)
        return;
    const Status failure = *m_failure;
    m_failure.reset();
    // The same cause is told once per window: the first trim, "Fermer" and the unload
    // meeting one read-only file make one message, not three.
    if (m_told.contains(failure.problem))
        return;
    m_told.insert(failure.problem);
    ui::dialogs().message(this, ui::fileFailureText(QStringLiteral("Les définitions n'ont pas pu être enregistrées dans"), m_gridFile, failure),
                          ui::Erreur, ui::Buttons::Ok);
}

} // namespace vorane
