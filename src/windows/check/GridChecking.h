// The grid window checking its grid as the author builds it: the runs at fault marked on the
// cells (Ctrl+I shows or hides the marks), and the grid's report (Ctrl+B).
//
// How it works: after every change of the cells the window hands over the changed cells;
// the runs through them are asked again of the word source (core/words/GridCheck.h) and
// the cells whose fault changed are drawn again. The marks live on the cells' boxes only:
// printing, exporting and saving read the grid, never the boxes' marks. Whether the marks
// are shown is remembered from one session to the next.
#pragma once

#include "core/words/GridCheck.h"
#include "core/words/WordSource.h"

#include <QObject>

#include <functional>
#include <memory>

class QAction;
class QWidget;

namespace vorane {

class EditSession;
class GridReport;
namespace ui {
class WindowCommands;
}

class GridChecking : public QObject {
    Q_OBJECT
public:
    // Shows a cell's fault and why.
    using MarkCell = std::function<void(int index, gridcheck::Fault fault, const QString &why)>;
    // Marks a run as a traced run and lists its words.
    using MarkRun = std::function<void(const runs::Run &run)>;

    GridChecking(QWidget *window, EditSession &session, ui::WindowCommands &commands, SourceWait source, MarkCell markCell,
                 MarkRun markRun);
    ~GridChecking() override;

    QAction *marksAction = nullptr;  // Ctrl+I
    QAction *reportAction = nullptr; // Ctrl+B

    // After a change of the cells.
    void cellsChanged(const std::vector<int> &cells);
    // The whole grid afresh, as when its size is known; the first call asks for the words.
    void refresh();

    bool marksShown() const { return m_marksShown; }
    void setMarksShown(bool shown);

    // Opens the report, or brings it forward.
    void showReport();
    GridReport *report() const { return m_report; }

    const gridcheck::LiveCheck &check() const { return m_check; }
    runs::Board board() const;

private:
    void wordsChanged();
    void drawCells(const std::vector<int> &cells);
    void updateReport();

    QWidget *m_window;
    EditSession &m_session;
    MarkCell m_markCell;
    SourceWait m_source;
    bool m_waiting = false; // the words were asked for
    MarkRun m_markRun;
    gridcheck::LiveCheck m_check;
    std::shared_ptr<const WordSource> m_words; // the words the check asks, for the report's kinds
    bool m_marksShown = true;
    GridReport *m_report = nullptr;
};

} // namespace vorane
