// The search from the grid: tracing a run of cells, completing it into a search, placing the chosen word.
#include "windows/editor/FrmVorane.h"

#include "core/storage/Schema.h"
#include "core/words/Crossings.h"
#include "core/words/PatternMatcher.h"
#include "core/words/WordListModel.h"
#include "ui/ImageButton.h"
#include "ui/Look.h"
#include "ui/Messages.h"
#include "ui/Seams.h"
#include "windows/editor/GridCell.h"
#include "windows/editor/ResultListView.h"
#include "windows/words/DictionaryAccess.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace vorane {

int frmVorane::cellAt(QPointF globalPosition) const
{
    // While a button is held, moves go to the pressed cell: find the one under the pointer.
    auto *cell = qobject_cast<GridCell *>(childAt(mapFromGlobal(globalPosition).toPoint()));
    return cell ? cell->CellIndex() : 0;
}

void frmVorane::traceAt(int index, QPointF globalPosition)
{
    if (!m_session.tracing())
        return;
    Q_UNUSED(index);
    // Moves come in steps, further apart the faster the mouse goes: the cells on the way
    // from the last position, the pressed cell included, are passed over and turn grey.
    // A jump of four cells or more is the pointer coming back from elsewhere: only the
    // cell under it is marked.
    const QPointF from = m_session.traceFrom().value_or(globalPosition);
    const QPointF step = globalPosition - from;
    const double distance = std::max(std::abs(step.x()), std::abs(step.y()));
    const int steps = distance >= ui::tw(4 * 240) ? 0 : static_cast<int>(std::ceil(distance / 4.0));
    std::vector<int> passed;
    for (int i = 0; i <= steps; ++i)
        if (const int under = cellAt(steps == 0 ? globalPosition : from + step * (double(i) / steps)))
            passed.push_back(under);
    m_session.traceTo(passed, globalPosition);
}

void frmVorane::showSelectedCells()
{
    // The hidden list shows the cells as decimal texts.
    QStringList texts;
    for (const int index : m_run.SelectedCells)
        texts << QString::number(index);
    m_selectedCells->setWords(texts);
}

void frmVorane::completeRun()
{
    // The list is about to change: the dead ends found for it no longer matter.
    m_crossingMarker->abandon();
    m_listCheck.reset();
    m_listedWords.clear();
    setCursor(Qt::WaitCursor);
    setHelp(QStringLiteral("Sélectionnez un mot dans la liste."));
    Label11->setText(Label10->text());
    Label10->setText(QString());
    m_previousResults->copyFrom(*m_results);
    m_results->clear();
    const gridsearch::Outcome outcome = m_session.completeRun();
    showSelectedCells();
    switch (outcome) {
    case gridsearch::Outcome::NoLetter:
        ui::dialogs().message(this, gridsearch::NeedsLetter, ui::Attention, ui::Buttons::Ok);
        m_previousResults->clear();
        endRefusedRun();
        return;
    case gridsearch::Outcome::TooLong:
        ui::dialogs().message(this, gridsearch::TooLong, ui::Attention, ui::Buttons::Ok);
        endRefusedRun();
        return;
    case gridsearch::Outcome::TooShort:
        ui::dialogs().message(this, gridsearch::TooShort, ui::Attention, ui::Buttons::Ok);
        endRefusedRun();
        return;
    case gridsearch::Outcome::OverTwenty:
    case gridsearch::Outcome::Search:
        Image3->setBorderStyle(0);
        search(static_cast<int>(m_run.SelectionPattern.size()));
        ClearMarks();
        cmdFocus->setFocus();
        return;
    }
}

void frmVorane::endRefusedRun()
{
    ClearMarks();
    setCursor(pointer("iccrayon.ico"));
    ClearMarks();
    cmdFocus->setFocus();
}

void frmVorane::search(int length)
{
    if (length > schema::MaxWordLength) {
        ui::dialogs().message(this, gridsearch::OverTwenty, ui::Remarque, ui::Buttons::Ok);
        setCursor(pointer("iccrayon.ico"));
        return;
    }
    if (!m_dictionary) {
        setCursor(pointer("iccrayon.ico"));
        return;
    }
    listWords(m_run.SelectionPattern, length, gridsearch::placementCells(m_run), [this] { setCursor(pointer("iccrayon.ico")); });
}

void frmVorane::listWords(const QString &pattern, int length, std::vector<int> cells, std::function<void()> then)
{
    // The list fills now, or when the dictionary arrives if it is still being read. A
    // dictionary that cannot be read is said once; later searches find nothing to list.
    m_dictionary->whenReady([this, length, pattern, cells = std::move(cells), then = std::move(then)](
                                const std::shared_ptr<const WordSource> &source) {
        Data3 = source;
        if (Data3) {
            const std::shared_ptr<const WordSource> words = Data3;
            auto found = words->match(pattern, length);
            const auto count = static_cast<qsizetype>(found.size());
            m_results->setWords(words, length, std::move(found));
            Label10->setText(countCaption(count));
            Label13->setText(words->word(length, 0));
            m_listedPattern = pattern;
            checkCrossings(cells);
        }
        if (then)
            then();
    });
}

void frmVorane::relistAfterFill()
{
    // Only the list: the search before stays where it is.
    if (!m_listCheck || !m_dictionary || m_listedCells.empty())
        return;
    const QString now = gridsearch::patternOf(m_grid, m_listedCells);
    if (now != m_listedPattern)
        listWords(now, static_cast<int>(m_listedCells.size()), m_listedCells);
}

void frmVorane::checkCrossings(const std::vector<int> &cells)
{
    // The list is shown as it is; its dead ends are marked as the check finds them, from
    // the cells as they stand now (the marks of the run are still on).
    const runs::Board board = m_session.board();
    m_listedCells = cells;
    m_listedWords = m_results->words();
    crossings::CrossingCheck check(board, m_listedCells, crossings::sourceFits(Data3));
    m_listCheck.emplace(check);
    m_crossingMarker->start(std::move(check), m_listedWords);
}

void frmVorane::followList()
{
    if (!m_listCheck || !Data3 || m_listedWords.isEmpty())
        return;
    const runs::Board board = m_session.board();
    crossings::CrossingCheck now(board, m_listedCells, crossings::sourceFits(Data3));
    if (now.asksAsWell(*m_listCheck))
        return;
    // The whole list at once, so its marks change in one go.
    m_crossingMarker->abandon();
    static_cast<ResultListView *>(List1)->setDeadEnds(crossings::deadEnds(now, m_listedWords));
    m_listCheck.emplace(std::move(now));
}

void frmVorane::placeWord(int row)
{
    if (row < 0 || row >= m_results->rowCount())
        return;
    setCursor(Qt::WaitCursor);
    // The whole word is one step of the history, and so are the words tried one after
    // another on the same run (walking the list with the arrow keys places each one).
    m_session.placeWord(m_results->wordAt(row));
    setCursor(pointer("iccrayon.ico"));
}

} // namespace vorane
