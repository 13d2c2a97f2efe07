// The word list model: rows read straight from the shared dictionary.
#include "core/words/WordListModel.h"

#include <numeric>

namespace vorane {

WordListModel::WordListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void WordListModel::resetTo(std::shared_ptr<const Dictionary> dictionary, const WordColumn *column,
                            WordNumbers numbers, QStringList strings)
{
    beginResetModel();
    m_dictionary = std::move(dictionary);
    m_column = m_dictionary ? column : nullptr;
    m_numbers = m_column ? std::move(numbers) : WordNumbers();
    m_strings = std::move(strings);
    endResetModel();
}

void WordListModel::setWords(std::shared_ptr<const Dictionary> dictionary, int length, WordNumbers numbers)
{
    const WordColumn *column = dictionary ? &dictionary->column(length) : nullptr;
    if (column) {
        // A number outside the column would read past its end: such entries are dropped.
        const auto size = static_cast<std::uint32_t>(column->size());
        std::erase_if(numbers, [size](std::uint32_t w) { return w >= size; });
    }
    resetTo(std::move(dictionary), column, std::move(numbers), {});
}

void WordListModel::setColumn(std::shared_ptr<const Dictionary> dictionary, int length)
{
    WordNumbers all(dictionary ? static_cast<size_t>(dictionary->column(length).size()) : 0);
    std::iota(all.begin(), all.end(), 0u);
    setWords(std::move(dictionary), length, std::move(all));
}

void WordListModel::setWords(QStringList words)
{
    resetTo(nullptr, nullptr, {}, std::move(words));
}

void WordListModel::copyFrom(const WordListModel &other)
{
    if (&other != this)
        resetTo(other.m_dictionary, other.m_column, other.m_numbers, other.m_strings);
}

void WordListModel::clear()
{
    resetTo(nullptr, nullptr, {}, {});
}

QString WordListModel::wordAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    if (m_column)
        return m_column->word(static_cast<int>(m_numbers[static_cast<size_t>(row)]));
    return m_strings.at(row);
}

QStringList WordListModel::words() const
{
    QStringList all;
    const int n = rowCount();
    all.reserve(n);
    for (int row = 0; row < n; ++row)
        all << wordAt(row);
    return all;
}

int WordListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_column ? static_cast<int>(m_numbers.size()) : static_cast<int>(m_strings.size());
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
