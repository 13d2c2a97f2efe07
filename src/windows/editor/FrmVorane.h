// The grid window: 700 cells, the toolbar and its tools, the search from the grid, save, close and print.
//
// The cells' truth is the GridModel; each Text2 box only shows its cell and reports what
// the user does to it. The window opens in three timed steps: the load step (the
// constructor) binds the grid file and the dictionary, Timer2 reads the cells, Timer1
// lays the window out for the grid's size and shows it.
#pragma once

#include "core/editor/EditSession.h"
#include "core/editor/GridModel.h"
#include "core/editor/Runs.h"
#include "core/grid/GridDocument.h"
#include "core/storage/DataControl.h"
#include "core/storage/Dictionary.h"
#include "core/storage/Status.h"
#include "core/words/Crossings.h"
#include "core/words/GridSearch.h"

#include <QCursor>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QFrame;
class QLabel;
class QListView;
class QPainter;
class QPrinter;
class QPushButton;
class QWindow;

namespace vorane {
namespace crossings {
class CrossingMarker;
}
namespace gridlock {
class GridLock;
}
namespace ui {
class ImageButton;
class OneShot;
class WindowCommands;
} // namespace ui

class GridCell;
class GridChecking;
class GridFilling;
class GridOwnWords;
class WordListModel;
class DictionaryAccess;

class frmVorane : public QWidget {
    Q_OBJECT
    // The cells, the tool in hand, the trace and the history; first, so that the window
    // state below can name its parts.
    EditSession m_session;

public:
    // The load step: binds the grid file and the dictionary, arms the cell load and layout.
    frmVorane();
    ~frmVorane() override;

    // Failure when the grid file could not be bound (not a grid file, vanished...), or
    // ErrorCode::OpenDeclined when the user chose not to open a grid another Vorane has open.
    const Status &bindStatus() const { return m_bindStatus; }
    // True when the grid was opened read-only, another Vorane having it open.
    bool readOnly() const;
    // Closes a window whose file could not be bound: nothing asked, nothing written.
    void discard();
    // Puts the chosen size into the size labels (bound to "N ligne" and "N colonne"); the
    // grid takes that size.
    void setSizeLabels(const QString &rows, const QString &columns);
    // The grid as saving would store it, at its size; none until its cells are loaded or
    // while its size is not a grid's.
    std::optional<GridDocument> document() const;

    // The cells, as the file stores them and the tools change them.
    GridModel &grid() { return m_session.grid(); }
    // The commands beside the design's controls (exports...): keys and the background menu.
    ui::WindowCommands *commands() const { return m_commands; }
    // Fills the empty cells with words (Ctrl+R and the background menu).
    GridFilling *filling() const { return m_filling; }
    // Adds the marked run's word to the author's words (Ctrl+M and the background menu).
    GridOwnWords *ownWords() const { return m_ownWords; }
    // Marks the runs at fault on the cells (Ctrl+I) and keeps the grid's report (Ctrl+B).
    GridChecking *checking() const { return m_checking; }
    const gridsearch::RunState &selection() const { return m_session.run(); }
    EditSession &session() { return m_session; }
    WordListModel *resultList() const { return m_results; }
    WordListModel *previousResultList() const { return m_previousResults; }
    // The dictionary file as loaded, without the author's words; null before, or when it could not be read.
    const std::shared_ptr<const Dictionary> &dictionary() const;

    // Controls. Text2 has the elements 1..700 (element 0 is unused).
    std::array<GridCell *, cellindex::Count + 1> Text2{};
    std::array<QLabel *, cellindex::Rows> Label3{};
    std::array<QLabel *, cellindex::Columns> Label31{};
    QLabel *Label6 = nullptr;
    QFrame *Line1 = nullptr;
    QFrame *Line2 = nullptr;
    QFrame *Line3 = nullptr;
    QFrame *Line4 = nullptr;
    ui::ImageButton *Image1 = nullptr;
    ui::ImageButton *Image2 = nullptr;
    ui::ImageButton *Image3 = nullptr;
    ui::ImageButton *Image4 = nullptr;
    ui::ImageButton *Image5 = nullptr;
    ui::ImageButton *Image6 = nullptr;
    ui::ImageButton *Image7 = nullptr;
    ui::ImageButton *Image8 = nullptr;
    ui::ImageButton *Image9 = nullptr;
    ui::ImageButton *Image10 = nullptr;
    QLabel *Label10 = nullptr;
    QListView *List1 = nullptr;
    QLabel *Label11 = nullptr;
    QListView *List2 = nullptr;
    QListView *List3 = nullptr;
    QPushButton *cmdFocus = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label56 = nullptr;
    QLabel *Label13 = nullptr;
    std::unique_ptr<DataControl> Data1; // Parametres of the grid file
    std::unique_ptr<DataControl> Data2; // Cases of the grid file
    std::shared_ptr<const WordSource> Data3; // the dictionary with the author's words
    ui::OneShot *Timer1 = nullptr; // layout
    ui::OneShot *Timer2 = nullptr; // cell load
    ui::OneShot *Timer3 = nullptr; // toolbar highlight
    ui::OneShot *Timer4 = nullptr; // restore after printing

