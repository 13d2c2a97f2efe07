// What every Vorane process with windows sets up first.
#include "ui/Application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vorane::ui {

void setUpApplication()
{
    QApplication::setApplicationName(QStringLiteral("Vorane"));
    // The menu is the way out; windows handing over to one another never end the program.
    QApplication::setQuitOnLastWindowClosed(false);

    // Standard buttons and dialogs in French.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    auto *qtTranslator = new QTranslator(qApp);
    if (qtTranslator->load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(qtTranslator);
}

} // namespace vorane::ui
