// The grid window (placeholder until the editor lands).
#include "editor/FrmVorane.h"

namespace vorane {

frmVorane::frmVorane()
{
    setObjectName(QStringLiteral("frmVorane"));
    setAttribute(Qt::WA_DeleteOnClose);
}

void frmVorane::discard()
{
    close();
}

void frmVorane::setSizeLabels(const QString &, const QString &) {}

} // namespace vorane
