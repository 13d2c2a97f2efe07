// Finding whether a path leads to a file the program is working with.
#include "core/startup/FilesInUse.h"

#include "core/startup/Globals.h"
#include "core/startup/TemplateCopy.h"
#include "core/storage/Dictionary.h"
#include "core/storage/FileProblems.h"
#include "core/storage/GridLock.h"
#include "core/words/OwnWordsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>

namespace vorane::filesinuse {

QStringList all()
{
    QStringList files;
    auto add = [&files](const QString &path) {
        if (!path.isEmpty() && !files.contains(path))
            files << path;
    };
    add(globals().GridFilePath);
    for (const QString &name : QSqlDatabase::connectionNames())
        add(QSqlDatabase::database(name, false).databaseName());
    if (!globals().DataDirectory.isEmpty()) {
        add(globals().dataFile(QString::fromLatin1(TemplateFileName)));
        add(globals().dataFile(QString::fromLatin1(Dictionary::FileName)));
    }
    return files;
}

QString replacedBy(const QString &path)
{
    const QFileInfo target(path);
    // Nothing stands there yet: nothing can be replaced.
    if (!target.exists())
        return QString();
    const fileproblems::FileIdentity identity = fileproblems::identityOf(path);
    const QString canonical = target.canonicalFilePath();
    for (const QString &file : all()) {
        const fileproblems::FileIdentity other = fileproblems::identityOf(file);
        if ((identity.known && identity == other) || (!canonical.isEmpty() && QFileInfo(file).canonicalFilePath() == canonical))
            return file;
    }
    return QString();
}

namespace {

// A folder by its real name when it exists, else by its absolute one.
QString realFolder(const QString &folder)
{
    const QString canonical = QDir(folder).canonicalPath();
    return canonical.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : canonical;
}

} // namespace

QStringList keptFolders()
{
    // Any grid's lock file names the folder of them all.
    return {OwnWordsStore::instance().folder(), QFileInfo(gridlock::lockFileOf(QStringLiteral("vorane.mdb"))).absolutePath()};
}

QString keptFolderHolding(const QString &path)
{
    const QString folder = realFolder(QFileInfo(path).absolutePath()) + QLatin1Char('/');
    for (const QString &kept : keptFolders())
        if (folder.startsWith(realFolder(kept) + QLatin1Char('/')))
            return kept;
    return QString();
}

} // namespace vorane::filesinuse
