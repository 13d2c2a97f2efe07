// The dictionary as a window uses it: opened from the data directory, a failure told once.
#pragma once

#include "storage/Dictionary.h"
#include "storage/Status.h"

#include <memory>

class QWidget;

namespace vorane {

class DictionaryAccess {
public:
    // Opens the dictionary if it is not open yet; says nothing.
    void open();
    // The dictionary for a search or a list. If it cannot be opened, the user is told
    // once (over `parent`) and null comes back; a later call tries the file again.
    std::shared_ptr<const Dictionary> usable(QWidget *parent);

    const std::shared_ptr<const Dictionary> &dictionary() const { return m_dictionary; }
    const Status &status() const { return m_status; }

private:
    std::shared_ptr<const Dictionary> m_dictionary;
    Status m_status;
    bool m_reported = false;
};

} // namespace vorane
