// The process's one dictionary, loaded on a worker thread and kept while its file is unchanged.
#pragma once

#include "core/storage/Dictionary.h"
#include "core/storage/Status.h"

#include <QObject>
#include <QString>

#include <memory>
#include <mutex>
#include <thread>

namespace vorane {

// The one dictionary of the process, loaded on a worker thread: the window thread never
// waits for the file. It is kept while the file is unchanged, whoever holds it.
class DictionaryStore : public QObject {
    Q_OBJECT
public:
    enum class State { Ready, Loading, Failed };

    static DictionaryStore &instance();
    ~DictionaryStore() override;

    // Where the dictionary at `path` stands, starting its load when it is not loaded or
    // the file changed since: Ready (dictionary() is the file as it is), Loading
    // (loaded() comes when the load ends) or Failed (status() says why; the file has not
    // changed since it was tried).
    State state(const QString &path);
    std::shared_ptr<const Dictionary> dictionary() const { return m_dictionary; }
    const Status &status() const { return m_status; }

    // Waits for the running load and hands it over (benchmarks, tests, leaving).
    void wait();
    // Tests: a load runs at once on the asking thread.
    static void setInline(bool loadInline);

signals:
    void loaded();

private:
    DictionaryStore() = default;
    void startLoad(const QString &path, const FileStamp &stamp);
    void collect();

    QString m_path;          // the file of the result below, or of the running load
    QString m_wanted;        // the file asked for last
    FileStamp m_stamp;
    bool m_loading = false;
    std::shared_ptr<const Dictionary> m_dictionary;
    Status m_status;

    std::thread m_worker;
    std::mutex m_mutex; // guards the worker's result
    bool m_done = false;
    std::shared_ptr<const Dictionary> m_result;
    Status m_resultStatus;
};

} // namespace vorane
