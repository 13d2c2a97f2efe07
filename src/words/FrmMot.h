// The Utilitaire de recherche de mots. window (placeholder until it lands).
#pragma once

#include <QWidget>

namespace vorane {

class frmMot : public QWidget {
    Q_OBJECT
public:
    frmMot();

};

} // namespace vorane
