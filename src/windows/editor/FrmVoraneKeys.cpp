// The grid window's keys beyond typing and the arrows: the run under the cursor, undo and redo.
#include "windows/editor/FrmVorane.h"

#include "core/words/Crossings.h"
#include "windows/editor/GridCell.h"
#include "windows/editor/ResultListView.h"

#include <QKeyEvent>

namespace vorane {

namespace {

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
    // The cells' own text editing would take the undo keys for itself: the window answers them.
    for (int i = 1; i <= cellindex::Count; ++i)
        Text2[i]->installEventFilter(this);

    m_crossingMarker = new crossings::CrossingMarker(this);
    connect(m_crossingMarker, &crossings::CrossingMarker::deadEnd, this, [this](int row, const QString &reason) {
        static_cast<ResultListView *>(List1)->setDeadEnd(row, reason);
    });
}

bool frmVorane::undoKey(const QKeyEvent *event)
{
    if (isUndo(event))
        m_session.undo();
    else if (isRedo(event))
        m_session.redo();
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
    m_session.run().SelectedCells.clear();
    showSelectedCells();
    m_session.run().SelectionPattern.clear();
    ClearMarks();
    const std::vector<int> cells = runs::runThrough(m_session.board(), index, direction).cells;
    for (int cell : cells)
        m_session.grid().mark(cell);
    completeRun();
    // A run that reached the search stays grey, as a traced run is while it is swept,
    // until a word can no longer be placed into it; the keys stay with the grid, so
    // that the other direction is one key away.
    if (!m_session.run().SelectedCells.empty())
        m_session.showKeyRun(cells);
    Text2[index]->setFocus();
}

} // namespace vorane
