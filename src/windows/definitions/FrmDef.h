// The Définitions window: the row and column clues of one grid file, trimmed and printed.
#pragma once

#include "core/grid/GridDocument.h"
#include "core/storage/DataControl.h"
#include "core/storage/GridFile.h"
#include "core/storage/Status.h"

#include <QSet>
#include <QString>
#include <QWidget>

#include <optional>
#include <utility>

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
    QLabel *gridName = nullptr; // the grid file whose definitions are shown, beside the buttons
    DataControl *Data1 = nullptr; // cursor on DefH, owned by its model
    DataControl *Data2 = nullptr; // cursor on DefV
    ui::OneShot *Timer1 = nullptr; // restores the screen view after a print
    ui::OneShot *Timer2 = nullptr; // first trim after loading

    // Writes back the definition being typed, as closing the window would.
    void writeBackPending();
    // The program is about to end: the definition being typed is written back and refused
    // ones are tried again. False when definitions still refused keep the program open
    // (said once, as closing the window says it).
    bool beforeProgramEnds();
    // True when the window is bound to that grid file.
    bool holds(const QString &gridFile) const;
    // The grid window of the window's grid closed: what is pending is written and the
    // tables trimmed as closing the window would (surplus rows holding text kept). The
    // window stays, on that grid, until another grid window opens.
    void gridClosed();
    // A grid window opened on `gridFile`: what is pending is written into the grid the
    // window held, then the window shows the definitions of `gridFile`, first trim to come.
    void followGrid(const QString &gridFile);
    // The printed blocks of the texts the grids show, the one being typed and those the
    // file refused included, lines joined with `lineBreak`.
    std::pair<QString, QString> shownBlocks(const QString &lineBreak);
    // The rows those blocks are printed from: horizontal, then vertical.
    std::pair<QList<definitions::LabelledDefinition>, QList<definitions::LabelledDefinition>> shownRows();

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
    void changeEvent(QEvent *event) override;

private:
    // The window's size on screen and as a page, and each half page's width, in twips.
    static constexpr double FormWidth = 9700, FormHeight = 6255, PageHeight = 7200, HalfPageWidth = 4850;

    void buildControls();
    DefinitionsGrid *makeGrid(const QString &name, double top);
    void bind();
    void openTables();
    void showGridName();
    // The edits open in the grids go into their rows, and every pending row to the file.
    void writeTypedBack();
    void trimBoth();
    // Trims each table unless its records beyond the grid's size hold text (then said once).
    void trimKeepingSurplusText();
    void followCursor(DefinitionsGrid *grid, DefinitionsModel *model);
    void showCurrentRecords();
    void rowChanged(DefinitionsModel *model, int row);
    void setHalfPages(bool paper);
    void setScreenControlsVisible(bool visible);
    // Prints the page of `page`'s definitions through the printer dialog.
    bool printPage(const GridDocument &page);
    // Failures are gathered while one action runs, then reported once.
    void beginAction();
    void note(const Status &status);
    void endAction();
    bool keepsUnwrittenDefinitions() const;
    enum class Leaving { Staying, Closing, Quitting, Rebinding };
    // The labels of the definitions the file refused so far, as one phrase.
    QString unwrittenRowsText() const;
    QString unwrittenText(const Status &why, Leaving leaving) const;
    // Refused definitions when the window closes, the program ends, or a write meets a
    // replaced file: what the user chooses about them. True when they may be let go.
    bool mayLetGoOfUnwritten(Leaving leaving, const Status &why);
    // The window's file was replaced (`lost`) or deleted: Oui writes the refused definitions
    // into the file now bearing its name, or copies them. True when they may be let go.
    bool askAboutLostFile(FileProblem lost, Leaving leaving);
    // What keeps the window's file from being written now, judged from the file alone.
    FileProblem fileNow() const;
    // Binds both tables to the file now bearing the window's file name and writes there
    // what the old file refused.
    void writeIntoFileNow();
    void copyUnwrittenToClipboard() const;
    // Definitions not written because another program changed the same rows in the file
    // meanwhile: the user says which version stays. False when the window's are kept
    // aside for now (Annuler), still pending.
    bool askAboutChangedElsewhere(Leaving leaving);
    // Records beyond the grid's size that hold a definition, told once for the same rows
    // before a trim deletes them. True when just told.
    bool tellSurplus(bool closing);

    QString m_gridFile;
    std::optional<GridSize> m_size;
    DefinitionsModel *m_model1 = nullptr;
    DefinitionsModel *m_model2 = nullptr;
    bool m_unloaded = false;
    int m_actionDepth = 0;
    std::optional<Status> m_failure;
    QSet<FileProblem> m_told;     // causes already told in this window
    bool m_unwrittenTold = false; // closing was refused once for refused definitions
    int m_writesSeen = 0;         // changes made in the file when the last action ended
    QString m_surplusTold;        // the rows beyond the grid's size last told
    QString m_changedAside;       // rows changed elsewhere the user chose to keep aside for now
};

} // namespace vorane
