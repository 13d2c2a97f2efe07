// Opening the dictionary for a window.
#include "words/DictionaryAccess.h"

#include "startup/Globals.h"
#include "ui/Messages.h"
#include "ui/Seams.h"

namespace vorane {

void DictionaryAccess::open()
{
    // A failed open leaves the pointer null and writes the cause into m_status, so every later
    // call tries the file again.
    if (!m_dictionary)
        m_dictionary = Dictionary::open(globals().dataFile(QLatin1String(Dictionary::FileName)), &m_status);
}

std::shared_ptr<const Dictionary> DictionaryAccess::usable(QWidget *parent)
{
    open();
    // m_reported is never reset, so the error box shows at most once even if later opens keep
    // failing.
    if (!m_dictionary && !m_reported) {
        m_reported = true;
        ui::dialogs().message(parent, ui::dictionaryErrorText(m_status), ui::Erreur, ui::Buttons::Ok);
    }
    return m_dictionary;
}

} // namespace vorane
