// Atomic template copy.
#include "core/startup/TemplateCopy.h"

#include "core/storage/GridFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace vorane {

Status copyTemplate(const QString &templatePath, const QString &destination)
{
    QFile source(templatePath);
    if (!QFileInfo(templatePath).isFile() || !source.open(QIODevice::ReadOnly))
        return Status::failure(ErrorCode::FileMissing,
                               QStringLiteral("Le modèle « %1 » est introuvable ou illisible.").arg(templatePath));
    // A damaged template would make a grid file that cannot be opened: refuse it before
    // anything is written at the destination.
    if (Status valid = gridfile::check(templatePath); !valid)
        return Status::failure(valid.code, QStringLiteral("Le modèle n'est pas un fichier de grille : %1").arg(valid.message));
    if (destination.isEmpty() || QFileInfo(destination).isDir())
        return Status::failure(ErrorCode::CopyFailed, QStringLiteral("« %1 » n'est pas un nom de fichier.").arg(destination));
    QSaveFile target(destination);
    target.setDirectWriteFallback(false);
    if (!target.open(QIODevice::WriteOnly))
        return Status::failure(ErrorCode::CopyFailed + target.error(),
                               QStringLiteral("Impossible d'écrire « %1 » : %2").arg(destination, target.errorString()));
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 16);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError)
            break;
        if (target.write(chunk) != chunk.size()) {
            target.cancelWriting();
            return Status::failure(ErrorCode::CopyFailed + target.error(),
                                   QStringLiteral("Impossible d'écrire « %1 » : %2").arg(destination, target.errorString()));
        }
    }
    if (source.error() != QFileDevice::NoError) {
        target.cancelWriting();
        return Status::failure(ErrorCode::CopyFailed, QStringLiteral("Lecture du modèle impossible : %1").arg(source.errorString()));
    }
    if (!target.commit())
        return Status::failure(ErrorCode::CopyFailed + target.error(),
                               QStringLiteral("Impossible d'écrire « %1 » : %2").arg(destination, target.errorString()));
    return Status::success();
}

} // namespace vorane
