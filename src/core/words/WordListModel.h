// A read-only list of words for the result and dictionary lists, cheap to fill with a whole column.
//
// How it works: the model holds either numbers of words of one length in a shared word
// source (the words themselves stay in the source, so listing 50,000 words costs a vector
// of numbers) or a plain list of strings. Views ask for rows one at a time and
// only for the rows they show, so filling never copies or measures the words.
#pragma once

#include "core/words/WordSource.h"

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

    // The words at the given numbers of that length in the source (a search's result), in
    // the given order.
    void setWords(std::shared_ptr<const WordSource> source, int length, WordNumbers numbers);
    // Every word of that length in the source, in stored order.
    void setAll(std::shared_ptr<const WordSource> source, int length);
    void setWords(QStringList words);
    // The same entries as another list (the list of the search before takes the last results).
    void copyFrom(const WordListModel &other);
    void clear();

    // The word at a row; empty outside the list.
    QString wordAt(int row) const;
    QStringList words() const;
    // The length the list was filled with from a source; 0 for a plain list or an empty one.
    int length() const { return m_source ? m_length : 0; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void resetTo(std::shared_ptr<const WordSource> source, int length, WordNumbers numbers, QStringList strings);

    std::shared_ptr<const WordSource> m_source;
    int m_length = 0;
    WordNumbers m_numbers; // of words of m_length in m_source
    QStringList m_strings;
};

} // namespace vorane
