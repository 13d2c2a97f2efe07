// The Définitions window's grid file: binding and following the grid window, trimming, and letting go at closing.
#include "windows/definitions/FrmDef.h"

#include "core/definitions/DefinitionsModel.h"
#include "core/startup/Globals.h"
#include "ui/Forms.h"
#include "ui/Messages.h"
#include "ui/Seams.h"
#include "windows/definitions/DefinitionsGrid.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>

namespace vorane {

namespace {

bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo first(a), second(b);
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return first.absoluteFilePath() == second.absoluteFilePath();
}

} // namespace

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

bool frmDef::holds(const QString &gridFile) const
{
    return sameFile(m_gridFile, gridFile);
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

bool frmDef::tellSurplus(bool closing)
{
    if (!m_size)
        return false;
    const QString rows = definitions::rowsText(m_model1->filledBeyond(m_size->rows), m_model2->filledBeyond(m_size->columns));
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
        copyUnwrittenToClipboard();
        ui::dialogs().message(this,
                              QStringLiteral("Des définitions (%1) n'ont pas pu être enregistrées dans « %2 ».\n"
                                             "Leur texte a été copié dans le presse-papiers. "
                                             "La fenêtre « Définitions » montre maintenant celles de « %3 ».")
                                  .arg(unwrittenRowsText(),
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

} // namespace vorane
