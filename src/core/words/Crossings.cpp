// Dead ends of a listed word, and the sliced check of a whole list.
#include "core/words/Crossings.h"

#include "core/storage/Schema.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace vorane::crossings {

AnyFits sourceFits(std::shared_ptr<const WordSource> source)
{
    return [source = std::move(source)](const QString &pattern, int length) { return source && source->anyFits(pattern, length); };
}

QString DeadEnd::tooltip() const
{
    return QStringLiteral("Impasse : %1, %2, aucun mot").arg(run, pattern);
}

CrossingCheck::CrossingCheck(const runs::Board &board, const std::vector<int> &cells, AnyFits fits)
    : m_fits(std::move(fits))
{
    std::vector<int> own(cells);
    std::sort(own.begin(), own.end());
    for (runs::Run &run : runs::runsThrough(board, cells, schema::MinWordLength, schema::MaxWordLength)) {
        // The marked run itself is what the search answered; only the others are crossings.
        if (run.cells == own)
            continue;
        Crossing crossing;
        int met = 0;
        for (int index : run.cells) {
            const auto at = std::find(cells.begin(), cells.end(), index);
            const int letter = at == cells.end() ? -1 : static_cast<int>(at - cells.begin());
            if (letter >= 0) {
                crossing.single = static_cast<int>(crossing.letterAt.size());
                ++met;
            }
            crossing.letterAt.push_back(letter);
            crossing.pattern += letter >= 0 ? QLatin1Char('_') : board.patternChar(index);
        }
        if (met != 1)
            crossing.single = -1;
        crossing.run = std::move(run);
        m_crossings.push_back(std::move(crossing));
    }
}

QString CrossingCheck::patternWith(const Crossing &crossing, const QString &word) const
{
    QString pattern = crossing.pattern;
    for (qsizetype k = 0; k < pattern.size(); ++k) {
        // The letters go in as placing the word writes them: upper-cased, none past its end.
        const int letter = crossing.letterAt[static_cast<size_t>(k)];
        if (letter >= 0)
            pattern[k] = letter < word.size() ? word[letter].toUpper() : QLatin1Char('_');
    }
    return pattern;
}

int CrossingCheck::maskedLetter(const Crossing &crossing, const QString &word) const
{
    if (!m_letterMasks || crossing.single < 0)
        return -1;
    const int letter = crossing.letterAt[static_cast<size_t>(crossing.single)];
    if (letter >= word.size())
        return -1;
    // Upper-cased as placing the word writes it; plain letters without the case tables.
    char16_t c = word[letter].unicode();
    if (c >= u'a' && c <= u'z')
        c = static_cast<char16_t>(c - (u'a' - u'A'));
    else if (c > 0x7f)
        c = word[letter].toUpper().unicode();
    return c >= u'A' && c <= u'Z' ? c - u'A' : -1;
}

std::uint32_t CrossingCheck::maskOf(Crossing &crossing)
{
    if (!crossing.mask) {
        std::uint32_t mask = 0;
        QString pattern = crossing.pattern;
        for (int k = 0; k < 26; ++k) {
            pattern[crossing.single] = QChar(u'A' + k);
            if (m_fits(pattern, crossing.run.length()))
                mask |= 1u << k;
        }
        crossing.mask = mask;
    }
    return *crossing.mask;
}

bool CrossingCheck::fitsAsPattern(Crossing &crossing, const QString &word)
{
    const QString pattern = patternWith(crossing, word);
    auto known = crossing.answers.constFind(pattern);
    if (known == crossing.answers.cend())
        known = crossing.answers.insert(pattern, m_fits(pattern, crossing.run.length()));
    return known.value();
}

bool CrossingCheck::fits(Crossing &crossing, const QString &word)
{
    if (const int c = maskedLetter(crossing, word); c >= 0)
        return (maskOf(crossing) >> c) & 1u;
    // Any other letter, or a run met in several cells: the pattern itself is asked.
    return fitsAsPattern(crossing, word);
}

std::optional<DeadEnd> CrossingCheck::check(const QString &word)
{
    for (Crossing &crossing : m_crossings)
        if (!fits(crossing, word))
            return DeadEnd{crossing.run.name(), patternWith(crossing, word)};
    return std::nullopt;
}

QString CrossingCheck::tooltip(const QString &word)
{
    for (Crossing &crossing : m_crossings) {
        const int letter = maskedLetter(crossing, word);
        if (letter < 0) {
            if (fitsAsPattern(crossing, word))
                continue;
            return DeadEnd{crossing.run.name(), patternWith(crossing, word)}.tooltip();
        }
        if ((maskOf(crossing) >> letter) & 1u)
            continue;
        // A letter A..Z of a run met in one cell: its tooltip depends on the letter alone.
        QString &known = crossing.tooltips[static_cast<size_t>(letter)];
        if (known.isEmpty())
            known = DeadEnd{crossing.run.name(), patternWith(crossing, word)}.tooltip();
        return known;
    }
    return {};
}

std::vector<runs::Run> CrossingCheck::crossingRuns() const
{
    std::vector<runs::Run> out;
    for (const Crossing &crossing : m_crossings)
        out.push_back(crossing.run);
    return out;
}

bool CrossingCheck::asksAsWell(const CrossingCheck &other) const
{
    return std::equal(m_crossings.begin(), m_crossings.end(), other.m_crossings.begin(), other.m_crossings.end(),
                      [](const Crossing &a, const Crossing &b) {
                          return a.run == b.run && a.pattern == b.pattern && a.letterAt == b.letterAt;
                      });
}

QHash<int, QString> deadEnds(CrossingCheck &check, const QStringList &words)
{
    QHash<int, QString> found;
    for (qsizetype row = 0; row < words.size(); ++row)
        if (QString why = check.tooltip(words[row]); !why.isEmpty())
            found.insert(static_cast<int>(row), std::move(why));
    return found;
}

CrossingMarker::CrossingMarker(QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(0);
    connect(m_timer, &QTimer::timeout, this, &CrossingMarker::slice);
}

CrossingMarker::~CrossingMarker() = default;

void CrossingMarker::start(CrossingCheck check, QStringList words)
{
    abandon();
    m_check.emplace(std::move(check));
    m_words = std::move(words);
    m_next = 0;
    // The first slice runs once the events already waiting (the list's drawing) are done.
    m_timer->start();
}

void CrossingMarker::abandon()
{
    ++m_generation;
    m_timer->stop();
    m_check.reset();
    m_words.clear();
    m_next = 0;
}

void CrossingMarker::slice()
{
    if (!m_check)
        return;
    const quint64 generation = m_generation;
    QElapsedTimer clock;
    clock.start();
    int done = 0;
    while (m_next < m_words.size()) {
        const int row = m_next++;
        if (const std::optional<DeadEnd> blocked = m_check->check(m_words.at(row))) {
            emit deadEnd(row, blocked->tooltip());
            // Whoever took the report may have started another check or stopped this one.
            if (generation != m_generation)
                return;
        }
        ++done;
        if ((m_sliceWords > 0 && done >= m_sliceWords) || clock.nsecsElapsed() / 1000 >= SliceBudgetUs)
            break;
    }
    if (m_next < m_words.size()) {
        m_timer->start();
        return;
    }
    abandon();
    emit finished();
}

} // namespace vorane::crossings
