// Reading the dictionary file's words into its columns, in bulk through SQLite.
#pragma once

#include "core/storage/Status.h"
#include "core/storage/WordColumn.h"

#include <QString>

#include <array>

namespace vorane::dictionaryreader {

// Reads and indexes every column of table Abcd, from a copy of the file in memory when it
// can be had; column n holds the words of length n (3 to 20). The file is opened read-only.
Status readColumns(const QString &path, std::array<WordColumn, 21> &columns);

} // namespace vorane::dictionaryreader
