// The author's own words for the whole program: the file they live in, and the dictionary with them.
//
// How it works: the lists are read from the user's data folder the first time they are
// needed and kept; every change is written at once, whole, through a temporary file that
// replaces the old one only when it is complete (a crash or a full disk leaves the list
// that was there). The word source handed to the searches is the dictionary combined
// with the lists (words/CombinedSource.h); a change makes a new one from the last, so
// it is there at once, and changed() tells the open windows.
//
// Another Vorane may change the file meanwhile: a change starts from the file as it is
// now, so neither program loses the other's words.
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
#include <memory>
#include <optional>
#include <utility>

namespace vorane {

class OwnWordsStore : public QObject {
    Q_OBJECT
public:
    static constexpr const char *FileName = "mes-mots.txt";

    static OwnWordsStore &instance();

    // The folder of the lists: the user's data folder for Vorane ("~/.local/share/vorane")
    // unless one is set. Setting one (tests) forgets what was read.
    void setFolder(const QString &folder);
    QString folder() const;
    QString filePath() const;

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

    // Changes; each is written at once. A failure changes nothing and says why.
    // The word is proposed: back from the removed words, or added if the dictionary lacks it.
    Status add(const QString &word);
    // The word is never proposed again: out of the added words, into the removed ones if
    // the dictionary lists it.
    Status remove(const QString &word);
    // Out of the added words ("Retirer de mes mots").
    Status unadd(const QString &word);
    // Out of the removed words ("Proposer de nouveau").
    Status restore(const QString &word);

    // Adds the words of a UTF-8 list, one a line, folded like the dictionary's.
    struct ImportReport {
        Status status;
        int added = 0;
        int known = 0; // already proposed
        QList<std::pair<int, QString>> ignored;
        QString text() const; // the report the user reads
    };
    ImportReport importFile(const QString &path);

signals:
    void changed();

private:
    OwnWordsStore() = default;
    void ensureRead();
    // Reads the file again when it changed since this program last read or wrote it.
    void catchUp();
    // What the file looked like when this program last read or wrote it.
    struct Stamp {
        bool exists = false;
        QDateTime modified;
        qint64 size = -1;
        bool operator==(const Stamp &) const = default;
    };
    Stamp stampNow() const;
    Status write(const ownwords::Lists &next);
    // Writes the lists and, when that worked, takes them and the source made from the
    // last one by `update` (or from scratch when there is none).
    Status commit(const ownwords::Lists &next,
                  const std::function<std::shared_ptr<const CombinedSource>(const CombinedSource &)> &update);

    QString m_folder;
    bool m_read = false;
    bool m_damaged = false; // the file is not ours to overwrite without a copy
    Stamp m_stamp;
    std::optional<QString> m_problem;
    ownwords::Lists m_lists;
    std::shared_ptr<const CombinedSource> m_source;
};

} // namespace vorane
