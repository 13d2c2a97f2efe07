// What the Définitions window tells and asks when its file refuses definitions: once per action, and what becomes of them.
#include "windows/definitions/FrmDef.h"

#include "core/definitions/DefinitionsModel.h"
#include "core/storage/Connection.h"
#include "ui/Messages.h"
#include "ui/Seams.h"
#include "windows/definitions/DefinitionsGrid.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>

#include <algorithm>

namespace vorane {

namespace {

// What is asked about refused definitions when the window's file was replaced or deleted
// under it: %1 the file, %2 the rows, %3 what Non and Annuler do.
QString lostFileQuestion(FileProblem lost)
{
    // Replaced: the file the window opened lives on unseen, and what it refused can only go
    // to the file that now bears its name, if the user wants it there. Gone: nothing to
    // write into, but the texts can still be taken away.
    return lost == FileProblem::Replaced
        ? QStringLiteral("« %1 » a été remplacé par un autre fichier depuis l'ouverture de la fenêtre : des définitions (%2) "
                         "ne peuvent plus être enregistrées dans le fichier d'origine.\n"
                         "Les écrire maintenant dans le fichier qui porte ce nom ?\n"
                         "Oui : les y écrire. %3")
        : QStringLiteral("« %1 » a été supprimé ou déplacé depuis l'ouverture de la fenêtre : des définitions (%2) "
                         "ne peuvent pas y être enregistrées.\n"
                         "Copier leur texte dans le presse-papiers ?\n"
                         "Oui : les copier. %3");
}

} // namespace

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

bool frmDef::keepsUnwrittenDefinitions() const
{
    return !m_model1->unwrittenLabels().isEmpty() || !m_model2->unwrittenLabels().isEmpty();
}

QString frmDef::unwrittenText(const Status &why, Leaving leaving) const
{
    return ui::fileFailureText(QStringLiteral("Des définitions (%1) n'ont pas pu être enregistrées dans").arg(unwrittenRowsText()),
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
    if (const FileProblem lost = fileNow(); lost == FileProblem::Replaced || lost == FileProblem::Gone)
        return askAboutLostFile(lost, leaving);
    if (leaving == Leaving::Staying)
        return false;
    if (m_unwrittenTold)
        return true;
    // Told once, and the window stays; closing it again lets them go.
    m_unwrittenTold = true;
    ui::dialogs().message(this, unwrittenText(why, leaving), ui::Erreur, ui::Buttons::Ok);
    return false;
}

bool frmDef::askAboutLostFile(FileProblem lost, Leaving leaving)
{
    // What Non and Annuler do: while the window stays, both keep the texts shown.
    const QString choices = leaving == Leaving::Staying
        ? QStringLiteral("Non ou Annuler : elles restent affichées sans être enregistrées.")
        : leaving == Leaving::Closing ? QStringLiteral("Non : fermer la fenêtre en les abandonnant. Annuler : garder la fenêtre ouverte.")
                                      : QStringLiteral("Non : quitter en les abandonnant. Annuler : garder la fenêtre ouverte.");
    const ui::Answer answer = ui::dialogs().message(
        this, lostFileQuestion(lost).arg(QDir::toNativeSeparators(m_gridFile), unwrittenRowsText(), choices),
        ui::Attention, ui::Buttons::YesNoCancel);
    if (answer != ui::Answer::Yes)
        return answer == ui::Answer::No && leaving != Leaving::Staying;
    if (lost == FileProblem::Gone) {
        copyUnwrittenToClipboard();
        return leaving != Leaving::Staying;
    }
    if (leaving == Leaving::Staying) {
        // Asked while the grid changes row: the tables are bound anew once it has.
        QMetaObject::invokeMethod(this, [this] { if (!m_unloaded) writeIntoFileNow(); }, Qt::QueuedConnection);
        return false;
    }
    writeIntoFileNow();
    return !keepsUnwrittenDefinitions();
}

bool frmDef::askAboutChangedElsewhere(Leaving leaving)
{
    const QString rows = definitions::rowsText(m_model1->changedElsewhereLabels(), m_model2->changedElsewhereLabels());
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

QString frmDef::unwrittenRowsText() const
{
    return definitions::rowsText(m_model1->unwrittenLabels(), m_model2->unwrittenLabels());
}

void frmDef::copyUnwrittenToClipboard() const
{
    QGuiApplication::clipboard()->setText(definitions::clipboardText(m_model1->unwrittenRows(), m_model2->unwrittenRows()));
}

} // namespace vorane
