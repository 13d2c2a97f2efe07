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
}

void DictionaryAccess::open()
{
    DictionaryStore &store = DictionaryStore::instance();
    const DictionaryStore::State state = store.state(dictionaryPath());
    if (state != DictionaryStore::State::Loading) {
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
    if (DictionaryStore::instance().state(dictionaryPath()) == DictionaryStore::State::Loading) {
        if (!m_waiting)
            m_window->setCursor(Qt::WaitCursor);
        m_waiting = std::move(use);
        return;
    }
    settle(std::move(use));
}

void DictionaryAccess::whenLoaded(Use use)
{
    DictionaryStore &store = DictionaryStore::instance();
    if (store.state(dictionaryPath()) == DictionaryStore::State::Loading) {
        m_quiet.push_back(std::move(use));
        return;
    }
    use(withOwnWords(store.dictionary()));
}

void DictionaryAccess::arrived()
{
    if (!m_waiting && m_quiet.empty())
        return;
    if (DictionaryStore::instance().state(dictionaryPath()) == DictionaryStore::State::Loading)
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
