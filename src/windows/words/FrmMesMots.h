// « Mes mots »: the words the author added to the dictionary and the words never to be proposed.
#pragma once

#include "core/words/OwnWordsStore.h"
#include "windows/words/DictionaryAccess.h"

#include <QWidget>

class QDialog;
class QLabel;
class QLineEdit;
class QListView;
class QStringListModel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace vorane {

namespace ui {
class OneShot;
}

class frmMesMots : public QWidget {
    Q_OBJECT
public:
    frmMesMots();
    ~frmMesMots() override;

    QLabel *lblMot = nullptr;
    QLineEdit *txtMot = nullptr;         // a word to add
    QPushButton *cmdAjouter = nullptr;   // "Ajouter"
    QLabel *lblAjoutes = nullptr;
    QListView *lstAjoutes = nullptr;     // the added words
    QPushButton *cmdRetirer = nullptr;   // "Retirer de mes mots"
    QLabel *lblRetires = nullptr;
    QListView *lstRetires = nullptr;     // the words never proposed
    QPushButton *cmdProposer = nullptr;  // "Proposer de nouveau"
    QPushButton *cmdImporter = nullptr;  // "Importer une liste…"
    QPushButton *cmdFermer = nullptr;    // "Fermer"

    void addTyped();
    void unaddChosen();
    void restoreChosen();
    void importList();

    // The import's progress window, shown when an import lasts more than a moment
    // (window-modal: the lists cannot change meanwhile); « Annuler » stops it before
    // anything is written.
    QDialog *importProgress = nullptr;
    QProgressBar *importBar = nullptr;
    QPushButton *importCancel = nullptr; // "Annuler"
    // How long an import runs before its progress shows.
    static constexpr int ProgressDelay = 400;

private:
    void showLists();
    void updateButtons();
    // The word chosen in a list; empty when none is.
    static QString chosen(const QListView *list);
    void makeImportProgress();
    void imported(const OwnWordsStore::ImportReport &report);

    DictionaryAccess *m_dictionary = nullptr;
    ui::OneShot *m_progressDelay = nullptr;
    QTimer *m_progressTick = nullptr;
};

} // namespace vorane
