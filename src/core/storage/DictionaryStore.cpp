// The process's dictionary: one load at a time on a worker thread, handed over on the window thread.
#include "core/storage/DictionaryStore.h"

#include <QMetaObject>

namespace vorane {

namespace {
bool &inlineLoads()
{
    static bool value = false;
    return value;
}
} // namespace

DictionaryStore &DictionaryStore::instance()
{
    static DictionaryStore store;
    return store;
}

DictionaryStore::~DictionaryStore()
{
    if (m_worker.joinable())
        m_worker.join();
}

void DictionaryStore::setInline(bool loadInline)
{
    inlineLoads() = loadInline;
}

DictionaryStore::State DictionaryStore::state(const QString &path)
{
    if (m_loading) {
        // Whatever the running load brings, the file asked for now is checked when it ends.
        m_wanted = path;
        return State::Loading;
    }
    const FileStamp stamp = FileStamp::of(path);
    if (path != m_path || stamp != m_stamp || (!m_dictionary && m_status))
        startLoad(path, stamp);
    if (m_loading)
        return State::Loading;
    return m_dictionary ? State::Ready : State::Failed;
}

void DictionaryStore::startLoad(const QString &path, const FileStamp &stamp)
{
    m_path = path;
    m_wanted = path;
    m_stamp = stamp;
    if (inlineLoads()) {
        m_dictionary = Dictionary::open(path, &m_status);
        return;
    }
    m_loading = true;
    if (m_worker.joinable())
        m_worker.join();
    {
        std::lock_guard lock(m_mutex);
        m_done = false;
    }
    m_worker = std::thread([this, path] {
        Status status;
        auto dictionary = Dictionary::open(path, &status);
        {
            std::lock_guard lock(m_mutex);
            m_result = std::move(dictionary);
            m_resultStatus = status;
            m_done = true;
        }
        QMetaObject::invokeMethod(this, &DictionaryStore::collect, Qt::QueuedConnection);
    });
}

void DictionaryStore::collect()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_done || !m_loading)
            return;
        m_done = false;
        m_dictionary = std::move(m_result);
        m_status = m_resultStatus;
    }
    if (m_worker.joinable())
        m_worker.join();
    m_loading = false;
    // The file changed while it was read, or another one was asked for: it is read in turn.
    if (m_wanted != m_path || FileStamp::of(m_path) != m_stamp) {
        if (state(m_wanted) == State::Loading)
            return;
    }
    emit loaded();
}

void DictionaryStore::wait()
{
    while (m_loading) {
        if (m_worker.joinable())
            m_worker.join();
        collect();
    }
}

} // namespace vorane
