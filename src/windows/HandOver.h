// Which window takes over from which: the menu, the size dialog, the wait window, the grid
// window and the windows its tools and the menu open. Each window asks here for the next
// one, so no window needs another's header; this is the one place that knows them all.
// Windows stay single instances, reached by type (ui/Forms.h).
#pragma once

#include "core/definitions/Definitions.h"
#include "core/storage/Status.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace vorane::handover {

// New grid, once its file is made: the size dialog takes over from the menu.
void showSizeDialog();

// Loads the grid window for the grid file in the globals. When the file could not be bound,
// the window is closed again without a question and the failure comes back.
Status loadGridWindow();
// Puts the chosen size into the loaded grid window's size labels.
void setGridWindowSize(const QString &rows, const QString &columns);
// An existing grid: the wait window shows while the grid window opens behind it.
void showWaitWindow();
// The grid window, laid out and shown, takes over: the size dialog goes, then `centre`
// places the grid window, then the wait window goes. An open definitions window follows
// it: it shows the definitions of the grid in the globals from then on, never another's.
void gridWindowTakesOver(const std::function<void()> &centre);

// Back to the menu (the grid window closed, or the size dialog cancelled).
void showMenu();
// From the menu, opens the grid file at `path` as its Open does (a grid just imported).
void openFromMenu(const QString &path);

// The grid window closed on `gridFile`: the definitions window, when it shows that grid's
// definitions, writes what is pending there and stays until another grid opens.
void gridWindowClosed(const QString &gridFile);

// Quit, printing and export: a definition being typed is written back first.
void writeBackPendingDefinitions();

// Quit: the definition being typed is written back and refused ones tried again; false
// when definitions the file still refuses keep the program open (the user was told).
bool definitionsLetProgramEnd();
// The printed blocks of the definitions as the definitions window shows them, when it is
// open on that grid file (texts the file refused so far included); none otherwise.
std::optional<std::pair<QString, QString>> shownDefinitions(const QString &gridFile, const QString &lineBreak);
// The rows those blocks are printed from: horizontal, then vertical.
std::optional<std::pair<QList<definitions::LabelledDefinition>, QList<definitions::LabelledDefinition>>>
shownDefinitionRows(const QString &gridFile);

// The windows the menu and the grid window's tools open.
void showWordSearch();
void showDictionary();
// The author's own words (« Mes mots »).
void showOwnWords();
// The definitions window belongs to one grid: shown for this one, it leaves any other first.
void showDefinitions(const QString &gridFile);

} // namespace vorane::handover
