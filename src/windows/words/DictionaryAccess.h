// The dictionary as a window uses it: the process's one copy with the author's own words, a failure told once.
//
// How it works: the copy is loaded on a worker thread (DictionaryStore) from the program's
// start. A window that needs it before it has arrived shows the hourglass and goes on
// when it arrives; a later need replaces one still waiting. When the file cannot be read
// the user is told once until the dictionary has been read again, and the need goes on
// with nothing. What a need gets is the dictionary combined with the author's words
// (words/OwnWordsStore.h), as they stand at that moment, combined on the worker thread as
// well before a need goes on; a list file that cannot be used is told once in the
// program's life.
#pragma once

#include "core/storage/Dictionary.h"
#include "core/storage/Status.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace vorane {

// Starts loading the data directory's dictionary unless it is loaded (program start).
void startDictionaryLoad();

class DictionaryAccess : public QObject {
    Q_OBJECT
public:
    using Use = std::function<void(const std::shared_ptr<const WordSource> &)>;

    explicit DictionaryAccess(QWidget *window);

    // Starts the load if the dictionary is not there, and takes it if it is; says nothing.
    void open();
    // Runs `use` with the dictionary and the author's words: at once when the dictionary is
    // there, else when it arrives.
    void whenReady(Use use);
    // Runs `use` with the dictionary once it is there, null when it cannot be read, without
    // a word to the user and without the waiting pointer: for what follows the grid unasked.
    void whenLoaded(Use use);
    // True while a need waits for the dictionary.
    bool waiting() const { return static_cast<bool>(m_waiting); }

    // The dictionary last taken; null before, or when it could not be read.
    const std::shared_ptr<const Dictionary> &dictionary() const { return m_dictionary; }
    // That dictionary with the author's words as they stand now; null without a dictionary.
    std::shared_ptr<const WordSource> words() const;

private:
    // True while the dictionary loads, or the author's words join it.
    bool loading();
    void arrived();
    void settle(Use use);
    void reportOwnWordsProblem();

    QWidget *m_window;
    std::shared_ptr<const Dictionary> m_dictionary;
    Status m_status;
    bool m_reported = false;
    Use m_waiting;
    std::vector<Use> m_quiet; // what whenLoaded() keeps until the load ends

    static std::shared_ptr<const WordSource> withOwnWords(const std::shared_ptr<const Dictionary> &dictionary);
};

} // namespace vorane
