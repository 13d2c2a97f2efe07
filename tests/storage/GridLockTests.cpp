// Which Vorane has a grid: every name of the file is one grid, users who share its folder
// see each other, and a lock nobody holds any more never blocks it.
#include "StorageFixtures.h"

#include "core/storage/GridLock.h"

#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace vorane;

namespace {

enum class Name { SamePath, SymbolicLink, HardLink };

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// What a lock file of this program holds, with its process id replaced by `pid`.
QByteArray lockContentWithPid(qint64 pid)
{
    QTemporaryDir dir;
    QLockFile lock(dir.filePath(QStringLiteral("l")));
    if (!lock.tryLock(0))
        return {};
    QFile file(dir.filePath(QStringLiteral("l")));
    file.open(QIODevice::ReadOnly);
    const QByteArray content = file.readAll();
    return QByteArray::number(pid) + content.mid(content.indexOf('\n'));
}

qint64 pidOfAProcessGone()
{
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    gone.waitForStarted();
    const qint64 pid = gone.processId();
    gone.waitForFinished();
    return pid;
}

} // namespace

Q_DECLARE_METATYPE(Name)

class GridLockTests : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void everyNameOfAGridInUseIsSeen_data();
    void everyNameOfAGridInUseIsSeen();
    void lockWithoutALiveOwnerIsTakenOver_data();
    void lockWithoutALiveOwnerIsTakenOver();

private:
    void setCacheFolder(const QString &folder);

    QTemporaryDir m_cache; // this user's cache folder
    QTemporaryDir m_otherCache; // another user's
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_grid;
};

void GridLockTests::setCacheFolder(const QString &folder)
{
    qputenv("XDG_CACHE_HOME", QFile::encodeName(folder));
}

void GridLockTests::initTestCase()
{
    setCacheFolder(m_cache.path());
}

void GridLockTests::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_grid = m_dir->filePath(QStringLiteral("grille.mdb"));
    QVERIFY(writeFile(m_grid, "une grille"));
}

void GridLockTests::cleanup()
{
    setCacheFolder(m_cache.path());
    m_dir.reset();
}

void GridLockTests::everyNameOfAGridInUseIsSeen_data()
{
    QTest::addColumn<Name>("name");
    QTest::addColumn<bool>("anotherUser");
    QTest::newRow("same path") << Name::SamePath << false;
    QTest::newRow("symbolic link to it") << Name::SymbolicLink << false;
    QTest::newRow("hard link to it") << Name::HardLink << false;
    QTest::newRow("another user, same path") << Name::SamePath << true;
    QTest::newRow("another user, symbolic link") << Name::SymbolicLink << true;
    QTest::newRow("another user, hard link in the same folder") << Name::HardLink << true;
}

void GridLockTests::everyNameOfAGridInUseIsSeen()
{
    QFETCH(Name, name);
    QFETCH(bool, anotherUser);
    QString other = m_grid;
    if (name == Name::SymbolicLink) {
        other = m_dir->filePath(QStringLiteral("lien.mdb"));
        QVERIFY(QFile::link(m_grid, other));
    } else if (name == Name::HardLink) {
        other = m_dir->filePath(QStringLiteral("autre nom.mdb"));
        QCOMPARE(::link(QFile::encodeName(m_grid).constData(), QFile::encodeName(other).constData()), 0);
    }
    gridlock::GridLock mine(m_grid);
    QVERIFY(mine.take());
    const QString myLock = gridlock::lockFileOf(m_grid);

    // Another user has a cache folder of his own: only the lock beside the grid is shared.
    if (anotherUser)
        setCacheFolder(m_otherCache.path());
    QCOMPARE(gridlock::lockFileOf(other) == myLock, !anotherUser);
    QVERIFY(gridlock::heldElsewhere(other));
    gridlock::GridLock theirs(other);
    QVERIFY(!theirs.take());
    // Let go, the grid is free under any name.
    mine.release();
    QVERIFY(!gridlock::heldElsewhere(other));
    QVERIFY(theirs.take());
}

void GridLockTests::lockWithoutALiveOwnerIsTakenOver_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("held");
    QTest::newRow("empty file") << QByteArray() << false;
    QTest::newRow("junk bytes") << QByteArray("\x00\xff\x13 verrou\x7f", 11) << false;
    QTest::newRow("process id not a number") << QByteArray("douze\nvorane\nmachine\n") << false;
    QTest::newRow("process gone") << lockContentWithPid(pidOfAProcessGone()) << false;
    QTest::newRow("process alive: still in use") << lockContentWithPid(QCoreApplication::applicationPid()) << true;
}

void GridLockTests::lockWithoutALiveOwnerIsTakenOver()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, held);
    // Both lock files of the grid hold the same owner.
    const QStringList files = gridlock::lockFilesOf(m_grid);
    QCOMPARE(files.size(), 2);
    for (const QString &file : files)
        QVERIFY(writeFile(file, content));

    QCOMPARE(gridlock::heldElsewhere(m_grid), held);
    gridlock::GridLock lock(m_grid);
    QCOMPARE(lock.take(), !held);
    for (const QString &file : files) {
        qint64 pid = 0;
        QString host, program;
        const bool readable = QLockFile(file).getLockInfo(&pid, &host, &program);
        // A lock in use is left as it was; one taken over names this program.
        QVERIFY(readable);
        QCOMPARE(pid, QCoreApplication::applicationPid());
        if (held) {
            QFile read(file);
            QVERIFY(read.open(QIODevice::ReadOnly));
            QCOMPARE(read.readAll(), content);
        }
    }
}

int runGridLockTests(int argc, char **argv)
{
    GridLockTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "GridLockTests.moc"
