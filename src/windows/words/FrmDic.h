// The Dico window: every dictionary word of one length, chosen on a column of buttons.
#pragma once

#include "core/storage/Dictionary.h"
#include "windows/words/DictionaryAccess.h"

#include <QWidget>

#include <array>
#include <memory>

class QListView;
class QPushButton;

namespace vorane {

class WordListModel;

// Window and list widths, in twips, for a chosen length (0: none chosen yet).
struct DicWidths {
    int window = 0;
    int list = 0;
};
DicWidths dicWidths(int length);

class frmDic : public QWidget {
    Q_OBJECT
public:
    frmDic();
    ~frmDic() override;

    std::array<QPushButton *, 21> Command{}; // Command[3] .. Command[20]: "Command3" .. "Command20"
    QPushButton *Command26 = nullptr;        // "Q"
    QListView *DBList1 = nullptr;
    WordListModel *Words = nullptr;          // DBList1's words
    QPushButton *cmdFocus = nullptr;

    // Shows every word of length n ("3" .. "20").
    void chooseLength(int n);
    // The length shown; 0 before the first choice.
    int chosenLength() const { return m_length; }
    // The dictionary of the list; null before, or when it could not be read.
    const std::shared_ptr<const Dictionary> &dictionary() const { return m_dictionary->dictionary(); }
    // True while the list waits for the dictionary to arrive.
    bool waitingForDictionary() const { return m_dictionary->waiting(); }

private:
    void setWidths(const DicWidths &widths);
    void fill(const std::shared_ptr<const WordSource> &words);
    void refill();

    int m_length = 0;
    DictionaryAccess *m_dictionary = nullptr;
};

} // namespace vorane
