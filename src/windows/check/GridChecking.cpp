// The grid window's live check: marks on the cells, the marks' key and the report's key.
#include "windows/check/GridChecking.h"

#include "core/editor/EditSession.h"
#include "core/words/OwnWordsStore.h"
#include "ui/WindowCommands.h"
#include "windows/check/GridReport.h"

#include <QAction>
#include <QPointer>
#include <QSettings>
#include <QWidget>

namespace vorane {

namespace {

const QString MarksKey = QStringLiteral("grille/marquesImpasses");

QSettings settings()
{
    return QSettings(QStringLiteral("Vorane"), QStringLiteral("Vorane"));
}

} // namespace

GridChecking::GridChecking(QWidget *window, EditSession &session, ui::WindowCommands &commands, SourceWait source,
                           MarkCell markCell, MarkRun markRun)
    : QObject(window)
    , m_window(window)
    , m_session(session)
    , m_markCell(std::move(markCell))
    , m_source(std::move(source))
    , m_markRun(std::move(markRun))
{
    m_marksShown = settings().value(MarksKey, true).toBool();
    commands.addSeparator();
    marksAction = commands.add(QStringLiteral("Marquer les impasses"), QKeySequence(Qt::CTRL | Qt::Key_I),
                               [this] { setMarksShown(!m_marksShown); });
    marksAction->setObjectName(QStringLiteral("marksAction"));
    marksAction->setCheckable(true);
    marksAction->setChecked(m_marksShown);
    reportAction = commands.add(QStringLiteral("Bilan de la grille"), QKeySequence(Qt::CTRL | Qt::Key_B), [this] { showReport(); });
    reportAction->setObjectName(QStringLiteral("reportAction"));
    // A word the author adds or drops changes which runs are at fault.
    connect(&OwnWordsStore::instance(), &OwnWordsStore::changed, this, &GridChecking::wordsChanged);
}

void GridChecking::wordsChanged()
{
    if (!m_check.active())
        return; // the words are asked for when the check starts
    m_source([this, guard = QPointer<GridChecking>(this)](std::shared_ptr<const WordSource> words) {
        if (!guard || !words)
            return;
        m_words = words;
        m_check.setFits(crossings::sourceFits(std::move(words)));
        refresh();
    });
}

GridChecking::~GridChecking() = default;

runs::Board GridChecking::board() const
{
    return m_session.board();
}

void GridChecking::cellsChanged(const std::vector<int> &cells)
{
    if (!m_check.active())
        return;
    drawCells(m_check.update(board(), cells));
    updateReport();
}

void GridChecking::refresh()
{
    if (!m_check.active()) {
        // The words arrive in the background; until then no run is at fault.
        if (m_waiting)
            return;
        m_waiting = true;
        m_source([this, guard = QPointer<GridChecking>(this)](std::shared_ptr<const WordSource> words) {
            if (!guard || !words)
                return;
            m_words = words;
            m_check.setFits(crossings::sourceFits(std::move(words)));
            refresh();
        });
        return;
    }
    std::vector<int> redraw = m_check.clear();
    m_check.reset(board());
    for (int index = 1; index <= cellindex::Count; ++index)
        if (m_check.faultAt(index) != gridcheck::Fault::None)
            redraw.push_back(index);
    drawCells(redraw);
    updateReport();
}

void GridChecking::setMarksShown(bool shown)
{
    m_marksShown = shown;
    marksAction->setChecked(shown);
    settings().setValue(MarksKey, shown);
    std::vector<int> all;
    for (int index = 1; index <= cellindex::Count; ++index)
        all.push_back(index);
    drawCells(all);
}

void GridChecking::drawCells(const std::vector<int> &cells)
{
    for (int index : cells) {
        if (!cellindex::valid(index))
            continue;
        if (m_marksShown)
            m_markCell(index, m_check.faultAt(index), m_check.tooltipAt(index));
        else
            m_markCell(index, gridcheck::Fault::None, QString());
    }
}

void GridChecking::showReport()
{
    if (!m_report) {
        m_report = new GridReport(m_window);
        m_report->onRunPicked = [this](const runs::Run &run) { m_markRun(run); };
    }
    m_report->display(gridcheck::report(board(), m_check, m_words.get()));
    m_report->show();
    m_report->raise();
    m_report->activateWindow();
}

void GridChecking::updateReport()
{
    if (m_report && m_report->isVisible())
        m_report->display(gridcheck::report(board(), m_check, m_words.get()));
}

} // namespace vorane
