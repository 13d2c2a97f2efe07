#include "windows/fill/GridFilling.h"

#include "core/editor/EditSession.h"
#include "ui/Messages.h"
#include "ui/Seams.h"
#include "ui/WindowCommands.h"

#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QPainter>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace vorane {

namespace {

const QString GridComplete = QStringLiteral("La grille est déjà remplie : elle n'a plus de case vide.");
const QString NoMarkedRun = QStringLiteral(
    "Aucune suite n'est marquée : marquez d'abord la suite à remplir (outil de sélection, F2 ou F3).");
const QString RunComplete = QStringLiteral("La suite marquée est déjà remplie : elle n'a plus de case vide.");

bool hasEmptyCell(const fill::Grid &grid, const std::vector<int> &cells)
{
    return std::any_of(cells.begin(), cells.end(), [&](int c) { return grid.cells[std::size_t(c)] == '.'; });
}

const QString SuggestHint = QStringLiteral("\nPour chercher une case noire qui permette de la remplir : Ctrl+Alt+R.");

QString suggestingLine(qint64 seconds)
{
    return QStringLiteral("Recherche d'une case noire en cours : %1 s").arg(seconds);
}

// The grid as a suggestion would leave it: its black squares and placed letters as they
// are, the suggested black squares framed in red, the letters of the fill in grey.
class SuggestionPreview : public QWidget {
public:
    SuggestionPreview(QWidget *parent, const fill::Grid &asked, const fill::Suggestion &suggestion)
        : QWidget(parent), m_asked(asked), m_suggestion(suggestion)
    {
        setObjectName(QStringLiteral("fillSuggestionPreview"));
        setMinimumSize(Cell * asked.columns + 2, Cell * asked.rows + 2);
    }

    void show(const fill::Grid &asked, const fill::Suggestion &suggestion)
    {
        m_asked = asked;
        m_suggestion = suggestion;
        setMinimumSize(Cell * asked.columns + 2, Cell * asked.rows + 2);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QFont font = painter.font();
        font.setPixelSize(Cell * 2 / 3);
        painter.setFont(font);
        const fill::Grid &filled = m_suggestion.outcome.grid;
        for (int r = 0; r < m_asked.rows; ++r)
            for (int c = 0; c < m_asked.columns; ++c) {
                const int at = r * m_asked.columns + c;
                const QRect box(1 + c * Cell, 1 + r * Cell, Cell, Cell);
                const char was = m_asked.cells[std::size_t(at)];
                const char now = at < int(filled.cells.size()) ? filled.cells[std::size_t(at)] : was;
                painter.fillRect(box, now == '#' ? Qt::black : Qt::white);
                painter.setPen(Qt::black);
                painter.drawRect(box);
                if (now == '#' && was != '#') {
                    painter.setPen(QPen(Qt::red, 3));
                    painter.drawRect(box.adjusted(2, 2, -2, -2));
                } else if (now != '#' && now != '.') {
                    painter.setPen(was == '.' ? Qt::gray : Qt::black);
                    painter.drawText(box, Qt::AlignCenter, QString(QChar::fromLatin1(now)));
                }
            }
    }

private:
    static constexpr int Cell = 22;
    fill::Grid m_asked;
    fill::Suggestion m_suggestion;
};

QString progressLine(int filled, int runs, qint64 seconds)
{
    return QStringLiteral("Remplissage en cours : %1 suites sur %2 remplies, %3 s").arg(filled).arg(runs).arg(seconds);
}

} // namespace

