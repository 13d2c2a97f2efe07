// The Dico window (placeholder until it lands).
#pragma once

#include <QWidget>

namespace vorane {

class frmDic : public QWidget {
    Q_OBJECT
public:
    frmDic();

};

} // namespace vorane
