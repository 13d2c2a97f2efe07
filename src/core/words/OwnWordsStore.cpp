// Reading, changing and writing the author's own words, and the word source made with them.
#include "core/words/OwnWordsStore.h"

#include "core/storage/FileProblems.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QStandardPaths>

#include <chrono>
#include <thread>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace vorane {

namespace {

using File = OwnWordsStore::File;

bool &inlineWork()
{
    static bool value = false;
    return value;
}

QString plural(qsizetype n, const QString &one, const QString &many)
{
    return QStringLiteral("%1 %2").arg(n).arg(n < 2 ? one : many);
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The lock between programs: flock on a file beside the list, let go when the object goes
// or the program ends. Where no lock file can be made (a folder not ours), the list is
// written without one and its own write says what is wrong.
class ListLock {
public:
    explicit ListLock(const QString &path)
    {
#ifdef Q_OS_UNIX
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
#else
        Q_UNUSED(path);
#endif
    }
    ~ListLock()
    {
#ifdef Q_OS_UNIX
        if (m_fd >= 0)
            ::close(m_fd);
#endif
    }
    ListLock(const ListLock &) = delete;
    ListLock &operator=(const ListLock &) = delete;

    // False when another program held it all the while: a program holds it only while it
    // reads and writes the list, so a long wait means one that hangs.
    bool take()
    {
#ifdef Q_OS_UNIX
        using namespace std::chrono_literals;
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR)
                return true; // a file system without locks
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::sleep_for(1ms);
        }
#endif
        return true;
    }

private:
    int m_fd = -1;
};

// The list file as it is now; `known` itself when the bytes are those it holds.
File readFile(const QString &path, const File *known)
{
    File file;
    QFile device(path);
    if (!device.exists())
        return known && !known->exists ? *known : file;
    file.exists = true;
    if (!device.open(QIODevice::ReadOnly)) {
        file.readable = false;
        file.readError = device.errorString();
        return file;
    }
    file.bytes = device.readAll();
    if (known && known->sameAs(file))
        return *known;
    file.parsed = ownwords::parse(file.bytes);
    return file;
}

std::optional<QString> problemOf(const QString &path, const File &file)
{
    if (!file.damaged())
        return std::nullopt;
    if (!file.readable)
        return QStringLiteral("La liste de mes mots « %1 » ne peut pas être lue (%2).\n"
                              "Vorane continue avec le dictionnaire seul.")
            .arg(native(path), file.readError);
    const QString where = file.parsed.badLine > 0 ? QStringLiteral("ligne %1").arg(file.parsed.badLine)
                                                  : QStringLiteral("ce n'est pas un texte UTF-8");
    return QStringLiteral("La liste de mes mots « %1 » est abîmée (%2).\n"
                          "Vorane continue avec le dictionnaire seul. Le fichier reste tel quel ; "
                          "au premier changement de mes mots, une copie en sera gardée à côté.")
        .arg(native(path), where);
}

Status notWritten(const QString &path, QFileDevice::FileError error, qint64 needed)
{
    const FileProblem problem = fileproblems::ofFailedNewFile(path, error, needed);
    return Status::failure(ErrorCode::CopyFailed,
                           QStringLiteral("La liste de mes mots « %1 » ne peut pas être enregistrée. %2\n"
                                          "Elle reste comme elle était : ce changement n'est pas gardé.")
                               .arg(native(path), fileproblems::reasonText(problem)),
                           problem);
}

// A damaged or unreadable file is the author's: it is kept under another name first.
Status keepDamagedCopy(const QString &folder, const QString &path)
{
    QString copy;
    for (int n = 1;; ++n) {
        copy = folder + (n == 1 ? QStringLiteral("/mes-mots.abime.txt") : QStringLiteral("/mes-mots.abime-%1.txt").arg(n));
        if (!QFileInfo::exists(copy))
            break;
    }
    if (QFile::copy(path, copy))
        return Status::success();
    return Status::failure(ErrorCode::CopyFailed,
                           QStringLiteral("La liste abîmée « %1 » ne peut pas être mise de côté : mes mots restent inchangés.")
                               .arg(native(path)));
}

