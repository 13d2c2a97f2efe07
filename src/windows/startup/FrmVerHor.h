// The size dialog of a new grid: number of columns and rows, then "Charger".
#pragma once

#include "core/storage/DataControl.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

namespace vorane {
namespace ui {
class OneShot;
}

class frmVerHor : public QWidget {
    Q_OBJECT
public:
    frmVerHor();
    ~frmVerHor() override;

    QFrame *Frame1 = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *Combo1 = nullptr; // columns, bound to "N colonne"
    QLabel *Label2 = nullptr;
    QComboBox *Combo2 = nullptr; // rows, bound to "N ligne"
    QPushButton *cmdAnnuler = nullptr;
    QPushButton *cmdFermer = nullptr; // "Charger"
    QLabel *Label3 = nullptr;
    std::unique_ptr<DataControl> Data1;
    ui::OneShot *Timer1 = nullptr;

    void loadClicked();   // "Charger"
    void cancelClicked(); // "Annuler"
    // After "Charger": only "Chargement en cours..." shows, and there is no way back.
    bool loading() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void loadGridWindow();
};

} // namespace vorane
