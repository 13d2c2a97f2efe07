// Checking a fill: every run a word, no word twice, the placed letters kept.
#include "core/words/FillerGrid.h"

#include <set>

namespace vorane::fill {

std::vector<std::string> fillFaults(const Grid &before, const Grid &after, const Lexicon &lexicon)
{
    std::vector<std::string> faults;
    for (std::size_t c = 0; c < before.cells.size(); ++c)
        if (!isEmpty(before.cells[c]) && before.cells[c] != after.cells[c])
            faults.push_back("cell " + std::to_string(c) + " changed");
    std::set<std::string> seen;
    for (const Span &run : wordRuns(after)) {
        const std::string word = patternOf(after, run);
        const bool kept = patternOf(before, run) == word; // complete before: kept as it was
        std::vector<std::uint8_t> letters;
        bool allLetters = true;
        for (char c : word) {
            allLetters = allLetters && isLetter(c);
            letters.push_back(std::uint8_t(c - 'A'));
        }
        const bool known = allLetters && lexicon.find(run.length, letters.data()) >= 0;
        if (!known && !kept)
            faults.push_back(word + " is not a word");
        if (known && !seen.insert(word).second)
            faults.push_back(word + " twice");
    }
    return faults;
}

} // namespace vorane::fill
