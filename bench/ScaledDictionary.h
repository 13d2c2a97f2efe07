// Dictionaries many times larger than the built one, for the benchmarks' scale runs.
#pragma once

#include <QString>

namespace vorane {
class Dictionary;
}

namespace vorane::bench {

// The dictionary `times` as large as the given one, made by vorane-mkdata from generated
// words (every word, and variants of it with one or two letters changed to letters drawn
// from the same column at the same place) and kept in the benchmarks' build folder until
// the built dictionary changes. Empty, with the reason in `problem`, when it cannot be made.
QString scaledDictionary(const Dictionary &dictionary, int times, QString *problem);

} // namespace vorane::bench
