// The Dico window (placeholder until it lands).
#include "words/FrmDic.h"

namespace vorane {

frmDic::frmDic()
{
    setObjectName(QStringLiteral("frmDic"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Dico"));
}


} // namespace vorane
