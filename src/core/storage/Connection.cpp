// SQLite connections: unique names, busy timeout, read-only opening, no file ever created.
#include "core/storage/Connection.h"

#include "core/storage/GridLock.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <atomic>

namespace vorane {

namespace {
std::atomic<int> connectionCounter{0};

const QString HeldReadOnlyText = QStringLiteral("La vorane est ouverte en lecture seule : un autre Vorane l'avait déjà ouverte.");

// A save cut short (the program killed, the power gone) leaves its rollback journal
// beside the file. The first read through a read-write connection puts the last whole
// save back; a read-only connection cannot, and would refuse the file as unreadable.
void recoverInterruptedSave(const QString &path)
{
    if (QFileInfo(path + QStringLiteral("-journal")).size() <= 0)
        return;
    const QString name = QStringLiteral("vorane-recover-%1").arg(++connectionCounter);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(Connection::BusyTimeoutMs));
        if (db.open()) {
            QSqlQuery read(db);
            read.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}
} // namespace

int Connection::s_defaultBusyTimeoutMs = Connection::BusyTimeoutMs;

void Connection::setDefaultBusyTimeout(int milliseconds)
{
    s_defaultBusyTimeoutMs = std::max(0, milliseconds);
}

Connection::~Connection()
{
    close();
}

bool Connection::looksLikeSqlite(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(16);
    return header == QByteArray("SQLite format 3\0", 16);
}

Status Connection::open(const QString &path, Mode mode)
{
    close();
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return Status::failure(ErrorCode::FileMissing, QStringLiteral("Le fichier « %1 » est introuvable.").arg(path));
    if (!info.isFile())
        return Status::failure(ErrorCode::FileMissing, QStringLiteral("« %1 » n'est pas un fichier.").arg(path));
    if (!info.isReadable())
        return Status::failure(ErrorCode::FileMissing, QStringLiteral("Vous n'avez pas le droit de lire le fichier « %1 ».").arg(path));
    if (!looksLikeSqlite(path))
        return Status::failure(ErrorCode::NotADatabase, QStringLiteral("« %1 » n'est pas une base de données.").arg(path));

    // A grid another Vorane has open, and that this one opened read-only, is read here only.
    m_gridHeldReadOnly = gridlock::readOnlyHere(path);
    if (m_gridHeldReadOnly)
        mode = Mode::ReadOnly;
    m_mode = mode;
    if (mode == Mode::ReadOnly)
        recoverInterruptedSave(path);

    m_name = QStringLiteral("vorane-%1").arg(++connectionCounter);
    m_busyTimeoutMs = s_defaultBusyTimeoutMs;
    m_lockRunOut.invalidate();
    m_path = path;
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    m_db.setDatabaseName(path);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(m_busyTimeoutMs);
    if (mode == Mode::ReadOnly)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    m_db.setConnectOptions(options);
    m_identity = fileproblems::identityOf(path);
    if (!m_db.open()) {
        const Status failed = failure(m_db.lastError());
        close();
        return failed;
    }
    // Reading the schema makes SQLite look at the whole header: a damaged file fails here,
    // and so does a file another program holds locked for longer than we wait.
    QSqlQuery probe(m_db);
    if (!exec(probe, QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        Status failed = failure(probe.lastError());
        if (failed.problem != FileProblem::InUse)
            failed = Status::failure(ErrorCode::NotADatabase, QStringLiteral("« %1 » n'est pas une base de données lisible.").arg(path),
                                     FileProblem::Damaged);
        probe.finish();
        probe = QSqlQuery();
        close();
        return failed;
    }
    return Status::success();
}

void Connection::applyBusyTimeout(int milliseconds)
{
    QSqlQuery pragma(m_db);
    pragma.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(milliseconds));
}

void Connection::setBusyTimeout(int milliseconds)
{
    m_busyTimeoutMs = std::max(0, milliseconds);
    if (isOpen())
        applyBusyTimeout(m_busyTimeoutMs);
}

bool Connection::exec(QSqlQuery &query, const QString &sql)
{
    auto run = [&] { return sql.isEmpty() ? query.exec() : query.exec(sql); };
    auto locked = [&] { return fileproblems::classify(QString(), {}, query.lastError()) == FileProblem::InUse; };
    // First without waiting, so that a wait is known to be one and can be shown.
    applyBusyTimeout(0);
    bool done = run();
    // One wait per step: right after a wait has run out, the statements that follow give up
    // at once, so that a step made of many statements never waits more than once.
    const bool waitedInVain = m_lockRunOut.isValid() && !m_lockRunOut.hasExpired(LockRunOutMemoryMs);
    if (!done && m_busyTimeoutMs > 0 && !waitedInVain && locked()) {
        fileproblems::notifyLockWait(true);
        applyBusyTimeout(m_busyTimeoutMs);
        done = run();
        fileproblems::notifyLockWait(false);
        if (!done && locked())
            m_lockRunOut.start();
    }
    if (done)
        m_lockRunOut.invalidate();
    applyBusyTimeout(m_busyTimeoutMs);
    return done;
}

Status Connection::writeObstacle() const
{
    switch (const FileProblem problem = fileproblems::obstacle(m_path, m_identity)) {
    case FileProblem::None:
        if (m_mode == Mode::ReadOnly)
            return m_gridHeldReadOnly ? Status::failure(ErrorCode::ReadOnly, HeldReadOnlyText, FileProblem::ReadOnly)
                                      : fileproblems::failure(FileProblem::ReadOnly, ErrorCode::ReadOnly);
        return Status::success();
    case FileProblem::Gone:
        return fileproblems::failure(problem, ErrorCode::FileMissing);
    case FileProblem::Replaced:
        return fileproblems::failure(problem, ErrorCode::FileReplaced);
    default:
        return fileproblems::failure(problem, ErrorCode::ReadOnly);
    }
}

Status Connection::failure(const QSqlError &error) const
{
    bool numeric = false;
    int code = error.nativeErrorCode().toInt(&numeric);
    if (!numeric || code == 0)
        code = ErrorCode::SqlFailure;
    return fileproblems::failure(fileproblems::classify(m_path, m_identity, error), code);
}

void Connection::close()
{
    if (m_name.isEmpty())
        return;
    if (m_db.isOpen())
        m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
    m_name.clear();
}

Status inWriteTransaction(Connection &connection, const std::function<Status()> &work,
                          const std::function<void()> &afterRollback)
{
    // SQLite would write into a file deleted, replaced or made read-only since it was opened.
    if (Status obstacle = connection.writeObstacle(); !obstacle)
        return obstacle;
    QSqlDatabase &db = connection.db();
    QSqlQuery begin(db);
    if (!connection.exec(begin, QStringLiteral("BEGIN IMMEDIATE")))
        return connection.failure(begin.lastError());
    begin.finish();
    Status done = work();
    if (done) {
        QSqlQuery commit(db);
        if (!connection.exec(commit, QStringLiteral("COMMIT")))
            done = connection.failure(commit.lastError());
    }
    if (!done) {
        db.rollback();
        if (afterRollback)
            afterRollback();
    }
    return done;
}

} // namespace vorane
