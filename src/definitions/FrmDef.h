// The Définitions window (placeholder until it lands).
#pragma once

#include <QWidget>

namespace vorane {

class frmDef : public QWidget {
    Q_OBJECT
public:
    frmDef();
    // Writes back the definition being typed, as closing the window would.
    void writeBackPending();
};

} // namespace vorane
