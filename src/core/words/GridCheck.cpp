// The live check of the grid's runs, and the report's figures.
#include "core/words/GridCheck.h"

#include "core/storage/Schema.h"
#include "core/storage/WordScores.h"

#include <QStringList>

#include <algorithm>

namespace vorane::gridcheck {

namespace {

// Answers kept at most: a long session's patterns, far more than a grid ever shows.
constexpr qsizetype MaxAnswers = 200000;

QString patternOf(const runs::Board &board, const runs::Run &run)
{
    QString pattern;
    pattern.reserve(run.length());
    for (int index : run.cells)
        pattern += board.patternChar(index);
    return pattern;
}

bool complete(const QString &pattern)
{
    return !pattern.contains(QLatin1Char('_'));
}

int key(runs::Direction direction)
{
    return direction == runs::Direction::Across ? 0 : 1;
}

} // namespace

QString RunFault::tooltip() const
{
    if (fault == Fault::NotAWord)
        return QStringLiteral("Hors dictionnaire : %1, %2").arg(run.name(), pattern);
    if (runs::longerThanAnyWord(run.length()))
        return runs::longerThanAnyWordImpasse(run.name(), run.length());
    return QStringLiteral("Impasse : %1, %2, aucun mot").arg(run.name(), pattern);
}

QString RunFault::reportLine() const
{
    if (fault == Fault::Impasse && runs::longerThanAnyWord(run.length()))
        return runs::longerThanAnyWordReason(run.name(), run.length());
    return QStringLiteral("%1, %2").arg(run.name(), pattern);
}

LiveCheck::LiveCheck(crossings::AnyFits fits)
    : m_fits(std::move(fits))
{
}

void LiveCheck::setFits(crossings::AnyFits fits)
{
    m_fits = std::move(fits);
    m_answers.clear();
}

bool LiveCheck::fits(const QString &pattern, int length)
{
    if (const auto known = m_answers.constFind(pattern); known != m_answers.cend())
        return known.value();
    if (m_answers.size() >= MaxAnswers)
        m_answers.clear();
    ++m_questions;
    const bool answer = m_fits(pattern, length);
    m_answers.insert(pattern, answer);
    return answer;
}

std::optional<RunFault> LiveCheck::checkRun(const runs::Board &board, const runs::Run &run)
{
    if (!m_fits || run.length() < schema::MinWordLength)
        return std::nullopt;
    QString pattern = patternOf(board, run);
    // No word is as long as a longer run: nothing to ask.
    if (!runs::longerThanAnyWord(run.length()) && fits(pattern, run.length()))
        return std::nullopt;
    const Fault fault = complete(pattern) ? Fault::NotAWord : Fault::Impasse;
    return RunFault{run, std::move(pattern), fault};
}

void LiveCheck::reset(const runs::Board &board)
{
    m_board = board;
    m_faults.clear();
    for (const runs::Run &run : runs::gridRuns(board))
        if (std::optional<RunFault> found = checkRun(board, run))
            m_faults.emplace(Key{key(run.direction), run.cells.front()}, std::move(*found));
    indexCells();
}

std::vector<int> LiveCheck::update(const runs::Board &board, const std::vector<int> &changed)
{
    const std::vector<int> before = cellsOfFaults();
    if (board.rows != m_board.rows || board.columns != m_board.columns) {
        reset(board);
    } else {
        // The changed cells, and the neighbours of a cell that became or stopped being a
        // black square: a run that ends beside it now ends elsewhere.
        std::vector<int> touched;
        for (int index : changed) {
            if (!cellindex::valid(index))
                continue;
            touched.push_back(index);
            if (board.black[index - 1] == m_board.black[index - 1])
                continue;
            const int row = cellindex::rowOf(index), column = cellindex::columnOf(index);
            if (column > 1)
                touched.push_back(index - 1);
            if (column < cellindex::Columns)
                touched.push_back(index + 1);
            if (row > 1)
                touched.push_back(index - cellindex::Columns);
            if (row < cellindex::Rows)
                touched.push_back(index + cellindex::Columns);
        }
        std::sort(touched.begin(), touched.end());
        touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
        auto isTouched = [&](int index) { return std::binary_search(touched.begin(), touched.end(), index); };
        std::erase_if(m_faults, [&](const auto &entry) {
            return std::any_of(entry.second.run.cells.begin(), entry.second.run.cells.end(), isTouched);
        });
        for (const runs::Run &run : runs::runsThrough(board, touched, schema::MinWordLength, std::max(cellindex::Rows, cellindex::Columns)))
            if (std::optional<RunFault> found = checkRun(board, run))
                m_faults.insert_or_assign(Key{key(run.direction), run.cells.front()}, std::move(*found));
        m_board = board;
        indexCells();
    }
    // The cells whose mark may have changed: those of the faults before and after.
    std::vector<int> redraw = before;
    const std::vector<int> after = cellsOfFaults();
    redraw.insert(redraw.end(), after.begin(), after.end());
    std::sort(redraw.begin(), redraw.end());
    redraw.erase(std::unique(redraw.begin(), redraw.end()), redraw.end());
    return redraw;
}

std::vector<int> LiveCheck::clear()
{
    std::vector<int> had = cellsOfFaults();
    m_faults.clear();
    indexCells();
    return had;
}

std::vector<int> LiveCheck::cellsOfFaults() const
{
    std::vector<int> cells;
    for (const auto &[k, fault] : m_faults)
        cells.insert(cells.end(), fault.run.cells.begin(), fault.run.cells.end());
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    return cells;
}

void LiveCheck::indexCells()
{
    m_cellFault.fill(Fault::None);
    for (const auto &[k, fault] : m_faults)
        for (int index : fault.run.cells)
            m_cellFault[index - 1] = std::max(m_cellFault[index - 1], fault.fault);
}

std::vector<RunFault> LiveCheck::faults() const
{
    std::vector<RunFault> out;
    out.reserve(m_faults.size());
    for (const auto &[k, fault] : m_faults)
        out.push_back(fault);
    return out;
}

QString LiveCheck::tooltipAt(int index) const
{
    if (faultAt(index) == Fault::None)
        return {};
    QStringList lines;
    for (const auto &[k, fault] : m_faults)
        if (std::find(fault.run.cells.begin(), fault.run.cells.end(), index) != fault.run.cells.end())
            lines << fault.tooltip();
    return lines.join(QLatin1Char('\n'));
}

QString Report::Twice::text() const
{
    return QStringLiteral("%1 : %2 et %3").arg(word, first.name(), second.name());
}

QString WordKinds::summary() const
{
    return QStringLiteral("Mots courants : %1 ; rares : %2 ; formes littéraires : %3 ; jamais proposés : %4 ; à vous : %5.")
        .arg(common)
        .arg(rare)
        .arg(literary)
        .arg(neverProposed)
        .arg(own);
}

WordKinds wordKinds(const runs::Board &board, const WordSource &source)
{
    WordKinds kinds;
    kinds.scored = source.scored();
    if (!kinds.scored)
        return kinds;
    for (const runs::Run &run : runs::gridRuns(board)) {
        if (run.length() < schema::MinWordLength || runs::longerThanAnyWord(run.length()))
            continue;
        const QString word = patternOf(board, run);
        if (!std::all_of(word.begin(), word.end(), [](QChar c) { return c >= u'A' && c <= u'Z'; }))
            continue;
        const WordNumbers numbers = source.match(word, run.length());
        if (numbers.empty())
            continue; // outside the dictionary: the report names it there
        const std::vector<std::uint8_t> scores = source.scores(run.length(), std::span(numbers.data(), 1));
        const int order = scores.empty() ? wordscores::order::Common : scores.front();
        namespace o = wordscores::order;
        if (order >= o::Own) {
            ++kinds.own;
        } else if (order >= o::Common) {
            ++kinds.common;
        } else if (order >= o::RareVerbForm) {
            ++kinds.rare;
            kinds.rareWords.emplace_back(word, run);
        } else if (order == o::LiteraryOnly) {
            ++kinds.literary;
            kinds.literaryWords.emplace_back(word, run);
        } else {
            ++kinds.neverProposed;
            kinds.neverProposedWords.emplace_back(word, run);
        }
    }
    return kinds;
}

Report report(const runs::Board &board, const LiveCheck &check, const WordSource *source)
{
    Report r;
    r.columns = board.columns;
    r.rows = board.rows;
    r.cells = board.rows * board.columns;
    for (int row = 1; row <= board.rows; ++row)
        for (int column = 1; column <= board.columns; ++column)
            if (board.black[cellindex::of(row, column) - 1])
                ++r.blacks;

    std::vector<std::pair<QString, runs::Run>> words; // the complete runs of letters
    for (const runs::Run &run : runs::gridRuns(board)) {
        const bool across = run.direction == runs::Direction::Across;
        auto count = [&](Report::Counts &counts) { ++(across ? counts.across : counts.down); };
        if (run.length() == 1) {
            count(r.singles);
        } else if (run.length() == 2) {
            count(r.pairs);
        } else {
            count(r.words);
            const QString pattern = patternOf(board, run);
            if (!complete(pattern)) {
                count(r.open);
                continue;
            }
            count(r.complete);
            if (std::all_of(pattern.begin(), pattern.end(), [](QChar c) { return c >= u'A' && c <= u'Z'; }))
                words.emplace_back(pattern, run);
        }
    }
    // Every two runs holding the same word, in the order of the runs.
    for (size_t i = 0; i < words.size(); ++i)
        for (size_t j = i + 1; j < words.size(); ++j)
            if (words[i].first == words[j].first)
                r.twice.push_back({words[i].first, words[i].second, words[j].second});

    for (RunFault &fault : check.faults())
        (fault.fault == Fault::NotAWord ? r.notWords : r.impasses).push_back(std::move(fault));
    if (source)
        r.kinds = wordKinds(board, *source);
    return r;
}

} // namespace vorane::gridcheck
