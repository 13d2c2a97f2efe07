// The grid window. (Being built: opening, layout, tools, search, save, close, print.)
#pragma once

#include "storage/Status.h"

#include <QWidget>

namespace vorane {

class frmVorane : public QWidget {
    Q_OBJECT
public:
    // The load step: binds the grid file and the dictionary, arms the cell load and layout.
    frmVorane();

    // Failure when the grid file could not be bound (not a grid file, vanished...).
    const Status &bindStatus() const { return m_bindStatus; }
    // Closes a window whose file could not be bound: nothing asked, nothing written.
    void discard();
    // Puts the chosen size into the size labels (bound to "N ligne" and "N colonne").
    void setSizeLabels(const QString &rows, const QString &columns);

private:
    Status m_bindStatus;
};

} // namespace vorane
