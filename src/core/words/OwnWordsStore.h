// The author's own words for the whole program: the file they live in, and the dictionary with them.
//
// How it works: the lists are read from the user's data folder the first time they are
// needed and kept; every change is written at once, whole, through a temporary file that
// replaces the old one only when every byte of it is on the disk (a crash or a full disk
// leaves the list that was there, and the change is refused with the reason). The word
// source handed to the searches is the dictionary combined with the lists
// (words/CombinedSource.h); a change makes a new one from the last, so it is there at
// once, and changed() tells the open windows.
//
// Another Vorane may change the file meanwhile. Each change is one step between programs:
// under a lock on a file beside the list (mes-mots.lock, flock: the system lets it go
// when a program ends, however it ends), the file is read again when its bytes are not
// those this program last saw, the change is applied to what it holds, and the result is
// written; so neither program loses the other's words, added or removed.
//
// What a long list costs is kept off the window thread: reading the list and combining it
// with a new dictionary (prepare), and importing a word list (startImport), run on a
// worker thread, one at a time; what they made is taken on the window thread when they
// end (ready()). A change or a search of the combined source asked meanwhile waits for
// them first; the lists, once read, are shown as they stand until the work hands over.
//
// A file that cannot be read or is damaged is said once (takeProblem); the program goes
// on with the dictionary alone, and the file stays as it is until the author changes
// the lists: then it is first copied beside itself, and the new lists replace it.
#pragma once

#include "core/storage/Status.h"
#include "core/words/CombinedSource.h"
#include "core/words/OwnWords.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <utility>

namespace vorane {

class OwnWordsStore : public QObject {
    Q_OBJECT
public:
    static constexpr const char *FileName = "mes-mots.txt";
    static constexpr const char *LockName = "mes-mots.lock";

    static OwnWordsStore &instance();
    ~OwnWordsStore() override;

    // The folder of the lists: the user's data folder for Vorane ("~/.local/share/vorane")
    // unless one is set. Setting one (tests) forgets what was read.
    void setFolder(const QString &folder);
    QString folder() const;
    QString filePath() const;
    // The file whose lock a program holds while it reads, changes and writes the list.
    QString lockFilePath() const;

    // The lists, read on first need.
    const ownwords::Lists &lists();
    // What kept the file from being used, once; then nothing until it is read again.
    std::optional<QString> takeProblem();
    // The dictionary with the author's words: the same source while nothing changes.
    std::shared_ptr<const WordSource> over(const std::shared_ptr<const WordSource> &dictionary);
    // True when a search of the last dictionary given finds the word; without one, when the
    // word is added.
    bool holds(const QString &word);
    // True when the last dictionary given lists the word, proposed or not.
    bool dictionaryHolds(const QString &word);

    // Reads the lists (when not read yet) and combines them with the dictionary on a worker
    // thread; ready() comes when over(dictionary) has it. While other work runs, nothing:
    // its ready() comes first, and the caller asks again.
    void prepare(const std::shared_ptr<const WordSource> &dictionary);
    // True when over(dictionary) gives its source at once.
    bool readyFor(const std::shared_ptr<const WordSource> &dictionary) const;
    // True while work runs on the worker thread.
    bool busy() const { return m_work.valid(); }
    // Waits for that work and takes what it made (tests, benchmarks, leaving).
    void finishWork();
    // Tests: the work runs at once on the asking thread.
    static void setInline(bool workInline);

    // Changes; each is written at once. A failure changes nothing and says why.
    // The word is proposed: back from the removed words, or added if the dictionary lacks it
    // or never proposes it (a slur, an obscenity: the author's word then).
    Status add(const QString &word);
    // The word is never proposed again: out of the added words, into the removed ones if
    // the dictionary lists it.
    Status remove(const QString &word);
    // Out of the added words ("Retirer de mes mots").
    Status unadd(const QString &word);
    // Out of the removed words ("Proposer de nouveau").
    Status restore(const QString &word);

    // Adds the words of a list, one a line, folded like the dictionary's (each line read
    // as UTF-8, or the file as Windows-1252: ownwords::importLines).
    struct ImportReport {
        Status status;
        bool stopped = false; // stopped by the author: nothing changed
        int added = 0;
        int known = 0; // already proposed
        QList<std::pair<int, QString>> ignored;
        QList<int> notUtf8;
        bool windows1252 = false;
        QString text() const; // the report the user reads
    };
    // On the worker thread; `done` runs on this thread with the report.
    void startImport(const QString &path, std::function<void(const ImportReport &)> done);
    // How far the running import has come (lines read of all).
    const ownwords::Progress &progress() const { return m_progress; }
    // The running import stops before it writes anything.
    void stopImport() { m_progress.stop = true; }
    // The same, waited for.
    ImportReport importFile(const QString &path);

    // The list file as this program last read or wrote it.
    struct File {
        bool exists = false;
        bool readable = true;
        QString readError;
        QByteArray bytes;
        ownwords::Parsed parsed;
        bool sameAs(const File &other) const
        {
            return exists == other.exists && readable == other.readable && bytes == other.bytes;
        }
        bool damaged() const { return exists && (!readable || parsed.damaged); }
    };

signals:
    void changed();
    // Work of the worker thread ended and was taken.
    void ready();

private:
    OwnWordsStore() = default;
    void ensureRead();
    // Takes the file as read, telling a damaged one.
    void take(const File &file);
    // Runs `work` on the worker thread (or here, inline), then what it returns here.
    void run(std::function<std::function<void()>()> work);
    // One change as one step between programs (see above); `update` makes the new source
    // from the last when no other program changed the file meanwhile.
    Status change(const std::function<bool(ownwords::Lists &)> &edit,
                  const std::function<std::shared_ptr<const CombinedSource>(const CombinedSource &)> &update);

    QString m_folder;
    bool m_read = false;
    File m_file;
    std::optional<QString> m_problem;
    std::shared_ptr<const CombinedSource> m_source;

    std::future<std::function<void()>> m_work;
    int m_workNumber = 0;
    ownwords::Progress m_progress;
};

} // namespace vorane
