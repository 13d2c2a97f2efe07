// The program's fixed message box titles and the file failure message.
#pragma once

#include "storage/Status.h"

#include <QString>

namespace vorane::ui {

inline const QString Erreur = QStringLiteral("ERREUR");
inline const QString Attention = QStringLiteral("ATTENTION");
inline const QString Information = QStringLiteral("INFORMATION");
inline const QString Remarque = QStringLiteral("REMARQUE");

// "E1 " / "E2 " + number + " Erreur fichier."
inline QString fileErrorText(const QString &action, int number)
{
    return action + QString::number(number) + QStringLiteral(" Erreur fichier.");
}

// The message shown when the dictionary cannot be used.
inline QString dictionaryErrorText(const Status &status)
{
    return QStringLiteral("Le dictionnaire ne peut pas être utilisé :\n%1\nAucune recherche n'est possible.").arg(status.message);
}

} // namespace vorane::ui
