// Vorane: composing French crossword grids. Starts on the menu.
#include "startup/FrmMenu.h"
#include "ui/Forms.h"
#include "words/DictionaryAccess.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorane"));
    // The menu is the way out; windows handing over to one another never end the program.
    QApplication::setQuitOnLastWindowClosed(false);

    // Standard buttons and dialogs in French.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    vorane::ui::showHourglassWhileFilesWait();
    vorane::ui::show<vorane::frmMenu>();
    // The menu's load fixed the data directory: the dictionary is read from there in the
    // background, so that the word windows find it ready.
    vorane::startDictionaryLoad();
    const int code = QApplication::exec();
    // A load still running ends before the program does.
    vorane::DictionaryStore::instance().wait();
    return code;
}
