// The starting folder of the grid file dialogs.
#include "core/startup/GridFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace vorane {

QString gridDialogFolder(const QString &lastGrid)
{
    if (!lastGrid.isEmpty()) {
        const QFileInfo grid(lastGrid);
        if (grid.absoluteDir().exists())
            return grid.absolutePath();
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

} // namespace vorane
