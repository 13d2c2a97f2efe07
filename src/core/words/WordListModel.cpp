// The word list model: rows read straight from the shared word source.
#include "core/words/WordListModel.h"

#include <numeric>

namespace vorane {

WordListModel::WordListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void WordListModel::resetTo(std::shared_ptr<const WordSource> source, int length, WordNumbers numbers, QStringList strings)
{
    beginResetModel();
    m_source = std::move(source);
    m_length = m_source ? length : 0;
    m_numbers = m_source ? std::move(numbers) : WordNumbers();
    m_strings = std::move(strings);
    endResetModel();
}

void WordListModel::setWords(std::shared_ptr<const WordSource> source, int length, WordNumbers numbers)
{
    if (source) {
        // A number outside the list would read past its end: such entries are dropped.
        const auto size = static_cast<std::uint32_t>(source->count(length));
        std::erase_if(numbers, [size](std::uint32_t w) { return w >= size; });
    }
    resetTo(std::move(source), length, std::move(numbers), {});
}

void WordListModel::setAll(std::shared_ptr<const WordSource> source, int length)
{
    WordNumbers all(source ? static_cast<size_t>(source->count(length)) : 0);
    std::iota(all.begin(), all.end(), 0u);
    setWords(std::move(source), length, std::move(all));
}

void WordListModel::setWords(QStringList words)
{
    resetTo(nullptr, 0, {}, std::move(words));
}

void WordListModel::copyFrom(const WordListModel &other)
{
    if (&other != this)
        resetTo(other.m_source, other.m_length, other.m_numbers, other.m_strings);
}

void WordListModel::clear()
{
    resetTo(nullptr, 0, {}, {});
}

QString WordListModel::wordAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    if (m_source)
        return m_source->word(m_length, m_numbers[static_cast<size_t>(row)]);
    return m_strings.at(row);
}

QStringList WordListModel::words() const
{
    // The whole list in one question to the source.
    if (m_source)
        return m_source->words(m_length, m_numbers);
    return m_strings;
}

int WordListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_source ? static_cast<int>(m_numbers.size()) : static_cast<int>(m_strings.size());
}

QVariant WordListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() != 0 || role != Qt::DisplayRole)
        return {};
    return wordAt(index.row());
}

Qt::ItemFlags WordListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

} // namespace vorane
