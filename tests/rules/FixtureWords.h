// "Does any word fit?" answered from a small table of words by length, with a plain scan:
// the fixture the dead-end rule and the grid's check are tested with.
#pragma once

#include "core/words/Crossings.h"
#include "core/words/PatternMatcher.h"

#include <QStringList>

#include <map>

namespace vorane::test {

// The table must outlive the answer (a function's static table does).
inline crossings::AnyFits fitsFrom(const std::map<int, QStringList> &columns)
{
    return [&columns](const QString &pattern, int length) {
        const auto column = columns.find(length);
        if (column == columns.end())
            return false;
        for (const QString &word : column->second)
            if (wordFits(word, pattern, length))
                return true;
        return false;
    };
}

} // namespace vorane::test
