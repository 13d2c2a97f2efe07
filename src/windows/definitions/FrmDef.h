// The Définitions window: the row and column clues of one grid file, trimmed and printed.
#pragma once

#include "core/storage/DataControl.h"
#include "core/storage/GridFile.h"
#include "core/storage/Status.h"

#include <QSet>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

namespace vorane {
namespace ui {
class OneShot;
}
class DefinitionsGrid;
class DefinitionsModel;

class frmDef : public QWidget {
    Q_OBJECT
public:
    frmDef(); // on the grid file being worked on (GridFilePath)
    explicit frmDef(const QString &gridFile);
    ~frmDef() override;

    // Shows the window on `gridFile`. A window still bound to another grid file is
    // closed first (its edit written back, its tables trimmed to that grid's size).
    static frmDef *showFor(const QString &gridFile);

    QLabel *Label10 = nullptr; // left half page of the printout
    QLabel *Label11 = nullptr; // right half page
    QLabel *Label5 = nullptr;
    DefinitionsGrid *DBGrid1 = nullptr; // DefH
    QLabel *Label6 = nullptr;
    DefinitionsGrid *DBGrid2 = nullptr; // DefV
    QPushButton *cmdImprimer = nullptr;
    QPushButton *cmdFermer = nullptr;
    QLabel *Label1 = nullptr; // N° of the current DefH record
    QLabel *Label2 = nullptr; // its definition
    QLabel *Label3 = nullptr; // N° of the current DefV record
    QLabel *Label4 = nullptr; // its definition
    DataControl *Data1 = nullptr; // cursor on DefH, owned by its model
    DataControl *Data2 = nullptr; // cursor on DefV
    ui::OneShot *Timer1 = nullptr; // restores the screen view after a print
    ui::OneShot *Timer2 = nullptr; // first trim after loading

    // Writes back the definition being typed, as closing the window would.
    void writeBackPending();

    void firstTrim();         // Timer2
    void closeClicked();      // cmdFermer
    void printClicked();      // cmdImprimer
    void restoreScreenView(); // Timer1

    // The grid file the window was opened on, and that grid's size (none if unknown).
    const QString &gridFile() const { return m_gridFile; }
    std::optional<GridSize> gridSize() const { return m_size; }
    DefinitionsModel *horizontalModel() const { return m_model1; }
    DefinitionsModel *verticalModel() const { return m_model2; }

    // Milliseconds between a printed page and the restored screen view.
    static constexpr int RestoreDelayMs = 500;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    DefinitionsGrid *makeGrid(const QString &name, double top);
    void bind();
    void trimBoth();
    void followCursor(DefinitionsGrid *grid, DefinitionsModel *model);
    void showCurrentRecords();
    void rowChanged(DefinitionsModel *model, int row);
    void setHalfPages(bool paper);
    void setScreenControlsVisible(bool visible);
    bool printPage();
    // Failures are gathered while one action runs, then reported once.
    void beginAction();
    void note(const Status &status);
    void endAction();
    bool keepsUnwrittenDefinitions() const;
    QString unwrittenText(const Status &why) const;

    QString m_gridFile;
    std::optional<GridSize> m_size;
    DefinitionsModel *m_model1 = nullptr;
    DefinitionsModel *m_model2 = nullptr;
    bool m_unloaded = false;
    int m_actionDepth = 0;
    std::optional<Status> m_failure;
    QSet<FileProblem> m_told;     // causes already told in this window
    bool m_unwrittenTold = false; // closing was refused once for refused definitions
};

} // namespace vorane
