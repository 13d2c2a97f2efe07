// The grid window's exchange commands: an ipuz file to a new grid, and the grid's title and
// author (« Propriétés de la grille »), added to the grid window's commands (keys and
// background menu) after the exports (the ipuz export is one of them, in GridPublishing).
#pragma once

#include "core/grid/GridProperties.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QWidget;

namespace vorane {

namespace ui {
class WindowCommands;
}

namespace gridexchange {
// True for a file name ending in .ipuz, whatever its case.
bool isIpuz(const QString &path);
// Reads an ipuz file, asks where its new grid goes (beside it by default), makes that grid
// from the template and tells what it could not keep. The new grid's path, or nothing when
// the file was refused, the question cancelled or the grid not written (all told).
std::optional<QString> importAsNewGrid(QWidget *parent, const QString &ipuzPath);
} // namespace gridexchange

// The title and the author of the open grid, edited and written into its file.
class GridPropertiesWindow : public QDialog {
    Q_OBJECT
public:
    GridPropertiesWindow(QWidget *parent, const QString &gridPath);
    QLineEdit *titleEdit = nullptr;  // "gridTitle"
    QLineEdit *authorEdit = nullptr; // "gridAuthor"
    // Writes them into the grid file; a failure is told and the window stays.
    void accept() override;

private:
    QString m_gridPath;
};

class GridExchange : public QObject {
    Q_OBJECT
public:
    // Adds the commands to the grid `window`'s `commands`. An import closes that window and
    // opens the new grid in its place.
    GridExchange(QWidget *window, ui::WindowCommands &commands);

    QAction *importIpuzAction = nullptr; // Ctrl+Shift+O
    QAction *propertiesAction = nullptr; // Ctrl+Shift+T

    void importIpuz();
    void showProperties();
    GridPropertiesWindow *propertiesWindow() const { return m_properties; }

private:
    QWidget *m_window;
    QPointer<GridPropertiesWindow> m_properties;
};

} // namespace vorane
