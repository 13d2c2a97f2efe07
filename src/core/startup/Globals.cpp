// Program-wide values.
#include "core/startup/Globals.h"

#include <QDir>

namespace vorane {

Globals &globals()
{
    static Globals instance;
    return instance;
}

void Globals::firstLoad(const QString &workingDirectory)
{
    if (StartupDone == 1)
        return;
    StartupDone = 1;
    DataDirectory = workingDirectory;
    LineBreak = QStringLiteral("\r\n");
}

QString Globals::dataFile(const QString &name) const
{
    return QDir(DataDirectory).filePath(name);
}

} // namespace vorane
