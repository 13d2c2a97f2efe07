// « Mes mots »: a field to add a word, the two lists, and the import of a word list with its progress.
#include "windows/words/FrmMesMots.h"

#include "core/storage/Schema.h"
#include "core/words/OwnWords.h"
#include "core/words/OwnWordsStore.h"
#include "ui/Look.h"
#include "ui/Messages.h"
#include "ui/Seams.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStringListModel>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace vorane {

using ui::place;

namespace {

// Two choices for the file dialog, separated by ";;": word-list files ending in .txt or .lst, or
// any file at all.
const QString ListFilter = QStringLiteral("Listes de mots (*.txt *.lst);;Tous les fichiers (*)");

// Sets the object name and hands back the same pointer, so creating, naming and keeping a widget
// fit in one expression; the template keeps the exact type, so a QLabel* comes back as a QLabel*,
// not as a QWidget*.
template <class W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Shows an error box only for a failed Status, with its message; a successful status shows
// nothing, so callers can pass every result through here.
void tell(QWidget *window, const Status &status)
{
    if (!status)
        ui::dialogs().message(window, status.message, ui::Erreur, ui::Buttons::Ok);
}

} // namespace

frmMesMots::frmMesMots()
{
    setObjectName(QStringLiteral("frmMesMots"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Mes mots"));
    // The design size is in twips, turned into pixels by ui::tw; the window cannot be resized.
    setFixedSize(ui::tw(5520), ui::tw(5340));
    setFont(ui::designFont(QStringLiteral("MS Sans Serif"), 8.25));
    ui::setWindowBackColour(this, colours::Grey);

    lblMot = named(new QLabel(QStringLiteral("Mot à ajouter :"), this), "lblMot");
    place(lblMot, 120, 120, 3000, 255);
    txtMot = named(new QLineEdit(this), "txtMot");
    txtMot->setMaxLength(40);
    place(txtMot, 120, 390, 3060, 330);
    cmdAjouter = named(new QPushButton(QStringLiteral("Ajouter"), this), "cmdAjouter");
    place(cmdAjouter, 3300, 375, 2100, 360);

    lblAjoutes = named(new QLabel(QStringLiteral("Mots ajoutés :"), this), "lblAjoutes");
    place(lblAjoutes, 120, 900, 2520, 255);
    lstAjoutes = named(new QListView(this), "lstAjoutes");
    place(lstAjoutes, 120, 1170, 2580, 3000);
    cmdRetirer = named(new QPushButton(QStringLiteral("Retirer de mes mots"), this), "cmdRetirer");
    place(cmdRetirer, 120, 4230, 2580, 375);

    lblRetires = named(new QLabel(QStringLiteral("Mots à ne plus proposer :"), this), "lblRetires");
    place(lblRetires, 2820, 900, 2580, 255);
    lstRetires = named(new QListView(this), "lstRetires");
    place(lstRetires, 2820, 1170, 2580, 3000);
    cmdProposer = named(new QPushButton(QStringLiteral("Proposer de nouveau"), this), "cmdProposer");
    place(cmdProposer, 2820, 4230, 2580, 375);

    cmdImporter = named(new QPushButton(QStringLiteral("Importer une liste…"), this), "cmdImporter");
    place(cmdImporter, 120, 4800, 2580, 375);
    cmdFermer = named(new QPushButton(QStringLiteral("Fermer"), this), "cmdFermer");
    place(cmdFermer, 2820, 4800, 2580, 375);

    // A list model shows a long list at once (a list widget makes an item of every word).
    for (QListView *list : {lstAjoutes, lstRetires}) {
        // The model is parented to its list and dies with it; showLists later casts list->model()
        // back to QStringListModel, which holds only because of this line.
        list->setModel(new QStringListModel(list));
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        // Every row is one word high: the view need not measure each of a long list.
        list->setUniformItemSizes(true);
        ui::setTextColour(list, colours::Blue);
        // Connected after setModel, because setting a model gives the view a new selection model
        // and a connection to the old one would never fire.
        connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this, &frmMesMots::updateButtons);
    }
    connect(cmdAjouter, &QPushButton::clicked, this, &frmMesMots::addTyped);
    connect(txtMot, &QLineEdit::returnPressed, this, &frmMesMots::addTyped);
    // Each keystroke re-decides whether "Ajouter" is enabled, so blank or whitespace-only text
    // never leaves it clickable.
    connect(txtMot, &QLineEdit::textChanged, this, &frmMesMots::updateButtons);
    connect(cmdRetirer, &QPushButton::clicked, this, &frmMesMots::unaddChosen);
    connect(cmdProposer, &QPushButton::clicked, this, &frmMesMots::restoreChosen);
    connect(cmdImporter, &QPushButton::clicked, this, &frmMesMots::importList);
    connect(cmdFermer, &QPushButton::clicked, this, &QWidget::close);
    // Whoever changes the lists (this window, a word list's menu, the grid), they show here.
    connect(&OwnWordsStore::instance(), &OwnWordsStore::changed, this, &frmMesMots::showLists);

    // The progress dialog and its timers exist before any import can start, hidden until a slow
    // import needs them.
    makeImportProgress();

    ui::fitWindowFonts(this);
    ui::centre(this);
    m_dictionary = new DictionaryAccess(this);
    m_dictionary->open();
    // The lists come from the store at once; only adding and importing wait for the dictionary.
    showLists();
}

frmMesMots::~frmMesMots() = default;

QString frmMesMots::chosen(const QListView *list)
{
    // The text of the current row, read straight from the model.
    return list->currentIndex().isValid() ? list->currentIndex().data().toString() : QString();
}

void frmMesMots::showLists()
{
    // Both lists are read from the shared store; this window keeps no copy of its own.
    const ownwords::Lists &lists = OwnWordsStore::instance().lists();
    // The choice stays on its word, or on the word that took its place.
    auto show = [](QListView *list, const QStringList &words) {
        // Read before setStringList, which resets the model and drops the current row.
        const QString word = chosen(list);
        static_cast<QStringListModel *>(list->model())->setStringList(words);
        // No earlier choice or an empty list: no row is made current, which also avoids the clamp
        // below giving row -1.
        if (word.isEmpty() || words.isEmpty())
            return;
        // The first word not below the old one: the word itself if it is still there, else the one
        // after it, clamped to the last row; with {"ARBRE","CHAT","LOUP"}, a removed "BATEAU"
        // lands on row 1 "CHAT", and a removed "ZEBRE" gives end, min(3, 2) = row 2 "LOUP".
        const auto at = std::lower_bound(words.begin(), words.end(), word);
        list->setCurrentIndex(list->model()->index(static_cast<int>(std::min<qsizetype>(at - words.begin(), words.size() - 1)), 0));
    };
    show(lstAjoutes, lists.added);
    show(lstRetires, lists.removed);
    // The buttons follow the current rows just set.
    updateButtons();
}

void frmMesMots::updateButtons()
{
    cmdAjouter->setEnabled(!txtMot->text().trimmed().isEmpty());
    cmdRetirer->setEnabled(lstAjoutes->currentIndex().isValid());
    cmdProposer->setEnabled(lstRetires->currentIndex().isValid());
}

void frmMesMots::addTyped()
{
    // Surrounding spaces are dropped before the word is checked, and "Ajouter" is already disabled
    // for blank text; the test below also covers Enter in the field.
    const QString typed = txtMot->text().trimmed();
    if (typed.isEmpty())
        return;
    // No value means the text cannot be a word, and nothing is added.
    const std::optional<QString> word = ownwords::fold(typed);
    if (!word) {
        ui::dialogs().message(this,
                              QStringLiteral("« %1 » ne peut pas être un mot : des lettres seulement, de %2 à %3.")
                                  .arg(typed)
                                  .arg(schema::MinWordLength)
                                  .arg(schema::MaxWordLength),
                              ui::Attention, ui::Buttons::Ok);
        return;
    }
    // Whether the dictionary has the word is known once it is there.
    m_dictionary->whenReady([this, word = *word](const std::shared_ptr<const WordSource> &) {
        // This can run after addTyped has returned, which is why the word was captured by value.
        OwnWordsStore &store = OwnWordsStore::instance();
        // A word the store already holds is reported as information, not added a second time.
        if (store.holds(word)) {
            ui::dialogs().message(this, QStringLiteral("« %1 » est déjà proposé.").arg(word), ui::Information, ui::Buttons::Ok);
            return;
        }
        // The field is cleared only on success, so a refused word stays there to be corrected.
        const Status added = store.add(word);
        tell(this, added);
        if (added)
            txtMot->clear();
    });
}

void frmMesMots::unaddChosen()
{
    // No current row gives an empty word and nothing is done; the window itself redraws only
    // through showLists on the store's changed signal.
    if (const QString word = chosen(lstAjoutes); !word.isEmpty())
        tell(this, OwnWordsStore::instance().unadd(word));
}

void frmMesMots::restoreChosen()
{
    // Same pattern as unaddChosen, for the list of words no longer proposed.
    if (const QString word = chosen(lstRetires); !word.isEmpty())
        tell(this, OwnWordsStore::instance().restore(word));
}

void frmMesMots::makeImportProgress()
{
    // One dialog, built once and reused by every import; window-modal, so only this window is
    // blocked while it shows.
    importProgress = named(new QDialog(this), "importProgress");
    importProgress->setWindowTitle(QStringLiteral("Importer une liste"));
    importProgress->setWindowModality(Qt::WindowModal);
    auto *text = new QLabel(QStringLiteral("Importation de la liste…"), importProgress);
    importBar = named(new QProgressBar(importProgress), "importBar");
    importCancel = named(new QPushButton(QStringLiteral("Annuler"), importProgress), "importCancel");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(importCancel);
    auto *layout = new QVBoxLayout(importProgress);
    layout->addWidget(text);
    layout->addWidget(importBar);
    layout->addLayout(buttons);
    connect(importCancel, &QPushButton::clicked, this, [] { OwnWordsStore::instance().stopImport(); });
    // Escape and the window's close button stop it as well.
    connect(importProgress, &QDialog::rejected, this, [] { OwnWordsStore::instance().stopImport(); });

    // The delay decides whether the dialog ever shows; the tick, started only once the delay has
    // run out, keeps the bar up to date.
    m_progressDelay = new ui::OneShot(this);
    m_progressTick = new QTimer(this);
    // Every 100 ms the bar is set from the store's counters, read with load() as the import runs
    // on its worker thread.
    m_progressTick->setInterval(100);
    connect(m_progressTick, &QTimer::timeout, this, [this] {
        const ownwords::Progress &progress = OwnWordsStore::instance().progress();
        // A total still at 0 gives a maximum of 1, not 0: the bar then shows 0 of 1 instead of a
        // range with nothing in it.
        importBar->setMaximum(static_cast<int>(std::max<qint64>(1, progress.total.load())));
        importBar->setValue(static_cast<int>(progress.done.load()));
    });
    // Only an import still running when the delay runs out shows the dialog; a quick one finishes
    // without it.
    connect(m_progressDelay, &ui::OneShot::timeout, this, [this] {
        m_progressTick->start();
        importProgress->show();
    });
}

void frmMesMots::importList()
{
    // No path means the file dialog was left without a choice; nothing starts.
    const std::optional<QString> path = ui::dialogs().openFileName(this, ListFilter);
    if (!path)
        return;
    m_dictionary->whenReady([this, path = *path](const std::shared_ptr<const WordSource> &) {
        // The list is read, folded, merged and written on the worker thread.
        cmdImporter->setEnabled(false);
        // The progress waits ProgressDelay, 400 ms, before it shows.
        m_progressDelay->setInterval(ProgressDelay);
        // The report can arrive after the window was closed and deleted (WA_DeleteOnClose); the
        // QPointer is then null and the report is dropped.
        OwnWordsStore::instance().startImport(path, [window = QPointer<frmMesMots>(this)](const OwnWordsStore::ImportReport &report) {
            if (window)
                window->imported(report);
        });
    });
}

void frmMesMots::imported(const OwnWordsStore::ImportReport &report)
{
    // Each end of an import, stopped or not, undoes what importList and the delay set up: delay
    // interval, polling, dialog and button.
    m_progressDelay->setInterval(0);
    m_progressTick->stop();
    importProgress->hide();
    cmdImporter->setEnabled(true);
    // A stopped import reports nothing, whichever of the two ways it was stopped.
    if (report.stopped)
        return;
    // A failure shows as an error, a success as the report's own summary.
    if (!report.status)
        tell(this, report.status);
    else
        ui::dialogs().message(this, report.text(), ui::Information, ui::Buttons::Ok);
}

} // namespace vorane
