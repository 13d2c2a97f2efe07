// Single-instance windows, reached by type: load, show, unload.
//
// Every window class is a top-level widget deleted when it closes (Qt::WA_DeleteOnClose),
// so a window that has been unloaded is simply absent here, and loading it again builds
// it afresh from its design. Deletion comes a moment after the close; Qt clears the
// window's WA_DeleteOnClose when it accepts the close, which marks it as unloaded already.
#pragma once

#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#include <utility>

namespace vorane::ui {

// The mark every window loaded here carries: one of the program's own windows, whatever its
// name, as against a message box, a dialog or another application's window.
inline constexpr char ProgramWindowProperty[] = "voraneProgramWindow";

inline bool isProgramWindow(const QWidget *widget)
{
    return widget && widget->property(ProgramWindowProperty).toBool();
}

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
    W *window = formSlot<W>().data();
    if (window && !window->testAttribute(Qt::WA_DeleteOnClose))
        return nullptr;
    return window;
}

// Loads the window without showing it (its constructor is its load step, given `args`).
template <class W, class... Args>
W *load(Args &&...args)
{
    if (!loaded<W>()) {
        W *window = new W(std::forward<Args>(args)...);
        window->setProperty(ProgramWindowProperty, true);
        formSlot<W>() = window;
    }
    return formSlot<W>().data();
}

// Loads the window if needed (with `args`), shows it and brings it forward.
template <class W, class... Args>
W *show(Args &&...args)
{
    W *window = load<W>(std::forward<Args>(args)...);
    if (window->isMinimized())
        window->showNormal();
    window->show();
    // The offscreen platform (tests) has no window stacking.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        window->raise();
        window->activateWindow();
    }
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
