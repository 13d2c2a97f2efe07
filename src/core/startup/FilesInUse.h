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

} // namespace vorane::filesinuse
