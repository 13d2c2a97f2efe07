// vorane-mkicons DIR: writes the grid's four mouse pointers into DIR as Windows .ico files.
#include "ui/Pictures.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: vorane-mkicons DIR\n");
        return 2;
    }
    const QDir dir(args.at(1));
    if (!dir.exists() && !QDir().mkpath(dir.path())) {
        std::fprintf(stderr, "vorane-mkicons: cannot create directory %s\n", qPrintable(dir.path()));
        return 1;
    }

    using vorane::Pointer;
    for (Pointer p : {Pointer::Pencil, Pointer::Eraser, Pointer::Grey, Pointer::Black}) {
        const QString path = dir.filePath(QString::fromLatin1(vorane::pointerFileName(p)));
        if (!vorane::pointerImage(p).save(path, "ICO")) {
            std::fprintf(stderr, "vorane-mkicons: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
