// A window's extra commands: shortcuts and the background menu.
#include "ui/WindowCommands.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QWidget>

namespace vorane::ui {

// The object and its menu are children of the window and are deleted with it. The filter watches
// only the window's own events.
WindowCommands::WindowCommands(QWidget *window)
    : QObject(window)
    , m_window(window)
    , m_menu(new QMenu(window))
{
    setObjectName(QStringLiteral("WindowCommands"));
    m_menu->setObjectName(QStringLiteral("menuCommandes"));
    m_window->installEventFilter(this);
}

QAction *WindowCommands::add(const QString &text, const QKeySequence &keys, std::function<void()> run)
{
    auto *action = new QAction(text, m_window);
    action->setShortcut(keys);
    // The action is added to the window with a window-wide context, so its keys work anywhere in
    // the active window even when the menu is closed.
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
    m_window->addAction(action);
    m_menu->addAction(action);
    return action;
}

void WindowCommands::addSeparator()
{
    m_menu->addSeparator();
}

bool WindowCommands::eventFilter(QObject *watched, QEvent *event)
{
    // Only the bare background: every control keeps its own behaviour.
    if (watched == m_window && event->type() == QEvent::ContextMenu) {
        auto *request = static_cast<QContextMenuEvent *>(event);
        // childAt returns null only when the point is on the window itself. Returning true then
        // keeps the event from being handled any further.
        if (!m_window->childAt(request->pos())) {
            m_menu->popup(request->globalPos());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vorane::ui
