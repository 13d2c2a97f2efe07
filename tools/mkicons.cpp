// vorane-mkicons DIR: writes the grid's four mouse pointers into DIR as Windows .ico files.
// vorane-mkicons --theme DIR: writes the program's icon for the desktop's hicolor theme,
// DIR/<size>x<size>/apps/vorane.png for each usual size.
#include "ui/Pictures.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

namespace {

bool save(const QImage &image, const QString &path, const char *format)
{
    if (QDir().mkpath(QFileInfo(path).path()) && image.save(path, format))
        return true;
    std::fprintf(stderr, "vorane-mkicons: cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList args = QCoreApplication::arguments();
    const bool theme = args.size() == 3 && args.at(1) == QLatin1String("--theme");
    if (args.size() != 2 && !theme) {
        std::fprintf(stderr, "usage: vorane-mkicons DIR | vorane-mkicons --theme DIR\n");
        return 2;
    }
    const QDir dir(args.last());
    if (theme) {
        for (int side : {16, 22, 24, 32, 48, 64, 128, 256})
            if (!save(vorane::windowIconImage(side), dir.filePath(QStringLiteral("%1x%1/apps/vorane.png").arg(side)), "PNG"))
                return 1;
        return 0;
    }
    using vorane::Pointer;
    for (Pointer p : {Pointer::Pencil, Pointer::Eraser, Pointer::Grey, Pointer::Black})
        if (!save(vorane::pointerImage(p), dir.filePath(QString::fromLatin1(vorane::pointerFileName(p))), "ICO"))
            return 1;
    return 0;
}
