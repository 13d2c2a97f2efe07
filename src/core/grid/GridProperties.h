// The title and the author of a grid, kept in the grid file beside its grid.
//
// They live in a table of their own (Proprietes, one record), which the grid's own tables
// never refer to: a grid file without it reads as having neither, and writing them adds
// the table without touching Parametres, Cases, DefH or DefV.
#pragma once

#include "core/storage/Status.h"

#include <QString>

namespace vorane {

struct GridProperties {
    QString title;
    QString author;
    bool operator==(const GridProperties &) const = default;
};

class Connection;

namespace gridproperties {

// The longest title or author kept; anything beyond is cut off.
inline constexpr int MaxLength = 200;

// Reads the title and the author of a grid file; a file that has none gives empty texts.
// Only a grid file (gridfile::check) is read.
Status read(const QString &gridPath, GridProperties &properties);
// Writes them into a grid file, in one transaction, trimmed of surrounding spaces.
Status write(const QString &gridPath, const GridProperties &properties);

// Writes them through a connection to a grid file already in a write transaction.
Status writeInto(Connection &connection, const GridProperties &properties);

// The title to show for a grid: the author's title, else the file's name without its
// extension.
QString shownTitle(const GridProperties &properties, const QString &gridPath);

} // namespace gridproperties
} // namespace vorane
