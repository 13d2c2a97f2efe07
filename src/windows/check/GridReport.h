// « Bilan de la grille »: the grid's figures, its repeated words, its runs outside the
// dictionary and its impasses, then how many of its words are common, rare, literary forms,
// never proposed or the author's own (the rare, literary and never-proposed ones named),
// kept up to date while the window is open. A click on a named run marks it in the grid
// and lists its words.
#pragma once

#include "core/words/GridCheck.h"

#include <QWidget>

#include <functional>

class QLabel;
class QListWidget;
class QListWidgetItem;

namespace vorane {

class GridReport : public QWidget {
    Q_OBJECT
public:
    explicit GridReport(QWidget *parent = nullptr);

    void display(const gridcheck::Report &report);

    // A named run was clicked.
    std::function<void(const runs::Run &run)> onRunPicked;

    QLabel *lblFigures = nullptr;  // size, cells, black squares, the runs counted
    QListWidget *lstRuns = nullptr; // the repeated words, the runs outside the dictionary, the impasses, the words' kinds

private:
    void picked(QListWidgetItem *item);
};

} // namespace vorane