    // Window state, as the session keeps it.
    int EraseMode() const { return m_session.tools().EraseMode; }
    int BlackMode() const { return m_session.tools().BlackMode; }
    int SelectionState() const { return m_session.tools().SelectionState; } // 0 idle, 1 armed, 2 tracing
    int Modified() const { return m_session.modified(); }
    qint16 SelectionHelpCount() const { return m_session.tools().SelectionHelpCount; }

    // Steps and commands, as the window's events run them.
    void cellLoadStep();
    void layoutStep();
    void activationStep();
    void ClearMarks() { m_session.clearMarks(); }
    void pickTool(int image);
    void openDefinitions();
    void openWordSearch();
    void openDictionary();
    void pressCell(int index);
    void clickCell(int index);
    void traceAt(int index, QPointF globalPosition);
    void arrowKey(int index, int key);
    void completeRun();
    void placeWord(int row);
    Status WriteCells();
    void save();
    void quit();
    void print();
    void restoreScreenStyle();

    // The cell under a point of the screen, or 0.
    int cellAt(QPointF globalPosition) const;

    // Keys: the run through the focused cell (F2 across, F3 down) is marked and completed
    // as a traced run; Ctrl+Z undoes a change of the cells, Ctrl+Shift+Z and Ctrl+Y redo it.
    void searchRunThrough(int index, runs::Direction direction);
    // Finds the dead ends of the listed words after each search from the grid.
    crossings::CrossingMarker *crossingMarker() const { return m_crossingMarker; }

signals:
    // The grid became changed, or saved or closed: Modified() tells which.
    void modifiedChanged();

protected:
    void closeEvent(QCloseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Building the controls.
    void buildCells();
    void buildFurniture();
    void buildToolbar();
    void buildLists();
    void buildHiddenControls();
    void setFocusOrder();
    void buildKeys();
    void bindFiles();

    // Keys and undo.
    bool cellKeyEvent(QObject *watched, QEvent *event);
    bool undoKey(const QKeyEvent *event);

    // Tools and help.
    ui::ImageButton *image(int n) const;
    void setHelp(const QString &text);
    void removeHighlight();
    void showSelectionHelp();
    QCursor pointer(const char *fileName) const;

    // Search.
    void search(int length);
    // Lists the words that fit the pattern of these cells, then runs `then`.
    void listWords(const QString &pattern, int length, std::vector<int> cells, std::function<void()> then = {});
    // After a fill: when it wrote into the listed run, the list shows what fits the run now.
    void relistAfterFill();
    void checkCrossings(const std::vector<int> &cells);
    // The listed words' dead ends again, when a change of the cells changed what a crossing
    // run of the listed run holds; the list keeps its words, order and place.
    void followList();
    void endRefusedRun();
    void showSelectedCells();

    // Save, close and print.
    bool askAndSaveBeforeClosing();
    // Takes the grid for this window, or asks whether to open it read-only.
    bool takeGrid(const QString &path);
    // Writes the cells as WriteCells does; unless `overwrite`, only over the cells as
    // this window last read or wrote them.
    Status writeCells(bool overwrite);
    // Saves the cells and says what kept them from being saved: a read-only grid, a file
    // error, or cells another program saved meanwhile, which the user may keep.
    bool saveCells();
    void showSaveFailure(const Status &status);
    void unloadDataControls();
    void applyPaperStyle();
    void leaveScreenState();
    QRect printedArea() const;
    void paintGrid(QPainter &painter) const;
    bool printPage(QPrinter &printer);
    void setFurnitureVisible(bool visible);
    void setCellFont(const QFont &font);
    void setGridLabelColours(Colour back, Colour text);

    // Short names for the session's cells and run, as the search and saving read them.
    GridModel &m_grid = m_session.grid();
    gridsearch::RunState &m_run = m_session.run();
    ui::WindowCommands *m_commands = nullptr;
    GridFilling *m_filling = nullptr;
    GridOwnWords *m_ownWords = nullptr;
    GridChecking *m_checking = nullptr;
    WordListModel *m_results = nullptr;
    WordListModel *m_previousResults = nullptr;
    WordListModel *m_selectedCells = nullptr;
    Status m_bindStatus;
    DictionaryAccess *m_dictionary = nullptr; // Data3 is the copy it last gave
    bool m_discarding = false;
    bool m_comingFromOurWindow = false;
    std::unique_ptr<gridlock::GridLock> m_lock;
    QStringList m_storedCells; // the Cases records as this window last read or wrote them
    crossings::CrossingMarker *m_crossingMarker = nullptr;
    // What the result list's dead ends were last found for: the run's cells, its words and
    // the crossing runs as they stood.
    std::vector<int> m_listedCells;
    QString m_listedPattern;
    QStringList m_listedWords;
    std::optional<crossings::CrossingCheck> m_listCheck;
};

} // namespace vorane
