// What the filler tells the author in French: the run with no fill, the time limit passed.
#include "core/words/Filler.h"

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

} // namespace vorane::fill
