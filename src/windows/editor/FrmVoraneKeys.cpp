// The grid window's keys beyond typing and the arrows: the run under the cursor, undo and redo.
#include "windows/editor/FrmVorane.h"

#include "core/editor/CellUndo.h"
#include "core/startup/Globals.h"
#include "core/words/Crossings.h"
#include "windows/editor/GridCell.h"
#include "windows/editor/ResultListView.h"

#include <QKeyEvent>
#include <QUndoStack>

namespace vorane {

namespace {

// One change of the cells. The change is already on the screen when it is pushed, so the
// push itself does nothing; later redos and every undo put the cells back and leave the
// grid unlike its file. Words placed one after another into the same run, with nothing
// else in between, make one step.
class CellCommand : public QUndoCommand {
public:
    CellCommand(frmVorane *window, cellundo::Step step, std::vector<int> run)
        : m_window(window)
        , m_step(std::move(step))
        , m_run(std::move(run))
    {
    }

    int id() const override { return m_run.empty() ? -1 : PlacedWord; }

    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *next = static_cast<const CellCommand *>(other);
        if (next->m_run != m_run)
            return false;
        m_step = cellundo::combined(m_step, next->m_step);
        // Back to the cells before the first word: no step at all.
        setObsolete(m_step.empty());
        return true;
    }

    void undo() override
    {
        cellundo::restoreBefore(m_window->grid(), m_step);
        m_window->Modified = 1;
    }

    void redo() override
    {
        if (m_pushed) {
            m_pushed = false;
            return;
        }
        cellundo::restoreAfter(m_window->grid(), m_step);
        m_window->Modified = 1;
    }

private:
    frmVorane *m_window;
    static constexpr int PlacedWord = 1;
    cellundo::Step m_step;
    std::vector<int> m_run; // the cells a placed word went into; empty for other changes
    bool m_pushed = true;
};

Qt::KeyboardModifiers chordModifiers(const QKeyEvent *event)
{
    return event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
}

bool isUndo(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Z && chordModifiers(event) == Qt::ControlModifier;
}

bool isRedo(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = chordModifiers(event);
    return (event->key() == Qt::Key_Z && modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        || (event->key() == Qt::Key_Y && modifiers == Qt::ControlModifier);
}

} // namespace

void frmVorane::buildKeys()
{
    // The history belongs to this window and ends with it.
    m_undo = new QUndoStack(this);
    // The cells' own text editing would take the undo keys for itself: the window answers them.
    for (int i = 1; i <= cellindex::Count; ++i)
        Text2[i]->installEventFilter(this);

    m_crossingMarker = new crossings::CrossingMarker(this);
    connect(m_crossingMarker, &crossings::CrossingMarker::deadEnd, this, [this](int row, const QString &reason) {
        static_cast<ResultListView *>(List1)->setDeadEnd(row, reason);
    });
}

void frmVorane::userChange(const std::function<void()> &change, std::vector<int> wordRun)
{
    const cellundo::Snapshot before = cellundo::snapshot(m_grid);
    change();
    cellundo::Step step = cellundo::difference(before, m_grid);
    if (!step.empty())
        m_undo->push(new CellCommand(this, std::move(step), std::move(wordRun)));
}

bool frmVorane::undoKey(const QKeyEvent *event)
{
    if (isUndo(event))
        m_undo->undo();
    else if (isRedo(event))
        m_undo->redo();
    else
        return false;
    return true;
}

bool frmVorane::cellKeyEvent(QObject *watched, QEvent *event)
{
    auto *cell = qobject_cast<GridCell *>(watched);
    if (!cell || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // Left unclaimed, the undo keys come back as a key press, answered below.
    if (event->type() == QEvent::ShortcutOverride)
        return isUndo(key) || isRedo(key);
    if (undoKey(key))
        return true;
    if (chordModifiers(key) != Qt::NoModifier)
        return false;
    if (key->key() == Qt::Key_F2)
        searchRunThrough(cell->CellIndex(), runs::Direction::Across);
    else if (key->key() == Qt::Key_F3)
        searchRunThrough(cell->CellIndex(), runs::Direction::Down);
    else
        return false;
    return true;
}

void frmVorane::keyPressEvent(QKeyEvent *event)
{
    // With the focus on a list or on the focus button, the undo keys still reach the grid.
    if (undoKey(event))
        return;
    QWidget::keyPressEvent(event);
}

void frmVorane::searchRunThrough(int index, runs::Direction direction)
{
    // As a press completing a traced run: the run's cells replace any marks, and the
    // pattern is read afresh from them.
    m_run.SelectedCells.clear();
    showSelectedCells();
    m_run.SelectionPattern.clear();
    ClearMarks();
    const auto board = runs::Board::of(m_grid, static_cast<int>(globals().RowCount), static_cast<int>(globals().ColumnCount));
    const std::vector<int> cells = runs::runThrough(board, index, direction).cells;
    for (int cell : cells)
        m_grid.mark(cell);
    completeRun();
    // A run that reached the search stays grey, as a traced run is while it is swept,
    // until a word can no longer be placed into it; the keys stay with the grid, so
    // that the other direction is one key away.
    if (!m_run.SelectedCells.isEmpty()) {
        for (int cell : cells)
            m_grid.mark(cell);
        m_keyRunShown = true;
    }
    Text2[index]->setFocus();
}

} // namespace vorane
