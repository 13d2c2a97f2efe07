// A read-only list of words for the result and dictionary lists, cheap to fill with a whole column.
//
// How it works: the model holds either numbers of words in one column of a shared
// dictionary (the words themselves stay in the dictionary, so listing 50,000 words costs
// a vector of numbers) or a plain list of strings. Views ask for rows one at a time and
// only for the rows they show, so filling never copies or measures the words.
#pragma once

#include "core/storage/Dictionary.h"

#include <QAbstractListModel>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

namespace vorane {

class WordListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit WordListModel(QObject *parent = nullptr);

    // The words at the given numbers of the column of that length, in the given order.
    void setWords(std::shared_ptr<const Dictionary> dictionary, int length, WordNumbers numbers);
    // Every word of the column of that length, in stored order.
    void setColumn(std::shared_ptr<const Dictionary> dictionary, int length);
    void setWords(QStringList words);
    // The same entries as another list (the list of the search before takes the last results).
    void copyFrom(const WordListModel &other);
    void clear();

    // The word at a row; empty outside the list.
    QString wordAt(int row) const;
    QStringList words() const;
    // The column length the list was filled from; 0 for a plain list or an empty one.
    int length() const { return m_column ? m_column->length : 0; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void resetTo(std::shared_ptr<const Dictionary> dictionary, const WordColumn *column,
                 WordNumbers numbers, QStringList strings);

    std::shared_ptr<const Dictionary> m_dictionary;
    const WordColumn *m_column = nullptr; // inside m_dictionary when set
    WordNumbers m_numbers;
    QStringList m_strings;
};

} // namespace vorane
