// The word-search window: a pattern built on a letter keypad, searched in the dictionary.
#pragma once

#include "core/storage/Dictionary.h"
#include "windows/words/DictionaryAccess.h"

#include <QString>
#include <QWidget>

#include <array>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QListView;
class QPushButton;

namespace vorane {

class WordListModel;

class frmMot : public QWidget {
    Q_OBJECT
public:
    frmMot();
    ~frmMot() override;

    // Window state.
    float WordLength = 0;        // the chosen length, 3..20; 0 before any choice
    float ActivePosition = 0;    // the position whose button was pressed last, 1..20
    float ChosenLetterIndex = 0; // the letter key pressed last, 1 = "A" .. 26 = "Z"
    QString ChosenLetter;        // the capital letter of ChosenLetterIndex

    // Pattern frame.
    QFrame *Frame1 = nullptr;
    std::array<QLabel *, 4> Label5{};        // 2: "Longueur", 3: "du  mot "
    QComboBox *Combo1 = nullptr;             // lengths "3" .. "20"
    std::array<QLabel *, 21> Label2{};       // 1..20: position numbers
    std::array<QLabel *, 21> Label1{};       // 1..20: position boxes, the pattern
    std::array<QPushButton *, 21> Command1{}; // 1..20: position buttons
    QPushButton *cmdRaz = nullptr;           // "<<<"

    // Results frame.
    QFrame *Frame2 = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *Label3 = nullptr; // count of the last search
    QLabel *Label6 = nullptr;
    QLabel *Label4 = nullptr; // count of the search before
    QListView *List1 = nullptr;
    QListView *List2 = nullptr;
    WordListModel *ResultList = nullptr;         // List1's words
    WordListModel *PreviousResultList = nullptr; // List2's words

    QPushButton *cmdRecherche = nullptr;
    QFrame *Frame3 = nullptr;              // the letter keypad
    std::array<QPushButton *, 27> cmdL{};  // 1..26: "A" .. "Z"
    QPushButton *cmdFermer = nullptr;
    QPushButton *cmdFocus = nullptr;

    // Events.
    void lengthChosen();          // Combo1 click
    void positionPressed(int i);  // Command1(i) mouse-down
    void positionClicked(int i);  // Command1(i) click
    void letterPressed(int k);    // cmdL(k) mouse-down
    void letterClicked(int k);    // cmdL(k) click
    void resetClicked();          // cmdRaz "<<<"
    void searchClicked();         // cmdRecherche "RECHERCHE"

    // The pattern of the enabled position boxes, "_" for an open one.
    QString pattern() const;
    // The dictionary of the last search; null before, or when it could not be read.
    const std::shared_ptr<const Dictionary> &dictionary() const { return m_dictionary->dictionary(); }
    // True while a search waits for the dictionary to arrive.
    bool waitingForDictionary() const { return m_dictionary->waiting(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildPatternFrame();
    void buildResultsFrame();
    void buildKeypad();

    DictionaryAccess *m_dictionary = nullptr;
};

} // namespace vorane