GridFilling::GridFilling(QWidget *window, EditSession &session, ui::WindowCommands &commands, SourceWait dictionary)
    : QObject(window), m_window(window), m_session(session), m_dictionary(std::move(dictionary))
{
    commands.addSeparator();
    fillAction = commands.add(QStringLiteral("Remplir la grille"), QKeySequence(Qt::CTRL | Qt::Key_R), [this] { fillGrid(); });
    fillAction->setObjectName(QStringLiteral("fillAction"));
    fillRunAction = commands.add(QStringLiteral("Remplir la suite marquée"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R),
                                 [this] { fillMarkedRun(); });
    fillRunAction->setObjectName(QStringLiteral("fillRunAction"));
    // Off: the fill takes the words people use first and rare or literary forms only where
    // nothing else fits. On: every word of the dictionary alike.
    fillEveryWordAction = commands.add(QStringLiteral("Remplir avec tous les mots"), QKeySequence(), [] {});
    fillEveryWordAction->setObjectName(QStringLiteral("fillEveryWordAction"));
    fillEveryWordAction->setCheckable(true);
    suggestAction = commands.add(QStringLiteral("Suggérer une case noire"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R),
                                 [this] { suggestBlackSquare(); });
    suggestAction->setObjectName(QStringLiteral("suggestAction"));
    // Greyed in the menu without a marked run; its keys stay live, to say why.
    connect(commands.menu(), &QMenu::aboutToShow, this, [this] { fillRunAction->setEnabled(!markedCells().empty()); });
    connect(commands.menu(), &QMenu::aboutToHide, this, [this] { fillRunAction->setEnabled(true); });
    nextSeed = QRandomGenerator::global()->generate64();
}

GridFilling::~GridFilling()
{
    m_stop = true;
    if (m_worker.joinable())
        m_worker.join();
}

void GridFilling::fillGrid()
{
    if (!ready())
        return;
    if (usedGrid().cells.find('.') == std::string::npos)
        tell(GridComplete);
    else
        fill({});
}

void GridFilling::fillMarkedRun()
{
    if (!ready())
        return;
    std::vector<int> cells = markedCells();
    if (cells.empty())
        tell(NoMarkedRun);
    else if (!hasEmptyCell(usedGrid(), cells))
        tell(RunComplete);
    else
        fill(std::move(cells));
}

bool GridFilling::ready() const
{
    return !running() && m_session.grid().CellsLoaded() && m_session.rows() >= 1 && m_session.columns() >= 1;
}

void GridFilling::tell(const QString &why)
{
    ui::dialogs().message(m_window, why, ui::Information, ui::Buttons::Ok);
}

fill::Grid GridFilling::usedGrid() const
{
    return fill::Grid::of(m_session.board());
}

std::vector<int> GridFilling::markedCells() const
{
    const int rows = m_session.rows();
    const int columns = m_session.columns();
    std::vector<int> cells;
    for (const int index : m_session.run().SelectedCells)
        if (const int cell = fill::Grid::cellAt(index, rows, columns); cell >= 0)
            cells.push_back(cell);
    return cells;
}

void GridFilling::fill(std::vector<int> cells)
{
    m_dictionary([this, guard = QPointer<GridFilling>(this), cells = std::move(cells)](std::shared_ptr<const WordSource> dictionary) {
        if (guard && dictionary && !running())
            start(std::move(dictionary), cells);
    });
}

void GridFilling::start(std::shared_ptr<const WordSource> dictionary, std::vector<int> cells)
{
    if (!ready())
        return;
    m_asked = usedGrid();
    m_stop = false;
    m_stopAsked = false;
    // The total shows from the start, before the words are ready.
    m_progress.runs = fill::runsToFill(m_asked);
    m_progress.filled = 0;
    m_started = std::chrono::steady_clock::now();
    const fill::Options options = optionsFor(nextSeed);
    nextSeed = QRandomGenerator::global()->generate64();
    m_suggesting = false;
    showProgress();
    m_worker = std::thread([this, dictionary, options, grid = m_asked, cells = std::move(cells)] {
        const std::shared_ptr<const fill::Lexicon> words = fill::Lexicon::of(dictionary);
        const fill::Outcome outcome = cells.empty() ? fill::fillGrid(grid, *words, options, &m_progress)
                                                    : fill::fillCells(grid, cells, *words, options, &m_progress);
        QMetaObject::invokeMethod(this, [this, outcome] { ended(outcome); }, Qt::QueuedConnection);
    });
}

fill::Options GridFilling::optionsFor(std::uint64_t seed)
{
    fill::Options options;
    options.seed = seed;
    options.timeLimit = timeLimit;
    options.stop = &m_stop;
    options.everyWord = fillEveryWordAction->isChecked();
    return options;
}

