// The grid window's fill command: words for every empty cell of the grid, found on a worker
// thread while a small window tells how far it has come and offers to stop.
//
// How it works: the command reads the used part of the grid, hands it with the
// dictionary's words to the filler on a worker thread, and shows the progress window
// (window-modal: the grid cannot change meanwhile). The fill comes back to the window's
// thread and is written into the grid as one step of its history. Stopping, or a grid
// with no fill, leaves the grid as it was.
//
// When no fill comes, « Suggérer une case noire » (Ctrl+Alt+R) looks on a worker thread for
// a black square (or two) that lets the grid be filled, and shows it in a window of its own:
// the grid with the black square marked and its fill in grey. « Appliquer » writes the
// black square and the fill as one step of the history, « Autre suggestion » looks for the
// next, « Annuler » leaves the grid as it was.
#pragma once

#include "core/words/Filler.h"
#include "core/words/WordSource.h"

#include <QMetaType>
#include <QObject>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class QAction;
class QDialog;
class QLabel;
class QTimer;
class QWidget;

namespace vorane {

class EditSession;
namespace ui {
class WindowCommands;
}

class GridFilling : public QObject {
    Q_OBJECT
public:
    GridFilling(QWidget *window, EditSession &session, ui::WindowCommands &commands, SourceWait dictionary);
    ~GridFilling() override;

    QAction *fillAction = nullptr;    // Ctrl+R
    QAction *fillRunAction = nullptr; // Ctrl+Shift+R, while a run is marked
    QAction *fillEveryWordAction = nullptr; // checked: rare and literary forms as readily as any
    QAction *suggestAction = nullptr; // Ctrl+Alt+R

    // Fills every empty cell of the grid's used part; a grid without one is told so.
    void fillGrid();
    // Fills the marked run, and the cells its word then decides; no marked run, or one
    // without an empty cell, is told so.
    void fillMarkedRun();
    // Looks for a black square that lets the grid be filled, from the candidate `from` on.
    void suggestBlackSquare(int from = 0);
    // Stops a running fill; the grid stays as it was.
    void stop();
    bool running() const { return m_worker.joinable(); }
    // The progress window while a fill runs.
    QDialog *progressWindow() const { return m_progressWindow; }
    // The window showing a suggested black square, once one was found.
    QDialog *suggestionWindow() const { return m_suggestionWindow; }

    // Seconds a fill may run before it gives up.
    std::chrono::milliseconds timeLimit{60000};
    // Drawn afresh for every fill, so that asking again gives another fill.
    std::uint64_t nextSeed = 0;

signals:
    // A fill ended: written, refused, stopped or out of time.
    void finished(fill::Result result);
    // A search for a black square ended: shown when found, else told, or stopped.
    void suggestionEnded(bool found);

private:
    // Fills the given cells of the used part and what they decide; all of them when empty.
    void fill(std::vector<int> cells);
    void start(std::shared_ptr<const WordSource> dictionary, std::vector<int> cells);
    // The marked run's cells within the used part, 0-based row by row.
    std::vector<int> markedCells() const;
    // No fill under way, and a grid of a size with its cells loaded.
    bool ready() const;
    // The used part of the grid as the filler reads it.
    fill::Grid usedGrid() const;
    // Why there is nothing to fill, said once.
    void tell(const QString &why);
    void showProgress();
    void ended(const fill::Outcome &outcome);
    void suggestionFound(const fill::Suggestion &suggestion);
    void showSuggestion();
    void applySuggestion();
    fill::Options optionsFor(std::uint64_t seed);

    QWidget *m_window;
    EditSession &m_session;
    SourceWait m_dictionary;
    std::thread m_worker;
    std::atomic<bool> m_stop{false};
    bool m_stopAsked = false;
    fill::Progress m_progress;
    fill::Grid m_asked;
    std::chrono::steady_clock::time_point m_started;
    QDialog *m_progressWindow = nullptr;
    QLabel *m_progressText = nullptr;
    QTimer *m_tick = nullptr;
    bool m_suggesting = false;
    // The last fill that ended without one, and the grid it was asked for.
    fill::Outcome m_failed;
    fill::Suggestion m_suggestion;
    QDialog *m_suggestionWindow = nullptr;
    QLabel *m_suggestionText = nullptr;
    QWidget *m_preview = nullptr;
};

} // namespace vorane

Q_DECLARE_METATYPE(vorane::fill::Result)