// The new list in place of the old, whole or not at all: never a list cut short by a full
// disk.
Status writeText(const QString &path, const QByteArray &text)
{
    if (const QFileDevice::FileError error = fileproblems::writeWhole(path, text); error != QFileDevice::NoError)
        return notWritten(path, error, text.size());
    return Status::success();
}

// One change as one step between programs: under the lock, the file read again unless it
// is `seen`, `edit` applied to its lists, and the result written when it differs (and
// `edit` did not give up: false). `seen`
// becomes the file as it stands after, read or written, even when the write fails;
// `readAgain` says whether another program had changed it.
Status transact(const QString &folder, const QString &path, const QString &lockPath, File &seen,
                const std::function<bool(ownwords::Lists &)> &edit, bool *readAgain)
{
    if (!QDir().mkpath(folder))
        return Status::failure(ErrorCode::CopyFailed, QStringLiteral("Le dossier « %1 » ne peut pas être créé.").arg(native(folder)));
    ListLock lock(lockPath);
    if (!lock.take())
        return Status::failure(ErrorCode::CopyFailed,
                               QStringLiteral("La liste de mes mots « %1 » est tenue par un autre Vorane qui ne la rend pas : "
                                              "mes mots restent inchangés. Réessayez dans un moment.")
                                   .arg(native(path)),
                               FileProblem::InUse);
    File now = readFile(path, &seen);
    *readAgain = !now.sameAs(seen);
    seen = std::move(now);
    ownwords::Lists next = seen.damaged() ? ownwords::Lists() : seen.parsed.lists;
    if (!edit(next) || (!seen.damaged() && next == seen.parsed.lists))
        return Status::success();
    if (seen.damaged())
        if (Status kept = keepDamagedCopy(folder, path); !kept)
            return kept;
    const QByteArray text = ownwords::format(next);
    if (Status written = writeText(path, text); !written)
        return written;
    seen = File{true, true, {}, text, {next, false, 0}};
    return Status::success();
}

} // namespace

OwnWordsStore &OwnWordsStore::instance()
{
    static OwnWordsStore store;
    return store;
}

OwnWordsStore::~OwnWordsStore()
{
    if (m_work.valid())
        m_work.wait();
}

void OwnWordsStore::setInline(bool workInline)
{
    inlineWork() = workInline;
}

void OwnWordsStore::setFolder(const QString &folder)
{
    finishWork();
    m_folder = folder;
    m_read = false;
    m_file = {};
    m_problem.reset();
    m_source.reset();
}

QString OwnWordsStore::folder() const
{
    if (!m_folder.isEmpty())
        return m_folder;
    // The user's own data folder, outside the program's: it outlives a reinstall.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/vorane");
}

QString OwnWordsStore::filePath() const
{
    return folder() + QLatin1Char('/') + QLatin1String(FileName);
}

QString OwnWordsStore::lockFilePath() const
{
    return folder() + QLatin1Char('/') + QLatin1String(LockName);
}

void OwnWordsStore::take(const File &file)
{
    m_read = true;
    m_file = file;
    m_problem = problemOf(filePath(), file);
}

void OwnWordsStore::ensureRead()
{
    // Lists already read are the lists until running work hands over new ones; only a
    // first reading waits for the one the worker may be doing.
    if (m_read)
        return;
    finishWork();
    if (!m_read)
        take(readFile(filePath(), nullptr));
}

const ownwords::Lists &OwnWordsStore::lists()
{
    ensureRead();
    return m_file.parsed.lists;
}

std::optional<QString> OwnWordsStore::takeProblem()
{
    ensureRead();
    return std::exchange(m_problem, std::nullopt);
}

