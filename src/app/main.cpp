// Vorane: composing French crossword grids. Starts on the menu.
#include "core/storage/DictionaryStore.h"
#include "ui/Application.h"
#include "ui/Messages.h"
#include "windows/HandOver.h"
#include "windows/words/DictionaryAccess.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    vorane::ui::setUpApplication();
    vorane::ui::showHourglassWhileFilesWait();
    vorane::handover::showMenu();
    // The menu's load fixed the data directory: the dictionary is read from there in the
    // background, so that the word windows find it ready.
    vorane::startDictionaryLoad();
    const int code = QApplication::exec();
    // A load still running ends before the program does.
    vorane::DictionaryStore::instance().wait();
    return code;
}
