// The Utilitaire de recherche de mots. window (placeholder until it lands).
#include "words/FrmMot.h"

namespace vorane {

frmMot::frmMot()
{
    setObjectName(QStringLiteral("frmMot"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Utilitaire de recherche de mots."));
}


} // namespace vorane
