// The Définitions window (placeholder until it lands).
#include "definitions/FrmDef.h"

namespace vorane {

frmDef::frmDef()
{
    setObjectName(QStringLiteral("frmDef"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Définitions"));
}

void frmDef::writeBackPending() {}

} // namespace vorane
