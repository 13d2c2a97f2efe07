// What the filler tells the author in French: the run with no fill, the time limit passed.
#include "core/words/Filler.h"

#include <QStringList>

namespace vorane::fill {

QString noFillMessage(const Outcome &outcome)
{
    if (runs::longerThanAnyWord(outcome.failedRun.length))
        return runs::longerThanAnyWordImpasse(outcome.failedRun.name(), outcome.failedRun.length);
    return QStringLiteral("Aucun remplissage possible : %1, %2.")
        .arg(outcome.failedRun.name(), QString::fromStdString(outcome.failedPattern));
}

QString timedOutMessage(std::chrono::milliseconds limit)
{
    return QStringLiteral("Remplissage arrêté après %1 s, sans solution.").arg(limit.count() / 1000);
}

QString hardestRunSentence(const Outcome &outcome)
{
    if (outcome.failures == 0 || outcome.failedRun.length == 0)
        return {};
    return QStringLiteral("La suite la plus difficile : %1, %2 cases.").arg(outcome.failedRun.name()).arg(outcome.failedRun.length);
}

QString failureMessage(const Outcome &outcome, std::chrono::milliseconds limit)
{
    if (outcome.result == Result::NoFill)
        return noFillMessage(outcome);
    QString text = timedOutMessage(limit) + QStringLiteral("\nIl n'est pas prouvé qu'aucun remplissage n'existe.");
    if (const QString hardest = hardestRunSentence(outcome); !hardest.isEmpty())
        text += QLatin1Char('\n') + hardest;
    return text;
}

QString suggestionMessage(const Suggestion &suggestion, int columns)
{
    QStringList cells;
    for (int cell : suggestion.cells)
        cells << QStringLiteral("ligne %1, colonne %2").arg(cell / columns + 1).arg(QChar(u'A' + cell % columns));
    if (cells.size() == 1)
        return QStringLiteral("Case noire suggérée : ") + cells.first();
    return QStringLiteral("Cases noires suggérées : ") + cells.join(QStringLiteral(" et "));
}

} // namespace vorane::fill
