// Reading, changing and writing the author's own words, and the word source made with them.
#include "core/words/OwnWordsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace vorane {

namespace {

QString plural(qsizetype n, const QString &one, const QString &many)
{
    return QStringLiteral("%1 %2").arg(n).arg(n < 2 ? one : many);
}

} // namespace

OwnWordsStore &OwnWordsStore::instance()
{
    static OwnWordsStore store;
    return store;
}

void OwnWordsStore::setFolder(const QString &folder)
{
    m_folder = folder;
    m_read = false;
    m_damaged = false;
    m_problem.reset();
    m_lists = {};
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

OwnWordsStore::Stamp OwnWordsStore::stampNow() const
{
    const QFileInfo info(filePath());
    if (!info.exists())
        return {};
    return {true, info.lastModified(), info.size()};
}

void OwnWordsStore::catchUp()
{
    if (!m_read || stampNow() == m_stamp)
        return;
    const ownwords::Lists before = m_lists;
    m_read = false;
    m_damaged = false;
    m_lists = {};
    ensureRead();
    if (m_lists == before)
        return;
    if (m_source)
        m_source = CombinedSource::make(m_source->base(), m_lists.added, m_lists.removed);
    emit changed();
}

void OwnWordsStore::ensureRead()
{
    if (m_read)
        return;
    m_read = true;
    m_stamp = stampNow();
    const QString path = filePath();
    QFile file(path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        m_damaged = true;
        m_problem = QStringLiteral("La liste de mes mots « %1 » ne peut pas être lue (%2).\n"
                                   "Vorane continue avec le dictionnaire seul.")
                        .arg(QDir::toNativeSeparators(path), file.errorString());
        return;
    }
    const ownwords::Parsed parsed = ownwords::parse(file.readAll());
    if (parsed.damaged) {
        m_damaged = true;
        const QString where = parsed.badLine > 0 ? QStringLiteral("ligne %1").arg(parsed.badLine)
                                                 : QStringLiteral("ce n'est pas un texte UTF-8");
        m_problem = QStringLiteral("La liste de mes mots « %1 » est abîmée (%2).\n"
                                   "Vorane continue avec le dictionnaire seul. Le fichier reste tel quel ; "
                                   "au premier changement de mes mots, une copie en sera gardée à côté.")
                        .arg(QDir::toNativeSeparators(path), where);
        return;
    }
    m_lists = parsed.lists;
}

const ownwords::Lists &OwnWordsStore::lists()
{
    ensureRead();
    return m_lists;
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
    ensureRead();
    if (!m_source || m_source->base() != dictionary)
        m_source = CombinedSource::make(dictionary, m_lists.added, m_lists.removed);
    return m_source;
}

bool OwnWordsStore::holds(const QString &word)
{
    ensureRead();
    return m_source ? m_source->holds(word) : ownwords::containsSorted(m_lists.added, word);
}

bool OwnWordsStore::dictionaryHolds(const QString &word)
{
    return m_source && m_source->baseHolds(word);
}

Status OwnWordsStore::write(const ownwords::Lists &next)
{
    const QString path = filePath();
    if (!QDir().mkpath(folder()))
        return Status::failure(ErrorCode::CopyFailed, QStringLiteral("Le dossier « %1 » ne peut pas être créé.")
                                                          .arg(QDir::toNativeSeparators(folder())));
    // A damaged or unreadable file is the author's: it is kept under another name first.
    if (m_damaged && QFileInfo::exists(path)) {
        QString copy;
        for (int n = 1;; ++n) {
            copy = folder() + (n == 1 ? QStringLiteral("/mes-mots.abime.txt") : QStringLiteral("/mes-mots.abime-%1.txt").arg(n));
            if (!QFileInfo::exists(copy))
                break;
        }
        if (!QFile::copy(path, copy))
            return Status::failure(ErrorCode::CopyFailed,
                                   QStringLiteral("La liste abîmée « %1 » ne peut pas être mise de côté : mes mots restent inchangés.")
                                       .arg(QDir::toNativeSeparators(path)));
    }
    QSaveFile file(path);
    const QByteArray text = ownwords::format(next);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        return Status::failure(ErrorCode::CopyFailed, QStringLiteral("La liste de mes mots « %1 » ne peut pas être enregistrée (%2) : "
                                                                     "elle reste comme elle était.")
                                                          .arg(QDir::toNativeSeparators(path), file.errorString()));
    return Status::success();
}

Status OwnWordsStore::commit(const ownwords::Lists &next,
                             const std::function<std::shared_ptr<const CombinedSource>(const CombinedSource &)> &update)
{
    if (next == m_lists)
        return Status::success();
    if (Status written = write(next); !written)
        return written;
    m_damaged = false;
    m_stamp = stampNow();
    m_lists = next;
    if (m_source)
        m_source = update ? update(*m_source) : CombinedSource::make(m_source->base(), m_lists.added, m_lists.removed);
    emit changed();
    return Status::success();
}

Status OwnWordsStore::add(const QString &word)
{
    ensureRead();
    catchUp();
    ownwords::Lists next = m_lists;
    ownwords::eraseSorted(next.removed, word);
    if (!dictionaryHolds(word))
        ownwords::insertSorted(next.added, word);
    return commit(next, [&word](const CombinedSource &source) { return source.withRemoved(word, false)->withAdded(word, true); });
}

Status OwnWordsStore::remove(const QString &word)
{
    ensureRead();
    catchUp();
    ownwords::Lists next = m_lists;
    ownwords::eraseSorted(next.added, word);
    if (!m_source || dictionaryHolds(word))
        ownwords::insertSorted(next.removed, word);
    return commit(next, [&word](const CombinedSource &source) { return source.withAdded(word, false)->withRemoved(word, true); });
}

Status OwnWordsStore::unadd(const QString &word)
{
    ensureRead();
    catchUp();
    ownwords::Lists next = m_lists;
    ownwords::eraseSorted(next.added, word);
    return commit(next, [&word](const CombinedSource &source) { return source.withAdded(word, false); });
}

Status OwnWordsStore::restore(const QString &word)
{
    ensureRead();
    catchUp();
    ownwords::Lists next = m_lists;
    ownwords::eraseSorted(next.removed, word);
    return commit(next, [&word](const CombinedSource &source) { return source.withRemoved(word, false); });
}

OwnWordsStore::ImportReport OwnWordsStore::importFile(const QString &path)
{
    ImportReport report;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        report.status = Status::failure(ErrorCode::FileMissing, QStringLiteral("« %1 » ne peut pas être lu (%2).")
                                                                    .arg(QDir::toNativeSeparators(path), file.errorString()));
        return report;
    }
    ensureRead();
    catchUp();
    const ownwords::Imported imported = ownwords::importLines(file.readAll());
    report.ignored = imported.ignored;
    ownwords::Lists next = m_lists;
    for (const QString &word : imported.words) {
        if (ownwords::eraseSorted(next.removed, word))
            ++report.added;
        else if (dictionaryHolds(word) || !ownwords::insertSorted(next.added, word))
            ++report.known;
        else
            ++report.added;
    }
    report.status = commit(next, nullptr);
    if (!report.status)
        report.added = 0;
    return report;
}

QString OwnWordsStore::ImportReport::text() const
{
    QStringList lines;
    lines.append(plural(added, QStringLiteral("mot ajouté à mes mots."), QStringLiteral("mots ajoutés à mes mots.")));
    if (known > 0)
        lines.append(plural(known, QStringLiteral("mot déjà proposé."), QStringLiteral("mots déjà proposés.")));
    if (!ignored.isEmpty())
        lines.append(ownwords::ignoredReport(ignored));
    return lines.join(QLatin1Char('\n'));
}

} // namespace vorane
