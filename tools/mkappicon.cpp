// vorane-mkappicon DIR: writes the program's icon for the desktop's hicolor theme,
// DIR/<size>x<size>/apps/vorane.png for each usual size.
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
        std::fprintf(stderr, "usage: vorane-mkappicon DIR\n");
        return 2;
    }
    for (int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(args.at(1)).arg(side);
        const QString path = folder + QStringLiteral("/vorane.png");
        if (!QDir().mkpath(folder) || !vorane::windowIconImage(side).save(path, "PNG")) {
            std::fprintf(stderr, "vorane-mkappicon: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
