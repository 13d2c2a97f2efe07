// Where the file dialogs of New and Open start: where the author keeps files, not the data directory.
#pragma once

#include <QString>

namespace vorane {

// The folder of `lastGrid` (the grid last created or opened in this run) while it exists;
// before any grid, or once that folder is gone, the user's documents folder, or the home
// folder when there is no documents folder.
QString gridDialogFolder(const QString &lastGrid);

} // namespace vorane
