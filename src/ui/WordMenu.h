// The menu a word list opens on one of its words: « Ne plus proposer « XXXX » ».
//
// A right click on the list opens it for the word under the pointer (the menu key, for
// the current word) and changes nothing else: the press neither picks nor selects a
// word, so a list whose click places a word places nothing.
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>

class QAbstractItemView;
class QAction;
class QMenu;

namespace vorane::ui {

class WordMenu : public QObject {
    Q_OBJECT
public:
    // wordAt: the word at a row (empty: no menu); drop: run when the entry is chosen.
    WordMenu(QAbstractItemView *list, std::function<QString(int row)> wordAt, std::function<void(const QString &word)> drop);

    // Opens the menu for a row at a place of the screen; null when the row holds no word.
    QMenu *popupFor(int row, QPoint globalPos);
    // The menu the last request opened; null when it opened none (tests).
    QMenu *menu() const { return m_menu; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractItemView *m_list;
    std::function<QString(int)> m_wordAt;
    std::function<void(const QString &)> m_drop;
    QMenu *m_menu = nullptr;
};

// « Ne plus proposer « XXXX » »
QString dropText(const QString &word);

} // namespace vorane::ui