void GridFilling::suggestBlackSquare(int from)
{
    if (!ready())
        return;
    if (usedGrid().cells.find('.') == std::string::npos) {
        tell(GridComplete);
        return;
    }
    m_dictionary([this, guard = QPointer<GridFilling>(this), from](std::shared_ptr<const WordSource> dictionary) {
        if (!guard || !dictionary || !ready())
            return;
        const fill::Grid grid = usedGrid();
        // The last failed fill of this very grid tells which runs were hardest.
        const fill::Outcome failed = m_failed.grid.cells == grid.cells && m_failed.grid.columns == grid.columns ? m_failed
                                                                                                             : fill::Outcome{};
        m_asked = grid;
        m_stop = false;
        m_stopAsked = false;
        m_suggesting = true;
        m_started = std::chrono::steady_clock::now();
        const fill::Options options = optionsFor(nextSeed);
        showProgress();
        m_worker = std::thread([this, dictionary, options, grid, failed, from] {
            const std::shared_ptr<const fill::Lexicon> words = fill::Lexicon::of(dictionary);
            const fill::Suggestion suggestion = fill::suggestBlack(grid, *words, options, failed, from);
            QMetaObject::invokeMethod(this, [this, suggestion] { suggestionFound(suggestion); }, Qt::QueuedConnection);
        });
    });
}

void GridFilling::suggestionFound(const fill::Suggestion &suggestion)
{
    if (m_worker.joinable())
        m_worker.join();
    m_tick->stop();
    m_progressWindow->hide();
    m_suggesting = false;
    if (m_stopAsked) {
        emit suggestionEnded(false);
        return;
    }
    if (!suggestion.found) {
        if (m_suggestionWindow)
            m_suggestionWindow->hide();
        ui::dialogs().message(m_window,
                              QStringLiteral("Aucune case noire essayée (%1 essais) ne permet de remplir la grille.").arg(suggestion.tried),
                              ui::Information, ui::Buttons::Ok);
        emit suggestionEnded(false);
        return;
    }
    m_suggestion = suggestion;
    showSuggestion();
    emit suggestionEnded(true);
}

void GridFilling::showSuggestion()
{
    if (!m_suggestionWindow) {
        m_suggestionWindow = new QDialog(m_window);
        m_suggestionWindow->setObjectName(QStringLiteral("fillSuggestion"));
        m_suggestionWindow->setWindowTitle(QStringLiteral("Suggérer une case noire"));
        m_suggestionWindow->setWindowModality(Qt::WindowModal);
        m_suggestionText = new QLabel(m_suggestionWindow);
        m_suggestionText->setObjectName(QStringLiteral("fillSuggestionText"));
        m_preview = new SuggestionPreview(m_suggestionWindow, m_asked, m_suggestion);
        auto *apply = new QPushButton(QStringLiteral("Appliquer"), m_suggestionWindow);
        apply->setObjectName(QStringLiteral("suggestApply"));
        auto *other = new QPushButton(QStringLiteral("Autre suggestion"), m_suggestionWindow);
        other->setObjectName(QStringLiteral("suggestOther"));
        auto *cancel = new QPushButton(QStringLiteral("Annuler"), m_suggestionWindow);
        cancel->setObjectName(QStringLiteral("suggestCancel"));
        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(apply);
        buttons->addWidget(other);
        buttons->addWidget(cancel);
        auto *layout = new QVBoxLayout(m_suggestionWindow);
        layout->addWidget(m_suggestionText);
        layout->addWidget(m_preview, 0, Qt::AlignHCenter);
        layout->addLayout(buttons);
        connect(apply, &QPushButton::clicked, this, &GridFilling::applySuggestion);
        connect(other, &QPushButton::clicked, this, [this] {
            m_suggestionWindow->hide();
            suggestBlackSquare(m_suggestion.next);
        });
        connect(cancel, &QPushButton::clicked, m_suggestionWindow, &QDialog::reject);
    }
    m_suggestionText->setText(fill::suggestionMessage(m_suggestion, m_asked.columns) + QLatin1Char('.'));
    static_cast<SuggestionPreview *>(m_preview)->show(m_asked, m_suggestion);
    m_suggestionWindow->show();
}

