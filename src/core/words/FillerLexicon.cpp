// The filler's words: each length's words packed as letters 0..25, sorted, with their scores.
#include "core/words/Filler.h"

#include "core/storage/WordScores.h"
#include "core/words/WordSource.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>

namespace vorane::fill {

void Lexicon::add(const std::string &word)
{
    append(word, 0);
}

void Lexicon::add(const QString &word)
{
    append(folded(word), 0);
}

std::string Lexicon::folded(const QString &word)
{
    if (word.size() < schema::MinWordLength || word.size() > schema::MaxWordLength)
        return {};
    std::string bytes;
    bytes.reserve(std::size_t(word.size()));
    for (QChar c : word) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = c.toUpper();
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            return {};
        bytes.push_back(char(c.unicode()));
    }
    return bytes;
}

void Lexicon::append(const std::string &word, std::uint8_t score)
{
    const int length = int(word.size());
    if (m_sealed || length < schema::MinWordLength || length > schema::MaxWordLength)
        return;
    for (char c : word)
        if (c < 'A' || c > 'Z')
            return;
    Column &column = m_columns[length];
    for (char c : word)
        column.letters.push_back(std::uint8_t(c - 'A'));
    column.scores.push_back(score);
    ++column.count;
}

void Lexicon::seal()
{
    if (m_sealed)
        return;
    for (int length = schema::MinWordLength; length <= schema::MaxWordLength; ++length) {
        Column &column = m_columns[length];
        const auto len = std::size_t(length);
        std::vector<std::pair<std::string, std::uint8_t>> words;
        words.reserve(std::size_t(column.count));
        for (int i = 0; i < column.count; ++i)
            words.emplace_back(std::string(reinterpret_cast<const char *>(column.letters.data() + len * std::size_t(i)), len),
                               column.scores[std::size_t(i)]);
        std::sort(words.begin(), words.end());
        words.erase(std::unique(words.begin(), words.end(), [](const auto &a, const auto &b) { return a.first == b.first; }),
                    words.end());
        column.letters.clear();
        column.scores.clear();
        for (const auto &[w, score] : words) {
            column.letters.insert(column.letters.end(), w.begin(), w.end());
            column.scores.push_back(score);
        }
        column.count = int(words.size());
    }
    m_sealed = true;
}

int Lexicon::count(int length) const
{
    return length >= schema::MinWordLength && length <= schema::MaxWordLength ? m_columns[length].count : 0;
}

const std::uint8_t *Lexicon::letters(int length, int number) const
{
    return m_columns[length].letters.data() + std::size_t(length) * std::size_t(number);
}

int Lexicon::find(int length, const std::uint8_t *letters) const
{
    if (length < schema::MinWordLength || length > schema::MaxWordLength)
        return -1;
    const Column &column = m_columns[length];
    int low = 0, high = column.count;
    while (low < high) {
        const int mid = (low + high) / 2;
        const int order = std::memcmp(this->letters(length, mid), letters, std::size_t(length));
        if (order == 0)
            return mid;
        if (order < 0)
            low = mid + 1;
        else
            high = mid;
    }
    return -1;
}

std::string Lexicon::word(int length, int number) const
{
    std::string text(std::size_t(length), ' ');
    const std::uint8_t *l = letters(length, number);
    for (int i = 0; i < length; ++i)
        text[std::size_t(i)] = char('A' + l[i]);
    return text;
}

void Lexicon::setScores(const std::function<int(const std::string &word)> &scoreOf)
{
    if (!m_sealed)
        return;
    for (int length = schema::MinWordLength; length <= schema::MaxWordLength; ++length) {
        Column &column = m_columns[length];
        column.scores.resize(std::size_t(column.count));
        for (int i = 0; i < column.count; ++i)
            column.scores[std::size_t(i)] = std::uint8_t(std::clamp(scoreOf(word(length, i)), 0, 255));
    }
    m_scored = true;
}

int Lexicon::score(int length, int number) const
{
    return m_scored ? m_columns[length].scores[std::size_t(number)] : 0;
}

std::shared_ptr<const Lexicon> Lexicon::of(const std::shared_ptr<const WordSource> &source)
{
    static std::mutex mutex;
    static std::weak_ptr<const WordSource> madeFrom;
    static std::shared_ptr<const Lexicon> made;
    if (!source)
        return std::make_shared<Lexicon>();
    const std::lock_guard<std::mutex> lock(mutex);
    if (made && madeFrom.lock() == source)
        return made;
    auto lexicon = std::make_shared<Lexicon>();
    const bool scored = source->scored();
    for (int length = schema::MinWordLength; length <= schema::MaxWordLength; ++length) {
        const WordNumbers all = source->match(QString(length, QLatin1Char('_')), length);
        const QStringList words = source->words(length, all);
        const std::vector<std::uint8_t> scores = scored ? source->scores(length, all) : std::vector<std::uint8_t>();
        for (qsizetype i = 0; i < words.size(); ++i)
            lexicon->append(folded(words[i]), std::size_t(i) < scores.size() ? scores[std::size_t(i)] : std::uint8_t(wordscores::order::Common));
    }
    lexicon->seal();
    lexicon->m_scored = scored;
    madeFrom = source;
    made = lexicon;
    return made;
}

} // namespace vorane::fill
