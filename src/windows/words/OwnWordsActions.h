// The author's own words as the windows change them: a word added from the grid, a word
// never to be proposed again from a list, and what the user is told when the list
// cannot be written.
#pragma once

#include "core/words/WordSource.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QAbstractItemView;
class QWidget;

namespace vorane {

class EditSession;
class WordListModel;
namespace ui {
class WindowCommands;
class WordMenu;
} // namespace ui

namespace ownwordsactions {

// Never propose the word again; a failure is told.
void drop(QWidget *window, const QString &word);
// Propose the word (added, or back from the removed words); a failure is told.
void add(QWidget *window, const QString &word);
// Gives a word list the menu « Ne plus proposer « XXXX » » on its words.
ui::WordMenu *giveDropMenu(QWidget *window, QAbstractItemView *list, const WordListModel *words);

} // namespace ownwordsactions

// The grid window's commands: add the word of the marked run (Ctrl+M), open « Mes mots ».
class GridOwnWords : public QObject {
    Q_OBJECT
public:
    // words: the dictionary with the author's words as they stand; null while the
    // dictionary is not there.
    GridOwnWords(QWidget *window, EditSession &session, ui::WindowCommands &commands,
                 std::function<std::shared_ptr<const WordSource>()> words);

    // The word of the marked run when every cell holds a letter and no search proposes it;
    // empty otherwise.
    QString wordToAdd(const std::shared_ptr<const WordSource> &words) const;
    // Adds the marked run's word, when there is one to add.
    void addMarkedRun();
    // « Ajouter « XXXX » à mes mots »
    static QString addText(const QString &word);

    QAction *addAction = nullptr;   // Ctrl+M: « Ajouter « XXXX » à mes mots »
    QAction *ownWordsAction = nullptr; // « Mes mots… »

private:
    QString runWord() const;

    QWidget *m_window;
    EditSession &m_session;
    std::function<std::shared_ptr<const WordSource>()> m_words;
};

} // namespace vorane
