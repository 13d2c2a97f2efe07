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

#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QGuiApplication>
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
    // Which grid's definitions these are: the window follows the grid window from grid to
    // grid, and its caption stays "Définitions". The free strip left of the buttons says it.
    gridName = makeLabel(this, QStringLiteral("gridName"));
    gridName->setTextFormat(Qt::PlainText);
    gridName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    place(gridName, 120, 5340, 6720, 375);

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
    for (auto [grid, model] : {std::pair{DBGrid1, m_model1}, std::pair{DBGrid2, m_model2}}) {
        grid->setModel(model);
        connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this, model = model](const QModelIndex &current) { rowChanged(model, current.row()); });
        connect(model, &DefinitionsModel::writeFailed, this, &frmDef::note);
        connect(model, &DefinitionsModel::currentRecordChanged, this, &frmDef::showCurrentRecords);
    }
    openTables();
}

void frmDef::openTables()
{
    showGridName();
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
    followCursor(DBGrid1, m_model1);
    followCursor(DBGrid2, m_model2);
    showCurrentRecords();
}

void frmDef::showGridName()
{
    gridName->setText(QStringLiteral("Grille : %1").arg(QFileInfo(m_gridFile).fileName()));
    gridName->setToolTip(QDir::toNativeSeparators(m_gridFile));
}

frmDef *frmDef::showFor(const QString &gridFile)
{
    if (frmDef *open = ui::loaded<frmDef>(); open && !sameFile(open->gridFile(), gridFile)) {
        // A window keeping definitions its file refused stays, and has said why.
        if (!ui::unload<frmDef>())
            return ui::show<frmDef>();
    }
    return ui::show<frmDef>(gridFile);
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
    writeTypedBack();
    endAction();
}

void frmDef::writeTypedBack()
{
    DBGrid1->commitOpenEdit();
    DBGrid2->commitOpenEdit();
    note(m_model1->writeBack());
    note(m_model2->writeBack());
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
    trimKeepingSurplusText();
    note(m_model1->moveFirst());
    note(m_model2->moveFirst());
    followCursor(DBGrid1, m_model1);
    followCursor(DBGrid2, m_model2);
    Timer2->setInterval(0);
    endAction();
}

void frmDef::trimKeepingSurplusText()
{
    if (!m_size)
        return;
    // Records beyond the grid's size that hold a definition are kept for now, and said.
    const bool keepRows = !m_model1->filledBeyond(m_size->rows).isEmpty();
    const bool keepColumns = !m_model2->filledBeyond(m_size->columns).isEmpty();
    tellSurplus(false);
    if (!keepRows)
        note(m_model1->trim(m_size->rows));
    if (!keepColumns)
        note(m_model2->trim(m_size->columns));
}

void frmDef::gridClosed()
{
    if (m_unloaded)
        return;
    beginAction();
    writeTypedBack();
    trimKeepingSurplusText();
    for (auto [grid, model] : {std::pair{DBGrid1, m_model1}, std::pair{DBGrid2, m_model2}}) {
        note(model->moveFirst());
        followCursor(grid, model);
    }
    endAction();
}

void frmDef::followGrid(const QString &gridFile)
{
    if (m_unloaded)
        return;
    // What is pending goes into the grid the window held; what that grid still refuses is
    // neither lost nor written anywhere else: it goes to the clipboard, and the user is told.
    beginAction();
    writeTypedBack();
    if (m_failure && m_failure->code == ErrorCode::RecordChangedElsewhere)
        m_failure.reset(); // asked just below, as the window leaves that grid
    endAction();
    askAboutChangedElsewhere(Leaving::Rebinding);
    if (keepsUnwrittenDefinitions()) {
        QGuiApplication::clipboard()->setText(unwrittenForClipboard());
        ui::dialogs().message(this,
                              QStringLiteral("Des définitions (%1) n'ont pas pu être enregistrées dans « %2 ».\n"
                                             "Leur texte a été copié dans le presse-papiers. "
                                             "La fenêtre « Définitions » montre maintenant celles de « %3 ».")
                                  .arg(rowsText(m_model1->unwrittenLabels(), m_model2->unwrittenLabels()),
                                       QDir::toNativeSeparators(m_gridFile), QDir::toNativeSeparators(gridFile)),
                              ui::Attention, ui::Buttons::Ok);
    }
    if (Timer1->armed())
        restoreScreenView();
    m_model1->unload();
    m_model2->unload();
    // A new grid: what was told about the old one is not the new one's.
    m_told.clear();
    m_unwrittenTold = false;
    m_surplusTold.clear();
    m_changedAside.clear();
    m_gridFile = gridFile;
    openTables();
    m_writesSeen = m_model1->writesDone() + m_model2->writesDone();
    Timer2->setInterval(200);
}

