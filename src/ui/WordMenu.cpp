// A word list's menu: never propose this word again.
#include "ui/WordMenu.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

namespace vorane::ui {

QString dropText(const QString &word)
{
    // The menu entry reads in French, with the word in guillemets.
    return QStringLiteral("Ne plus proposer « %1 »").arg(word);
}

WordMenu::WordMenu(QAbstractItemView *list, std::function<QString(int)> wordAt, std::function<void(const QString &)> drop)
    : QObject(list)
    , m_list(list)
    , m_wordAt(std::move(wordAt))
    , m_drop(std::move(drop))
{
    setObjectName(QStringLiteral("WordMenu"));
    // Keyboard requests arrive at the list and mouse events at its viewport, so both are filtered.
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
}

QMenu *WordMenu::popupFor(int row, QPoint globalPos)
{
    // The previous menu is deleted through the event loop rather than immediately.
    if (m_menu)
        m_menu->deleteLater();
    m_menu = nullptr;
    const QString word = row >= 0 ? m_wordAt(row) : QString();
    // With no row (-1) or an empty word, no menu opens and null is returned, yet the caller still
    // treats the event as handled.
    if (word.isEmpty())
        return nullptr;
    m_menu = new QMenu(m_list);
    m_menu->setObjectName(QStringLiteral("menuMot"));
    QAction *drop = m_menu->addAction(dropText(word));
    drop->setObjectName(QStringLiteral("dropAction"));
    // The word is captured by value, so the entry drops the word it showed even if the list
    // changes meanwhile.
    connect(drop, &QAction::triggered, this, [this, word] { m_drop(word); });
    m_menu->popup(globalPos);
    return m_menu;
}

bool WordMenu::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // The right button only opens the menu: no pick, no selection.
        return watched == m_list->viewport() && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton;
    case QEvent::ContextMenu: {
        auto *request = static_cast<QContextMenuEvent *>(event);
        int row = -1;
        QPoint at = request->globalPos();
        // A mouse request uses the row under the pointer. A keyboard request uses the current row
        // and opens the menu at the centre of its cell. Any other pairing, such as a mouse request
        // on the list frame, passes through unhandled.
        if (request->reason() == QContextMenuEvent::Mouse && watched == m_list->viewport()) {
            row = m_list->indexAt(request->pos()).row();
        } else if (request->reason() != QContextMenuEvent::Mouse && watched == m_list) {
            row = m_list->currentIndex().row();
            at = m_list->viewport()->mapToGlobal(m_list->visualRect(m_list->currentIndex()).center());
        } else {
            return false;
        }
        popupFor(row, at);
        return true;
    }
    default:
        return false;
    }
}

} // namespace vorane::ui
