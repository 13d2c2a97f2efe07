// Reaching the process's dictionary from a window.
#include "windows/words/DictionaryAccess.h"

#include "core/startup/Globals.h"
#include "core/storage/DictionaryStore.h"
#include "core/words/OwnWordsStore.h"
#include "ui/Messages.h"
#include "ui/Seams.h"

#include <QWidget>

#include <utility>

namespace vorane {

namespace {

QString dictionaryPath()
{
    return globals().dataFile(QLatin1String(Dictionary::FileName));
}

} // namespace

void startDictionaryLoad()
{
    DictionaryStore::instance().state(dictionaryPath());
}

DictionaryAccess::DictionaryAccess(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    connect(&DictionaryStore::instance(), &DictionaryStore::loaded, this, &DictionaryAccess::arrived);
    connect(&OwnWordsStore::instance(), &OwnWordsStore::ready, this, &DictionaryAccess::arrived);
}

bool DictionaryAccess::loading()
{
    DictionaryStore &store = DictionaryStore::instance();
    if (store.state(dictionaryPath()) == DictionaryStore::State::Loading)
        return true;
    // The author's words join a new dictionary on the worker thread too: a long list
    // never holds the window.
    OwnWordsStore &own = OwnWordsStore::instance();
    if (!store.dictionary() || own.readyFor(store.dictionary()))
        return false;
    own.prepare(store.dictionary());
    return !own.readyFor(store.dictionary());
}

void DictionaryAccess::open()
{
    DictionaryStore &store = DictionaryStore::instance();
    if (!loading()) {
        m_dictionary = store.dictionary();
        m_status = store.status();
        if (m_dictionary)
            m_reported = false;
    }
}

// The dictionary with the author's words; null when there is no dictionary.
std::shared_ptr<const WordSource> DictionaryAccess::withOwnWords(const std::shared_ptr<const Dictionary> &dictionary)
{
    return dictionary ? OwnWordsStore::instance().over(dictionary) : nullptr;
}

std::shared_ptr<const WordSource> DictionaryAccess::words() const
{
    return OwnWordsStore::instance().over(m_dictionary);
}

void DictionaryAccess::reportOwnWordsProblem()
{
    if (const std::optional<QString> problem = OwnWordsStore::instance().takeProblem())
        ui::dialogs().message(m_window, *problem, ui::Attention, ui::Buttons::Ok);
}

void DictionaryAccess::whenReady(Use use)
{
    if (loading()) {
        if (!m_waiting)
            m_window->setCursor(Qt::WaitCursor);
        m_waiting = std::move(use);
        return;
    }
    settle(std::move(use));
}

void DictionaryAccess::whenLoaded(Use use)
{
    if (loading()) {
        m_quiet.push_back(std::move(use));
        return;
    }
    use(withOwnWords(DictionaryStore::instance().dictionary()));
}

void DictionaryAccess::arrived()
{
    if (!m_waiting && m_quiet.empty())
        return;
    if (loading())
        return;
    for (const Use &quiet : std::exchange(m_quiet, {}))
        quiet(withOwnWords(DictionaryStore::instance().dictionary()));
    if (!m_waiting)
        return;
    Use use = std::move(m_waiting);
    m_waiting = nullptr;
    m_window->unsetCursor();
    settle(std::move(use));
}

void DictionaryAccess::settle(Use use)
{
    DictionaryStore &store = DictionaryStore::instance();
    m_dictionary = store.dictionary();
    m_status = store.status();
    // A failure after a good load is a new one, and is told too.
    if (m_dictionary)
        m_reported = false;
    if (!m_dictionary && !m_reported) {
        m_reported = true;
        ui::dialogs().message(m_window, ui::dictionaryErrorText(m_status), ui::Erreur, ui::Buttons::Ok);
    }
    if (m_dictionary)
        reportOwnWordsProblem();
    if (use)
        use(words());
}

} // namespace vorane
