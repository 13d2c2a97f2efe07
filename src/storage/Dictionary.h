// The dictionary file: table Abcd, one column of words per length 3 to 20.
//
// How it works: a column's list runs from the first record down to its first empty
// value, the end of the table or the 200000th record, whichever comes first; nothing
// after that is ever searched. Opening reads every column once into memory, in stored
// order, and indexes it for the pattern search (see words/PatternMatcher.h). Windows
// that open the same unchanged file share one loaded copy for as long as one of them
// holds it. The file is opened read-only: nothing is ever written into it.
#pragma once

#include "storage/Status.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace vorane {

// The words of one length, in stored order, with a position index: for each position
// and each letter A..Z, the ascending numbers of the words holding that letter there
// (compared without regard to case).
struct WordColumn {
    int length = 0;
    std::vector<QString> words;
    std::vector<std::array<std::vector<std::uint32_t>, 26>> positions;

    void buildIndex();
    int size() const { return static_cast<int>(words.size()); }
};

class Dictionary {
public:
    static constexpr const char *FileName = "crucidic.don";

    // Opens and loads a dictionary; on failure returns null and says why in status.
    static std::shared_ptr<const Dictionary> open(const QString &path, Status *status);
    // Same, but loads from the file even if a copy is already shared.
    static std::shared_ptr<const Dictionary> load(const QString &path, Status *status);

    // Column of words of the given length; an empty column outside 3..20.
    const WordColumn &column(int length) const;
    const QString &path() const { return m_path; }
    int wordCount() const;

private:
    QString m_path;
    std::array<WordColumn, 21> m_columns;
};

} // namespace vorane
