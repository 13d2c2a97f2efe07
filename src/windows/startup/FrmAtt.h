// The wait window shown while a grid window opens behind it.
#pragma once

#include <QWidget>

class QLabel;

namespace vorane {

class frmAtt : public QWidget {
    Q_OBJECT
public:
    frmAtt();
    QLabel *Label3 = nullptr;

protected:
    // The window stays until the grid window's layout step unloads it.
    void closeEvent(QCloseEvent *event) override;
};

} // namespace vorane
