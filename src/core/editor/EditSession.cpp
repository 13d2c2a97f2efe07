// The editing session: tools, trace, changed flag and the history of the cells' changes.
#include "core/editor/EditSession.h"

namespace vorane {

namespace {

// Three 0/1 flags in the order flagsOf fills them, copied one by one into the session's ToolState
// by pickTool.
struct ToolFlags {
    int erase, selection, black;
};

// Pencil, and any value outside the four tools, gives all three flags 0, so a press neither
// erases, paints black nor selects.
ToolFlags flagsOf(Tool tool)
{
    switch (tool) {
    case Tool::Eraser:
        return {1, 0, 0};
    case Tool::Selection:
        return {0, 1, 0};
    case Tool::Black:
        return {0, 0, 1};
    case Tool::Pencil:
        break;
    }
    return {0, 0, 0};
}

} // namespace

EditSession::EditSession()
{
    // Each single-cell change of the grid, whether from the user, a load or the text rule, reaches
    // the owner through the session's own callback, if one is set.
    m_grid.onCellChanged = [this](int index) {
        if (onCellChanged)
            onCellChanged(index);
    };
}

void EditSession::load(const QStringList &records)
{
    m_grid.loadRecords(records);
    // The old steps would put back cells of the grid just replaced, so the history is dropped
    // before the owner hears of the new cells.
    clearHistory();
    if (onCellsChanged) {
        // Every index 1..700 is reported, since a load may have changed any cell.
        std::vector<int> all(cellindex::Count);
        for (int i = 1; i <= cellindex::Count; ++i)
            all[i - 1] = i;
        onCellsChanged(all);
    }
}

bool EditSession::pickTool(Tool tool)
{
    const ToolFlags flags = flagsOf(tool);
    m_tools.EraseMode = flags.erase;
    m_tools.SelectionState = flags.selection;
    m_tools.BlackMode = flags.black;
    clearMarks();
    if (tool != Tool::Selection)
        return false;
    // Only the selection's help count limits the help: with a count of 0 or 1 it becomes 1 or 2
    // and true is returned; at 2 it stays and false is returned.
    m_run.SelectionPattern.clear();
    if (m_tools.SelectionHelpCount >= 2)
        return false;
    ++m_tools.SelectionHelpCount;
    return true;
}

void EditSession::dropTools()
{
    m_tools.SelectionState = 0;
    m_tools.BlackMode = 0;
    m_tools.EraseMode = 0;
}

void EditSession::startTrace(QPointF at)
{
    // Only an armed selection (state 1) starts a trace; a press while idle or already tracing
    // leaves both the state and the start point alone.
    if (m_tools.SelectionState != 1)
        return;
    m_tools.SelectionState = 2;
    m_traceFrom = at;
}

void EditSession::traceTo(const std::vector<int> &cells, QPointF at)
{
    for (int cell : cells)
        m_grid.mark(cell);
    m_traceFrom = at;
}

gridsearch::Outcome EditSession::completeRun()
{
    // The marks the trace left stay on the cells; only clearMarks or picking a tool takes them
    // off.
    m_tools.SelectionState = 0;
    m_traceFrom.reset();
    return gridsearch::readMarkedRun(m_grid, m_run);
}

void EditSession::showKeyRun(const std::vector<int> &cells)
{
    for (int cell : cells)
        m_grid.mark(cell);
    m_keyRunShown = true;
}

void EditSession::clearMarks()
{
    m_keyRunShown = false;
    m_grid.ClearMarks();
}

bool EditSession::apply(const std::function<void(GridModel &)> &change, std::vector<int> wordRun)
{
    const cellundo::Snapshot before = cellundo::snapshot(m_grid);
    change(m_grid);
    // The difference compares texts and unmarked colours only, so marks set or cleared inside the
    // change never make a step.
    cellundo::Step step = cellundo::difference(before, m_grid);
    // No step: the history and the changed flag are left as they are.
    if (step.empty())
        return false;
    cellsChanged(step);
    push(std::move(step), std::move(wordRun));
    setModified(true);
    return true;
}

bool EditSession::typeText(int index, const QString &text)
{
    // Set before the change so that a letter typed over the same letter still counts as a change,
    // though apply takes no step for it.
    setModified(true);
    return apply([&](GridModel &grid) { grid.setText(index, text); });
}

bool EditSession::erase(int index)
{
    return apply([&](GridModel &grid) {
        grid.setText(index, QString());
        grid.setBackColour(index, colours::WindowBackground);
    });
}

bool EditSession::paintBlack(int index)
{
    return apply([&](GridModel &grid) { grid.setBackColour(index, colours::Black); });
}

bool EditSession::placeWord(const QString &word)
{
    // A word written into the grid is a change of the grid, even the same word again.
    if (!m_run.SelectedCells.empty() && m_run.SelectedCells.front() != 0)
        setModified(true);
    // The run's cells go along as the step's word run, which lets push join this step to a word
    // placed just before into the same run.
    return apply([&](GridModel &grid) { gridsearch::placeWord(grid, m_run, word); }, gridsearch::placementCells(m_run));
}

bool EditSession::placeWords(const std::vector<Placement> &placements)
{
    return apply([&](GridModel &grid) {
        for (const Placement &placement : placements)
            for (size_t k = 0; k < placement.cells.size(); ++k) {
                const auto at = static_cast<qsizetype>(k);
                // A word shorter than its cells leaves the remaining cells empty; for example "AB"
                // into three cells writes A, B and an empty text.
                grid.setText(placement.cells[k], at < placement.word.size() ? QString(placement.word[at]) : QString());
            }
    });
}

void EditSession::push(cellundo::Step step, std::vector<int> wordRun)
{
    // A new step drops the undone ones; a word into the run of the word just placed joins
    // its step, and the two together may leave the cells as they were: then no step at all.
    m_steps.resize(m_done);
    // After the resize the last entry is the last step done. Placing "ABC" then "XYZ" into the
    // same run gives one step from the old letters to XYZ; placing the old letters back instead
    // empties the combined step, which then goes.
    if (!wordRun.empty() && m_done > 0 && m_steps.back().wordRun == wordRun) {
        Entry &last = m_steps.back();
        last.step = cellundo::combined(last.step, step);
        if (last.step.empty()) {
            m_steps.removeLast();
            --m_done;
        }
    } else {
        m_steps.append({std::move(step), std::move(wordRun)});
        ++m_done;
    }
    historyChanged();
}

void EditSession::undo()
{
    if (!canUndo())
        return;
    // The step undone is the one just below the count: with three steps and two done, step 1 is
    // put back and one step stays done.
    --m_done;
    cellundo::restoreBefore(m_grid, m_steps[m_done].step);
    cellsChanged(m_steps[m_done].step);
    setModified(true);
    historyChanged();
}

void EditSession::redo()
{
    if (!canRedo())
        return;
    // The step redone is the one at the count, restored before the count moves past it.
    cellundo::restoreAfter(m_grid, m_steps[m_done].step);
    cellsChanged(m_steps[m_done].step);
    ++m_done;
    setModified(true);
    historyChanged();
}

void EditSession::clearHistory()
{
    // Nothing is reported when there was no history to clear.
    if (m_steps.isEmpty())
        return;
    m_steps.clear();
    m_done = 0;
    historyChanged();
}

void EditSession::setModified(bool modified)
{
    const int flag = modified ? 1 : 0;
    // The owner hears of the flag only when it actually changes.
    if (m_modified == flag)
        return;
    m_modified = flag;
    if (onModifiedChanged)
        onModifiedChanged();
}

void EditSession::cellsChanged(const cellundo::Step &step)
{
    if (!onCellsChanged)
        return;
    // The indices are reported in the step's order, one per changed cell.
    std::vector<int> cells;
    cells.reserve(step.changes.size());
    for (const cellundo::Change &change : step.changes)
        cells.push_back(change.index);
    onCellsChanged(cells);
}

void EditSession::historyChanged()
{
    if (onHistoryChanged)
        onHistoryChanged();
}

} // namespace vorane
