// The program's fixed message box titles, the file failure messages, and the hourglass
// shown while a file is waited for.
#pragma once

#include "core/storage/FileProblems.h"
#include "core/storage/Status.h"

#include <QCursor>
#include <QDir>
#include <QGuiApplication>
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

// The message of a grid that Open could not take: "E2 " + number + " Erreur fichier.", and
// for a grid another program holds, a second line that says so.
inline QString openErrorText(const Status &status, const QString &path)
{
    QString text = fileErrorText(QStringLiteral("E2 "), status.code);
    if (status.problem == FileProblem::InUse)
        text += QStringLiteral("\n« %1 » est utilisé par un autre programme. Fermez-le, puis ouvrez la vorane de nouveau.")
                    .arg(QDir::toNativeSeparators(path));
    return text;
}

// "<what> « <file> ».\n<reason>": what failed, on which file, and why in plain words.
inline QString fileFailureText(const QString &what, const QString &path, const Status &status)
{
    return QStringLiteral("%1 « %2 ».\n%3").arg(what, QDir::toNativeSeparators(path), status.message);
}

// The grid's size could not be written back into its file (grid window and size dialog).
inline QString sizeNotWrittenText(const QString &path, const Status &status)
{
    return fileFailureText(QStringLiteral("La taille de la grille n'a pas pu être enregistrée dans"), path, status);
}

// The hourglass, on while a file is waited for, off when the wait is over.
inline void showHourglass(bool waiting)
{
    if (waiting)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

// While a statement waits for another program's lock on a file, the pointer is the hourglass.
inline void showHourglassWhileFilesWait()
{
    fileproblems::setLockWaitNotifier(&showHourglass);
}

// The message shown when the dictionary cannot be used.
inline QString dictionaryErrorText(const Status &status)
{
    return QStringLiteral("Le dictionnaire ne peut pas être utilisé :\n%1\nAucune recherche n'est possible.").arg(status.message);
}

} // namespace vorane::ui
