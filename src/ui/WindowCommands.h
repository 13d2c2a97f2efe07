// The commands a window offers besides its own controls: each has a shortcut on the window
// and an entry in the menu that opens on the window's bare background. The window owns the
// one set; each feature adds its commands to it.
#pragma once

#include <QKeySequence>
#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace vorane::ui {

class WindowCommands : public QObject {
    Q_OBJECT
public:
    explicit WindowCommands(QWidget *window);

    // Adds a command at the end of the menu; `run` is called when it is chosen or its keys
    // are pressed while the window is active. The action belongs to the window.
    QAction *add(const QString &text, const QKeySequence &keys, std::function<void()> run);
    // Starts a new group of commands in the menu.
    void addSeparator();

    QMenu *menu() const { return m_menu; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    QMenu *m_menu;
};

} // namespace vorane::ui