void GridFilling::applySuggestion()
{
    m_suggestionWindow->hide();
    // The grid may have changed since: the suggestion is for the grid it was made on.
    if (usedGrid().cells != m_asked.cells)
        return;
    const fill::Grid &filled = m_suggestion.outcome.grid;
    // The black squares and every letter of the fill, as one step of the history.
    m_session.apply([&](GridModel &grid) {
        for (std::size_t at = 0; at < m_asked.cells.size(); ++at) {
            if (m_asked.cells[at] != '.')
                continue;
            const int index = fill::Grid::indexAt(int(at), m_asked.columns);
            if (filled.cells[at] == '#')
                grid.setBackColour(index, colours::Black);
            else if (filled.cells[at] != '.')
                grid.setText(index, QString(QChar::fromLatin1(filled.cells[at])));
        }
    });
}

void GridFilling::showProgress()
{
    if (!m_progressWindow) {
        m_progressWindow = new QDialog(m_window);
        m_progressWindow->setObjectName(QStringLiteral("fillProgress"));
        m_progressWindow->setWindowTitle(QStringLiteral("Remplir la grille"));
        m_progressWindow->setWindowModality(Qt::WindowModal);
        m_progressText = new QLabel(m_progressWindow);
        m_progressText->setObjectName(QStringLiteral("fillProgressText"));
        // Wide enough for the longest progress line, so the window never cuts it.
        m_progressText->setMinimumWidth(m_progressText->fontMetrics().horizontalAdvance(
            progressLine(999, 999, 9999)) + 8);
        auto *stopButton = new QPushButton(QStringLiteral("Arrêter"), m_progressWindow);
        stopButton->setObjectName(QStringLiteral("fillStop"));
        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(stopButton);
        auto *layout = new QVBoxLayout(m_progressWindow);
        layout->addWidget(m_progressText);
        layout->addLayout(buttons);
        connect(stopButton, &QPushButton::clicked, this, &GridFilling::stop);
        // Escape and the window's close button reject the window: the fill stops.
        connect(m_progressWindow, &QDialog::rejected, this, &GridFilling::stop);
        m_tick = new QTimer(this);
        m_tick->setInterval(200);
        connect(m_tick, &QTimer::timeout, this, [this] {
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - m_started).count();
            m_progressText->setText(m_suggesting ? suggestingLine(seconds)
                                                 : progressLine(m_progress.filled.load(), m_progress.runs.load(), seconds));
        });
    }
    m_progressText->setText(m_suggesting ? suggestingLine(0) : progressLine(0, m_progress.runs.load(), 0));
    m_tick->start();
    m_progressWindow->show();
}

void GridFilling::stop()
{
    m_stop = true;
    m_stopAsked = true;
}

void GridFilling::ended(const fill::Outcome &outcome)
{
    if (m_worker.joinable())
        m_worker.join();
    m_tick->stop();
    m_progressWindow->hide();

    // Once the author has asked to stop, a fill found meanwhile is dropped as well.
    const fill::Result result = m_stopAsked ? fill::Result::Stopped : outcome.result;
    switch (result) {
    case fill::Result::Filled: {
        // Every cell the fill gave a letter, as one step of the history.
        std::vector<Placement> placements;
        for (std::size_t at = 0; at < m_asked.cells.size(); ++at)
            if (m_asked.cells[at] == '.' && outcome.grid.cells[at] != '.')
                placements.push_back({{fill::Grid::indexAt(int(at), m_asked.columns)},
                                      QString(QChar::fromLatin1(outcome.grid.cells[at]))});
        m_session.placeWords(placements);
        break;
    }
    case fill::Result::NoFill:
    case fill::Result::TimedOut:
        m_failed = outcome;
        m_failed.grid = m_asked;
        ui::dialogs().message(m_window, fill::failureMessage(outcome, timeLimit) + SuggestHint, ui::Information, ui::Buttons::Ok);
        break;
    case fill::Result::Stopped:
        break;
    }
    emit finished(result);
}

} // namespace vorane
