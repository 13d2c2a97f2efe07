// The files the program is working with, which nothing it writes may replace.
#pragma once

#include <QString>
#include <QStringList>

namespace vorane::filesinuse {

// The grid being worked on, every database file a window has open (grid, dictionary),
// and the template and dictionary of the data directory.
QStringList all();

// The file of all() that `path` would replace, or empty when none: the same file reached
// by another name (a link, "..", another spelling of the folder) counts.
QString replacedBy(const QString &path);

// The folders whose files the program keeps for itself: the author's own words (the list
// and the copies of a damaged one set aside) and the grids' lock files.
QStringList keptFolders();

// The folder of keptFolders() that `path` lies in, at any depth, whether or not the file is
// there yet; empty when none. A folder reached by another name counts.
QString keptFolderHolding(const QString &path);

} // namespace vorane::filesinuse
