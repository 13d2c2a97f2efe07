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
};

} // namespace vorane
