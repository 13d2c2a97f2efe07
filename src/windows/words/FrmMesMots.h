// « Mes mots »: the words the author added to the dictionary and the words never to be proposed.
#pragma once

#include "windows/words/DictionaryAccess.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vorane {

class frmMesMots : public QWidget {
    Q_OBJECT
public:
    frmMesMots();
    ~frmMesMots() override;

    QLabel *lblMot = nullptr;
    QLineEdit *txtMot = nullptr;         // a word to add
    QPushButton *cmdAjouter = nullptr;   // "Ajouter"
    QLabel *lblAjoutes = nullptr;
    QListWidget *lstAjoutes = nullptr;   // the added words
    QPushButton *cmdRetirer = nullptr;   // "Retirer de mes mots"
    QLabel *lblRetires = nullptr;
    QListWidget *lstRetires = nullptr;   // the words never proposed
    QPushButton *cmdProposer = nullptr;  // "Proposer de nouveau"
    QPushButton *cmdImporter = nullptr;  // "Importer une liste…"
    QPushButton *cmdFermer = nullptr;    // "Fermer"

    void addTyped();
    void unaddChosen();
    void restoreChosen();
    void importList();

private:
    void showLists();
    void updateButtons();

    DictionaryAccess *m_dictionary = nullptr;
};

} // namespace vorane
