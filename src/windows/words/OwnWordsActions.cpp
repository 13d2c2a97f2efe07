// Adding and dropping the author's own words from the windows.
#include "windows/words/OwnWordsActions.h"

#include "core/editor/EditSession.h"
#include "core/words/GridSearch.h"
#include "core/words/OwnWords.h"
#include "core/words/OwnWordsStore.h"
#include "core/words/WordListModel.h"
#include "ui/Messages.h"
#include "ui/Seams.h"
#include "ui/WindowCommands.h"
#include "ui/WordMenu.h"
#include "windows/HandOver.h"

#include <QAbstractItemView>
#include <QAction>
#include <QMenu>

namespace vorane {

namespace ownwordsactions {

namespace {

// A successful Status shows nothing; only a failure puts its message in an error box with an Ok
// button over the window.
void tell(QWidget *window, const Status &status)
{
    if (!status)
        ui::dialogs().message(window, status.message, ui::Erreur, ui::Buttons::Ok);
}

} // namespace

// A word that does not fold gives no value: the store is not called and nothing is shown.
void drop(QWidget *window, const QString &word)
{
    // A list shows words as the dictionary holds them; the lists keep them folded.
    if (const std::optional<QString> folded = ownwords::fold(word))
        tell(window, OwnWordsStore::instance().remove(*folded));
}

// Follows the same rule as drop: a word that cannot be folded is never added, and nothing is
// shown.
void add(QWidget *window, const QString &word)
{
    if (const std::optional<QString> folded = ownwords::fold(word))
        tell(window, OwnWordsStore::instance().add(*folded));
}

// The two lambdas hold the raw pointers, so the model and the window must outlive the menu; the
// row's word is read from the model each time the menu asks.
ui::WordMenu *giveDropMenu(QWidget *window, QAbstractItemView *list, const WordListModel *words)
{
    return new ui::WordMenu(
        list, [words](int row) { return words->wordAt(row); }, [window](const QString &word) { drop(window, word); });
}

} // namespace ownwordsactions

GridOwnWords::GridOwnWords(QWidget *window, EditSession &session, ui::WindowCommands &commands,
                           std::function<std::shared_ptr<const WordSource>()> words)
    : QObject(window)
    , m_window(window)
    , m_session(session)
    , m_words(std::move(words))
{
    commands.addSeparator();
    // The entry starts with "…" in place of a word; its text is set again each time the menu
    // opens.
    addAction = commands.add(addText(QStringLiteral("…")), QKeySequence(Qt::CTRL | Qt::Key_M), [this] { addMarkedRun(); });
    addAction->setObjectName(QStringLiteral("addOwnWordAction"));
    ownWordsAction = commands.add(QStringLiteral("Mes mots…"), QKeySequence(), [] { handover::showOwnWords(); });
    ownWordsAction->setObjectName(QStringLiteral("ownWordsAction"));
    // The menu names the word it would add, and shows the entry only when there is one;
    // once the menu is gone the key works again whatever the menu showed.
    connect(commands.menu(), &QMenu::aboutToShow, this, [this] {
        // m_words is called again at every opening, so a dictionary that turns up later is used;
        // while it is null, no word is offered.
        const QString word = wordToAdd(m_words());
        addAction->setText(addText(word.isEmpty() ? QStringLiteral("…") : word));
        addAction->setVisible(!word.isEmpty());
    });
    connect(commands.menu(), &QMenu::aboutToHide, this, [this] { addAction->setVisible(true); });
}

QString GridOwnWords::addText(const QString &word)
{
    return QStringLiteral("Ajouter « %1 » à mes mots").arg(word);
}

// Joins the cell texts in the order placementCells gives, then folds them. Cells holding "C", "H",
// "A", "T" give the folded "CHAT". Any empty cell, or a failed fold, gives an empty word.
QString GridOwnWords::runWord() const
{
    const std::vector<int> cells = gridsearch::placementCells(m_session.run());
    QString word;
    for (int index : cells) {
        const QString text = m_session.grid().text(index);
        if (text.isEmpty())
            return {};
        word += text;
    }
    return ownwords::fold(word).value_or(QString());
}

QString GridOwnWords::wordToAdd(const std::shared_ptr<const WordSource> &words) const
{
    const QString word = runWord();
    if (word.isEmpty() || !words)
        return {};
    // Searches with the word as the pattern and its own length; any match means the word is
    // already proposed, so nothing is offered.
    return words->match(word, static_cast<int>(word.size())).empty() ? word : QString();
}

void GridOwnWords::addMarkedRun()
{
    // Ctrl+M can fire while the entry is hidden, so the word is worked out again here; an empty
    // word adds nothing.
    const QString word = wordToAdd(m_words());
    if (!word.isEmpty())
        ownwordsactions::add(m_window, word);
}

} // namespace vorane
