// A grid window opened on a template-made grid in a temporary folder, with a tiny dictionary.
#pragma once

#include "support/TestSupport.h"
#include "windows/editor/FrmVorane.h"

#include <QPointF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace vorane::test {

// The words the search tests look up: a few per length, in stored order.
std::map<int, QStringList> smallDictionary();

class EditorFixture {
public:
    // Scripted dialogs and manual clock, a data folder with the dictionary and the pointers.
    void setUp(bool withPointers = true, bool withDictionary = true);
    // Closes every window without asking, then drops the folder.
    void tearDown();

    // Writes the size and the given Texte records (cell index -> value) into the grid file.
    void prepareGrid(int rows, int columns, const std::map<int, QString> &records = {});
    // Loads the grid window and runs its cell-load and layout steps.
    frmVorane *openGrid(int rows = 7, int columns = 7, const std::map<int, QString> &records = {});
    // The stored Texte of cell index (1..700).
    QString storedCell(int index) const;

    // Presses a cell as the user would (focus, press, release).
    void press(frmVorane *window, int index, Qt::MouseButton button = Qt::LeftButton);
    // A mouse move with the left button held, delivered to the pressed cell, over another cell.
    void dragOver(frmVorane *window, int pressedIndex, int overIndex);
    // Picks the selection tool, presses the first cell, sweeps the others, presses the last.
    void traceRun(frmVorane *window, const QList<int> &sweep);

    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<QTemporaryDir> dir;
    QString gridPath;
};

// Clicks a word of the result list List1, as the user picks it.
void clickWord(frmVorane *window, int row);

// The window's centre of a cell, on the screen.
QPointF cellCentre(frmVorane *window, int index);

} // namespace vorane::test