std::shared_ptr<const WordSource> OwnWordsStore::over(const std::shared_ptr<const WordSource> &dictionary)
{
    if (!dictionary)
        return nullptr;
    finishWork(); // it may be joining the lists to that very dictionary
    ensureRead();
    if (!m_source || m_source->base() != dictionary)
        m_source = CombinedSource::make(dictionary, lists().added, lists().removed);
    return m_source;
}

bool OwnWordsStore::holds(const QString &word)
{
    ensureRead();
    return m_source ? m_source->holds(word) : ownwords::containsSorted(lists().added, word);
}

bool OwnWordsStore::dictionaryHolds(const QString &word)
{
    return m_source && m_source->baseHolds(word);
}

bool OwnWordsStore::readyFor(const std::shared_ptr<const WordSource> &dictionary) const
{
    return !busy() && m_read && m_source && m_source->base() == dictionary;
}

void OwnWordsStore::run(std::function<std::function<void()>()> work)
{
    finishWork();
    m_progress.done = 0;
    m_progress.total = 0;
    m_progress.stop = false;
    if (inlineWork()) {
        work()();
        emit ready();
        return;
    }
    const int number = ++m_workNumber;
    m_work = std::async(std::launch::async, [this, number, work = std::move(work)] {
        std::function<void()> result = work();
        QMetaObject::invokeMethod(
            this, [this, number] { if (number == m_workNumber) finishWork(); }, Qt::QueuedConnection);
        return result;
    });
}

void OwnWordsStore::finishWork()
{
    if (!m_work.valid())
        return;
    const std::function<void()> result = m_work.get();
    result();
    emit ready();
}

void OwnWordsStore::prepare(const std::shared_ptr<const WordSource> &dictionary)
{
    // Work already running ends with ready(), when whoever waits asks again.
    if (!dictionary || readyFor(dictionary) || busy())
        return;
    const bool read = m_read;
    const File known = m_file;
    run([this, dictionary, read, known, path = filePath()]() -> std::function<void()> {
        const File file = read ? known : readFile(path, nullptr);
        const auto source = CombinedSource::make(dictionary, file.parsed.lists.added, file.parsed.lists.removed);
        return [this, read, file, source] {
            if (!read)
                take(file);
            m_source = source;
        };
    });
}

Status OwnWordsStore::change(const std::function<bool(ownwords::Lists &)> &edit,
                             const std::function<std::shared_ptr<const CombinedSource>(const CombinedSource &)> &update)
{
    finishWork(); // one change at a time, each from the lists as the last one left them
    ensureRead();
    const ownwords::Lists before = m_file.parsed.lists;
    bool readAgain = false;
    const Status status = transact(folder(), filePath(), lockFilePath(), m_file, edit, &readAgain);
    if (readAgain && !status)
        m_problem = problemOf(filePath(), m_file);
    if (m_file.parsed.lists == before)
        return status;
    // What another Vorane wrote meanwhile is taken too: then the source is made anew.
    if (m_source)
        m_source = !readAgain && status && update
                       ? update(*m_source)
                       : CombinedSource::make(m_source->base(), m_file.parsed.lists.added, m_file.parsed.lists.removed);
    emit changed();
    return status;
}

Status OwnWordsStore::add(const QString &word)
{
    finishWork();
    ensureRead();
    // A word the dictionary holds but never proposes (a slur, an obscenity) is added all the
    // same: the author's own word, which a fill then takes.
    const bool inDictionary = dictionaryHolds(word) && !m_source->baseNeverProposes(word);
    return change(
        [&](ownwords::Lists &lists) {
            ownwords::eraseSorted(lists.removed, word);
            if (!inDictionary)
                ownwords::insertSorted(lists.added, word);
            return true;
        },
        [&word](const CombinedSource &source) { return source.withRemoved(word, false)->withAdded(word, true); });
}

Status OwnWordsStore::remove(const QString &word)
{
    finishWork();
    ensureRead();
    const bool dropIt = !m_source || dictionaryHolds(word);
    return change(
        [&](ownwords::Lists &lists) {
            ownwords::eraseSorted(lists.added, word);
            if (dropIt)
                ownwords::insertSorted(lists.removed, word);
            return true;
        },
        [&word](const CombinedSource &source) { return source.withAdded(word, false)->withRemoved(word, true); });
}

