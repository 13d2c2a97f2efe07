// One cell of the grid window (Text2): a one-line box that reports its events with its CellIndex.
#pragma once

#include "core/editor/GridModel.h"
#include "core/words/GridCheck.h"

#include <QLineEdit>

namespace vorane {

class GridCell : public QLineEdit {
    Q_OBJECT
public:
    GridCell(int index, QWidget *parent);

    int CellIndex() const { return m_index; }
    Colour backColour() const { return m_colour; }

    // Shows the model's text and colour; a change made here is not reported as an edit.
    void showCell(const Cell &cell);
    // Marks the cell as lying on a run at fault, `why` as its tooltip; drawn over the
    // cell's own look, never printed.
    void showFault(gridcheck::Fault fault, const QString &why);
    gridcheck::Fault fault() const { return m_fault; }

signals:
    // A mouse press with any button.
    void pressed(int index, Qt::MouseButton button);
    void clicked(int index);
    // A mouse move, with or without a button held; the pointer may have left this cell.
    void moved(int index, QPointF globalPosition);
    // An arrow key; the box itself does nothing with it.
    void arrowKey(int index, int key);
    // The text changed by typing or by code other than showCell.
    void edited(int index, const QString &text);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // A key's text replaces the cell's letter, wherever the cursor stands: folded into
    // A..Z as the dictionary's words are, or refused when it is no such letter.
    void type(const QString &typed);

    int m_index;
    Colour m_colour = colours::WindowBackground;
    bool m_showing = false;
    Qt::MouseButton m_pressedButton = Qt::NoButton;
    gridcheck::Fault m_fault = gridcheck::Fault::None;
};

} // namespace vorane