void frmDef::closeClicked()
{
    // Its trim and the unload's are one action: one failure, one message.
    beginAction();
    DBGrid1->commitOpenEdit();
    DBGrid2->commitOpenEdit();
    if (!tellSurplus(true)) {
        trimBoth();
        close();
    }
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
    writeTypedBack();
    if (tellSurplus(true)) {
        // Text that the trim would delete: said first, and the window stays.
        endAction();
        event->ignore();
        return;
    }
    trimBoth();
    if (keepsUnwrittenDefinitions()) {
        const Status why = m_failure.value_or(Status::failure(ErrorCode::SqlFailure, fileproblems::reasonText(FileProblem::Other)));
        m_failure.reset();
        endAction();
        if (!mayLetGoOfUnwritten(Leaving::Closing, why)) {
            // The trims walked the cursors to the end: the window goes on from the first rows.
            for (auto [grid, model] : {std::pair{DBGrid1, m_model1}, std::pair{DBGrid2, m_model2}}) {
                model->moveFirst();
                followCursor(grid, model);
            }
            event->ignore();
            return;
        }
        beginAction();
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

QString frmDef::rowsText(const QStringList &horizontal, const QStringList &vertical)
{
    QStringList rows;
    if (!horizontal.isEmpty())
        rows << QStringLiteral("horizontales %1").arg(horizontal.join(QStringLiteral(", ")));
    if (!vertical.isEmpty())
        rows << QStringLiteral("verticales %1").arg(vertical.join(QStringLiteral(", ")));
    return rows.join(QStringLiteral(" ; "));
}

QString frmDef::unwrittenText(const Status &why, Leaving leaving) const
{
    return ui::fileFailureText(QStringLiteral("Des définitions (%1) n'ont pas pu être enregistrées dans")
                                   .arg(rowsText(m_model1->unwrittenLabels(), m_model2->unwrittenLabels())),
                               m_gridFile, why)
        + QStringLiteral("\nElles restent affichées et seront enregistrées dès que le fichier pourra l'être. ")
        + (leaving == Leaving::Quitting ? QStringLiteral("Quittez de nouveau le programme pour les abandonner.")
                                        : QStringLiteral("Fermez de nouveau la fenêtre pour les abandonner."));
}

bool frmDef::mayLetGoOfUnwritten(Leaving leaving, const Status &why)
{
    if (leaving != Leaving::Staying && !askAboutChangedElsewhere(leaving))
        return false;
    if (!keepsUnwrittenDefinitions())
        return true;
    const QString rows = rowsText(m_model1->unwrittenLabels(), m_model2->unwrittenLabels());
    const QString file = QDir::toNativeSeparators(m_gridFile);
    // What Non and Annuler do: while the window stays, both keep the texts shown.
    const QString choices = leaving == Leaving::Staying
        ? QStringLiteral("Non ou Annuler : elles restent affichées sans être enregistrées.")
        : leaving == Leaving::Closing ? QStringLiteral("Non : fermer la fenêtre en les abandonnant. Annuler : garder la fenêtre ouverte.")
                                      : QStringLiteral("Non : quitter en les abandonnant. Annuler : garder la fenêtre ouverte.");
    switch (fileNow()) {
    case FileProblem::Replaced: {
        // The file the window opened lives on unseen: what it refused can only go to the
        // file that now bears its name, if the user wants it there.
        const ui::Answer answer = ui::dialogs().message(
            this,
            QStringLiteral("« %1 » a été remplacé par un autre fichier depuis l'ouverture de la fenêtre : des définitions (%2) "
                           "ne peuvent plus être enregistrées dans le fichier d'origine.\n"
                           "Les écrire maintenant dans le fichier qui porte ce nom ?\n"
                           "Oui : les y écrire. %3")
                .arg(file, rows, choices),
            ui::Attention, ui::Buttons::YesNoCancel);
        if (answer == ui::Answer::Yes) {
            if (leaving == Leaving::Staying) {
                // Asked while the grid changes row: the tables are bound anew once it has.
                QMetaObject::invokeMethod(this, [this] { if (!m_unloaded) writeIntoFileNow(); }, Qt::QueuedConnection);
                return false;
            }
            writeIntoFileNow();
            return !keepsUnwrittenDefinitions();
        }
        return answer == ui::Answer::No && leaving != Leaving::Staying;
    }
    case FileProblem::Gone: {
        // Nothing to write into: the texts can still be taken away.
        const ui::Answer answer = ui::dialogs().message(
            this,
            QStringLiteral("« %1 » a été supprimé ou déplacé depuis l'ouverture de la fenêtre : des définitions (%2) "
                           "ne peuvent pas y être enregistrées.\n"
                           "Copier leur texte dans le presse-papiers ?\n"
                           "Oui : les copier. %3")
                .arg(file, rows, choices),
            ui::Attention, ui::Buttons::YesNoCancel);
        if (answer == ui::Answer::Yes) {
            QGuiApplication::clipboard()->setText(unwrittenForClipboard());
            return leaving != Leaving::Staying;
        }
        return answer == ui::Answer::No && leaving != Leaving::Staying;
    }
    default:
        break;
    }
    if (leaving == Leaving::Staying)
        return false;
    if (m_unwrittenTold)
        return true;
    // Told once, and the window stays; closing it again lets them go.
    m_unwrittenTold = true;
    ui::dialogs().message(this, unwrittenText(why, leaving), ui::Erreur, ui::Buttons::Ok);
    return false;
}

bool frmDef::askAboutChangedElsewhere(Leaving leaving)
{
    const QString rows = rowsText(m_model1->changedElsewhereLabels(), m_model2->changedElsewhereLabels());
    if (rows.isEmpty())
        return true;
    // Kept aside by the user while the window stays: asked again when it is left.
    if (leaving == Leaving::Staying && rows == m_changedAside)
        return false;
    const QString aside = leaving == Leaving::Staying
        ? QStringLiteral("Annuler : ne rien enregistrer pour l'instant ; elles restent affichées et la question reviendra "
                         "à la fermeture de la fenêtre.")
        : leaving == Leaving::Rebinding ? QStringLiteral("Annuler : garder celles du fichier ; celles de cette fenêtre sont copiées dans le presse-papiers.")
        : leaving == Leaving::Closing   ? QStringLiteral("Annuler : garder la fenêtre ouverte.")
                                        : QStringLiteral("Annuler : ne pas quitter.");
    const ui::Answer answer = ui::dialogs().message(
        this,
        QStringLiteral("Des définitions (%1) de « %2 » ont été modifiées et enregistrées par un autre programme "
                       "depuis que cette fenêtre les a lues.\n"
                       "Les remplacer par celles de cette fenêtre ?\n"
                       "Oui : les remplacer. Non : garder celles du fichier et abandonner celles de cette fenêtre. %3")
            .arg(rows, QDir::toNativeSeparators(m_gridFile), aside),
        ui::Attention, ui::Buttons::YesNoCancel);
    if (answer == ui::Answer::Cancel) {
        m_changedAside = rows;
        return leaving == Leaving::Rebinding;
    }
    m_changedAside.clear();
    beginAction();
    for (auto [grid, model] : {std::pair{DBGrid1, m_model1}, std::pair{DBGrid2, m_model2}}) {
        note(answer == ui::Answer::Yes ? model->overwriteChangedElsewhere() : model->keepFileVersions());
        followCursor(grid, model);
    }
    endAction();
    return true;
}

FileProblem frmDef::fileNow() const
{
    for (DataControl *table : {Data1, Data2})
        if (Connection *connection = table->connection())
            return connection->writeObstacle().problem;
    return FileProblem::None;
}

void frmDef::writeIntoFileNow()
{
    beginAction();
    DBGrid1->commitOpenEdit();
    DBGrid2->commitOpenEdit();
    note(m_model1->reopenAt(m_gridFile));
    note(m_model2->reopenAt(m_gridFile));
    // The file now there may be a grid of another size.
    if (const auto size = definitions::storedGridSize(m_gridFile))
        m_size = size;
    followCursor(DBGrid1, m_model1);
    followCursor(DBGrid2, m_model2);
    endAction();
}

QString frmDef::unwrittenForClipboard() const
{
    QStringList lines;
    for (auto [heading, model] : {std::pair{definitions::HorizontalHeading, m_model1}, std::pair{definitions::VerticalHeading, m_model2}}) {
        const auto rows = model->unwrittenRows();
        if (rows.isEmpty())
            continue;
        lines << heading.trimmed();
        for (const auto &row : rows)
            lines << row.label + QStringLiteral(" - ") + row.definition;
    }
    return lines.join(QLatin1Char('\n'));
}

bool frmDef::tellSurplus(bool closing)
{
    if (!m_size)
        return false;
    const QString rows = rowsText(m_model1->filledBeyond(m_size->rows), m_model2->filledBeyond(m_size->columns));
    if (rows.isEmpty() || rows == m_surplusTold)
        return false;
    m_surplusTold = rows;
    const QString size = QStringLiteral("%1 lignes, %2 colonnes").arg(m_size->rows).arg(m_size->columns);
    const QString what = QStringLiteral("Des définitions se trouvent au-delà de la taille de la grille (%1) : %2.\n").arg(size, rows);
    ui::dialogs().message(this,
                          what
                              + (closing ? QStringLiteral("La fermeture de la fenêtre les supprime. Copiez leur texte ailleurs pour le garder, "
                                                          "puis fermez de nouveau la fenêtre.")
                                         : QStringLiteral("Elles sont gardées pour l'instant ; la fermeture de la fenêtre les supprimera. "
                                                          "Copiez leur texte ailleurs pour le garder.")),
                          ui::Attention, ui::Buttons::Ok);
    return true;
}

bool frmDef::beforeProgramEnds()
{
    if (m_unloaded)
        return true;
    beginAction();
    writeTypedBack();
    if (!keepsUnwrittenDefinitions()) {
        endAction();
        return true;
    }
    const Status why = m_failure.value_or(Status::failure(ErrorCode::SqlFailure, fileproblems::reasonText(FileProblem::Other)));
    m_failure.reset();
    endAction();
    show();
    raise();
    activateWindow();
    return mayLetGoOfUnwritten(Leaving::Quitting, why);
}

bool frmDef::holds(const QString &gridFile) const
{
    return sameFile(m_gridFile, gridFile);
}

std::pair<QList<definitions::LabelledDefinition>, QList<definitions::LabelledDefinition>> frmDef::shownRows()
{
    DBGrid1->commitOpenEdit();
    DBGrid2->commitOpenEdit();
    return {m_model1->shownRows(), m_model2->shownRows()};
}

std::pair<QString, QString> frmDef::shownBlocks(const QString &lineBreak)
{
    const auto [horizontal, vertical] = shownRows();
    return {definitions::printedBlock(horizontal, definitions::HorizontalHeading, lineBreak),
            definitions::printedBlock(vertical, definitions::VerticalHeading, lineBreak)};
}

void frmDef::changeEvent(QEvent *event)
{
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

void frmDef::setHalfPages(bool paper)
{
    for (QLabel *half : {Label10, Label11})
        ui::setColours(half, paper ? colours::White : colours::Grey, colours::Black);
}

void frmDef::setScreenControlsVisible(bool visible)
{
    for (QWidget *control : std::initializer_list<QWidget *>{cmdImprimer, cmdFermer, DBGrid1, DBGrid2, Label5, Label6, gridName})
        control->setVisible(visible);
}

void frmDef::printClicked()
{
    // A definition being typed belongs on the page.
    writeBackPending();

    // The page is the window itself with only its two half pages showing, with the texts
    // the grids show (those the file refused so far included).
    GridDocument page;
    auto [horizontal, vertical] = shownRows();
    // Each block stops at its first empty definition: the ones written after it are named
    // before anything is printed, so that none goes missing unnoticed.
    if (const QString notice = definitions::leftOutNotice(horizontal, vertical); !notice.isEmpty())
        ui::dialogs().message(this, notice, ui::Information, ui::Buttons::Ok);
    page.setDefinitions(definitions::Direction::Horizontal, std::move(horizontal));
    page.setDefinitions(definitions::Direction::Vertical, std::move(vertical));
    Label10->setText(page.printedBlock(definitions::Direction::Horizontal, lineBreak()));
    Label11->setText(page.printedBlock(definitions::Direction::Vertical, lineBreak()));
    setHalfPages(true);
    setScreenControlsVisible(false);
    setFixedSize(tw(FormWidth), tw(PageHeight));

    if (printPage(page))
        Timer1->setInterval(RestoreDelayMs);
    else
        restoreScreenView();
}

bool frmDef::printPage(const GridDocument &page)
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
    const QRectF paper(QPointF(), QSizeF(printer.width(), printer.height()));
    const double scale = paper.width() / tw(FormWidth);
    for (QLabel *half : {Label10, Label11}) {
        painter.setPen(half->palette().color(QPalette::WindowText));
        QFont font = half->font();
        font.setPixelSize(std::max(1, int(std::lround(QFontInfo(half->font()).pixelSize() * scale))));
        const QRectF box(half == Label10 ? 0 : paper.width() / 2, 0, paper.width() / 2, paper.height());
        const auto direction = half == Label10 ? definitions::Direction::Horizontal : definitions::Direction::Vertical;
        definitions::paintBlock(painter, box, page.printedLines(direction), font);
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
    if (m_actionDepth > 0)
        return;
    const int writes = m_model1->writesDone() + m_model2->writesDone();
    const bool wrote = writes != m_writesSeen;
    m_writesSeen = writes;
    if (!m_failure) {
        // A change that reached the file closes the failures told so far: the next one is new.
        if (wrote)
            m_told.clear();
        if (!keepsUnwrittenDefinitions())
            m_unwrittenTold = false;
        return;
    }
    const Status failure = *m_failure;
    m_failure.reset();
    if (failure.code == ErrorCode::RecordChangedElsewhere) {
        askAboutChangedElsewhere(Leaving::Staying);
        return;
    }
    // A cause is told once until the file takes a change again: the first trim, "Fermer"
    // and the unload meeting one read-only file make one message, and so do ten changes of
    // row while another program holds the file.
    if (m_told.contains(failure.problem))
        return;
    m_told.insert(failure.problem);
    if (failure.problem == FileProblem::Replaced && keepsUnwrittenDefinitions()) {
        mayLetGoOfUnwritten(Leaving::Staying, failure);
        return;
    }
    QString text = ui::fileFailureText(QStringLiteral("Les définitions n'ont pas pu être enregistrées dans"), m_gridFile, failure);
    if (keepsUnwrittenDefinitions())
        text += failure.problem == FileProblem::Gone
            ? QStringLiteral("\nLe texte tapé reste affiché ; à la fermeture de la fenêtre, il pourra être copié dans le presse-papiers.")
            : QStringLiteral("\nLe texte tapé reste affiché et sera enregistré dès que le fichier pourra l'être "
                             "(à chaque changement de ligne, au retour dans la fenêtre et à sa fermeture).");
    ui::dialogs().message(this, text, ui::Erreur, ui::Buttons::Ok);
}

} // namespace vorane