Status OwnWordsStore::unadd(const QString &word)
{
    return change(
        [&word](ownwords::Lists &lists) {
            ownwords::eraseSorted(lists.added, word);
            return true;
        },
        [&word](const CombinedSource &source) { return source.withAdded(word, false); });
}

Status OwnWordsStore::restore(const QString &word)
{
    return change(
        [&word](ownwords::Lists &lists) {
            ownwords::eraseSorted(lists.removed, word);
            return true;
        },
        [&word](const CombinedSource &source) { return source.withRemoved(word, false); });
}

void OwnWordsStore::startImport(const QString &path, std::function<void(const ImportReport &)> done)
{
    finishWork();
    ensureRead();
    // What the worker needs, as it stands now: nothing else changes until it ends.
    const std::shared_ptr<const CombinedSource> source = m_source;
    run([this, path, done = std::move(done), source, seen = m_file, folder = folder(), listPath = filePath(),
         lockPath = lockFilePath()]() mutable -> std::function<void()> {
        ImportReport report;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            report.status = Status::failure(ErrorCode::FileMissing,
                                            QStringLiteral("« %1 » ne peut pas être lu (%2).").arg(native(path), file.errorString()));
            return [report, done] { done(report); };
        }
        const ownwords::Imported imported = ownwords::importLines(file.readAll(), &m_progress);
        report.ignored = imported.ignored;
        report.notUtf8 = imported.notUtf8;
        report.windows1252 = imported.windows1252;
        const File before = seen;
        bool readAgain = false;
        // The dictionary is asked once for the whole list, not once a word.
        const QStringList held = source ? source->baseHeld(imported.words) : QStringList();
        auto inDictionary = [&held, &source](const QString &word) {
            return ownwords::containsSorted(held, word) && !source->baseNeverProposes(word);
        };
        report.status = transact(folder, listPath, lockPath, seen, [&](ownwords::Lists &lists) {
            // The last moment to stop: past it the list is written whole.
            if (imported.stopped || m_progress.stop) {
                report.stopped = true;
                return false;
            }
            const ownwords::Merged merged = ownwords::mergeImported(lists, imported.words, inDictionary);
            lists = merged.lists;
            report.added = merged.added;
            report.known = merged.known;
            return true;
        }, &readAgain);
        if (!report.status)
            report.added = 0;
        const bool changedLists = seen.parsed.lists != before.parsed.lists;
        const auto made = source && changedLists
                              ? CombinedSource::make(source->base(), seen.parsed.lists.added, seen.parsed.lists.removed)
                              : source;
        return [this, report, done, seen, made, changedLists, readAgain] {
            m_file = seen;
            if (readAgain && !report.status)
                m_problem = problemOf(filePath(), m_file);
            m_source = made;
            if (changedLists)
                emit changed();
            done(report);
        };
    });
}

OwnWordsStore::ImportReport OwnWordsStore::importFile(const QString &path)
{
    ImportReport report;
    startImport(path, [&report](const ImportReport &made) { report = made; });
    finishWork();
    return report;
}

QString OwnWordsStore::ImportReport::text() const
{
    QStringList lines;
    if (windows1252)
        lines.append(QStringLiteral("La liste n'est pas en UTF-8 : elle a été lue en Windows-1252 (Latin-1)."));
    lines.append(plural(added, QStringLiteral("mot ajouté à mes mots."), QStringLiteral("mots ajoutés à mes mots.")));
    if (known > 0)
        lines.append(plural(known, QStringLiteral("mot déjà proposé."), QStringLiteral("mots déjà proposés.")));
    if (!ignored.isEmpty())
        lines.append(ownwords::ignoredReport(ignored));
    if (!notUtf8.isEmpty())
        lines.append(ownwords::notUtf8Report(notUtf8));
    return lines.join(QLatin1Char('\n'));
}

} // namespace vorane
