// Single-instance windows, reached by type: load, show, unload.
//
// Every window class is a top-level widget deleted when it closes (Qt::WA_DeleteOnClose),
// so a window that has been unloaded is simply absent here, and loading it again builds
// it afresh from its design.
#pragma once

#include <QPointer>
#include <QWidget>

namespace vorane::ui {

template <class W>
QPointer<W> &formSlot()
{
    static QPointer<W> instance;
    return instance;
}

// The window if it is loaded, else null.
template <class W>
W *loaded()
{
    return formSlot<W>().data();
}

// Loads the window without showing it (its constructor is its load step).
template <class W>
W *load()
{
    if (!formSlot<W>())
        formSlot<W>() = new W();
    return formSlot<W>().data();
}

// Loads the window if needed, shows it and brings it forward.
template <class W>
W *show()
{
    W *window = load<W>();
    if (window->isMinimized())
        window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

// Unloads the window if it is loaded; returns false if it refused to close.
template <class W>
bool unload()
{
    if (W *window = loaded<W>())
        return window->close();
    return true;
}

} // namespace vorane::ui
