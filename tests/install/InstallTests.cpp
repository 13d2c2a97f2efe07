// The installed program: its layout under a prefix, and its start from the desktop entry.
//
// The build is installed into a temporary prefix with `cmake --install`. The start is
// checked on a real X display: this same program runs again under xvfb-run in probe mode,
// starts the desktop entry's command in the entry's working directory and watches the
// screen until the menu (a grey window of the menu's size, centred) is there.
#include "core/storage/WordScores.h"
#include "ui/Look.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRandomGenerator>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QXmlStreamReader>
#include <QtTest>

#include <cstdio>

namespace {

// The desktop entry's keys of its [Desktop Entry] group.
QMap<QString, QString> readDesktopEntry(const QString &path)
{
    QMap<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool inGroup = false;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.startsWith(u'['))
            inGroup = line.trimmed() == QLatin1String("[Desktop Entry]");
        else if (inGroup && line.contains(u'='))
            keys.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
    }
    return keys;
}

// Grey pixels of the menu's colour inside the centred rectangle of the menu's size.
double menuCoverage(const QImage &screen)
{
    const QSize menu(vorane::ui::tw(5445), vorane::ui::tw(6375));
    const QRect area(QPoint((screen.width() - menu.width()) / 2, (screen.height() - menu.height()) / 2), menu);
    int grey = 0;
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2)
            grey += screen.pixel(x, y) == qRgb(0xc0, 0xc0, 0xc0) ? 1 : 0;
    return 4.0 * grey / (menu.width() * menu.height());
}

// Probe mode, on the X display: 0 when the menu shows, 1 when it never does, 2 when
// the program does not start or ends by itself.
int probe(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString command = QString::fromLocal8Bit(argv[2]);
    QProcess program;
    program.setWorkingDirectory(QString::fromLocal8Bit(argv[3]));
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(command, {});
    if (!program.waitForStarted(10000)) {
        std::fprintf(stderr, "probe: %s did not start\n", qPrintable(command));
        return 2;
    }
    for (int tenth = 0; tenth < 300; ++tenth) {
        if (program.state() != QProcess::Running) {
            std::fprintf(stderr, "probe: the program ended by itself (code %d)\n", program.exitCode());
            return 2;
        }
        const double coverage = menuCoverage(QGuiApplication::primaryScreen()->grabWindow(0).toImage());
        if (coverage > 0.6) {
            std::printf("probe: the menu is on the screen (%.0f %% of its area grey)\n", coverage * 100);
            program.terminate();
            if (!program.waitForFinished(5000))
                program.kill();
            return 0;
        }
        program.waitForFinished(100);
    }
    program.kill();
    program.waitForFinished(5000);
    std::fprintf(stderr, "probe: no menu on the screen after 30 s\n");
    return 1;
}

} // namespace

class InstallTests : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void layoutUnderThePrefix();
    void desktopEntryStartsTheProgramInItsDataDirectory();
    void iconAndMetadata();
    void installedProgramStartsOnItsMenu();
    void installedFillFindsTheInstalledDictionary();

private:
    QTemporaryDir m_prefix;
    QMap<QString, QString> m_entry;
};

void InstallTests::initTestCase()
{
    QVERIFY(m_prefix.isValid());
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(VORANE_CMAKE), {QStringLiteral("--install"), QStringLiteral(VORANE_BUILD_DIR),
                                                 QStringLiteral("--prefix"), m_prefix.path()});
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitCode() == 0, install.readAll().constData());
    m_entry = readDesktopEntry(m_prefix.filePath(QStringLiteral("share/applications/vorane.desktop")));
}

void InstallTests::layoutUnderThePrefix()
{
    const QDir prefix(m_prefix.path());
    for (const char *program : {"vorane", "vorane-mkdata", "vorane-fill", "vorane-convert"})
        QVERIFY2(QFileInfo(prefix.filePath(QStringLiteral("bin/") + QLatin1String(program))).isExecutable(), program);
    // The data directory: the dictionary, the template and the four pointers, as built.
    for (const char *name : {"crucidic.don", "fichmod.mod", "iccrayon.ico", "icgomme.ico", "icgris.ico", "icnoir.ico"}) {
        const QString installed = prefix.filePath(QStringLiteral("share/vorane/") + QLatin1String(name));
        QVERIFY2(QFile::exists(installed), name);
        QCOMPARE(QFileInfo(installed).size(), QFileInfo(QStringLiteral(VORANE_BUILD_DIR "/data/") + QLatin1String(name)).size());
    }
    // The dictionary comes with its word scores, made from the lists the repository keeps.
    vorane::Status status;
    const auto scores = vorane::wordscores::read(prefix.filePath(QStringLiteral("share/vorane/crucidic.don")), &status);
    QVERIFY(status);
    QVERIFY(!scores->empty());
}

void InstallTests::desktopEntryStartsTheProgramInItsDataDirectory()
{
    QCOMPARE(m_entry.value(QStringLiteral("Type")), QStringLiteral("Application"));
    QCOMPARE(m_entry.value(QStringLiteral("Name")), QStringLiteral("Vorane"));
    QCOMPARE(m_entry.value(QStringLiteral("Exec")), QDir(m_prefix.path()).filePath(QStringLiteral("bin/vorane")));
    QCOMPARE(m_entry.value(QStringLiteral("Path")), QDir(m_prefix.path()).filePath(QStringLiteral("share/vorane")));
    QCOMPARE(m_entry.value(QStringLiteral("Icon")), QStringLiteral("vorane"));
    QCOMPARE(m_entry.value(QStringLiteral("Terminal")), QStringLiteral("false"));
}

void InstallTests::iconAndMetadata()
{
    const QDir prefix(m_prefix.path());
    for (int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QImage icon(prefix.filePath(QStringLiteral("share/icons/hicolor/%1x%1/apps/vorane.png").arg(side)));
        QCOMPARE(icon.size(), QSize(side, side));
        // Drawn, not blank: the grid covers the middle of the picture.
        QCOMPARE(icon.pixelColor(side / 2, side / 2).alpha(), 255);
    }
    QFile metainfo(prefix.filePath(QStringLiteral("share/metainfo/vorane.metainfo.xml")));
    QVERIFY(metainfo.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&metainfo);
    QString launchable;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("launchable"))
            launchable = xml.readElementText();
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(launchable, QStringLiteral("vorane.desktop"));
}

void InstallTests::installedProgramStartsOnItsMenu()
{
    const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfbRun.isEmpty())
        QSKIP("xvfb-run is missing: the installed program was not started on an X display");
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    // A free display from a random start: other X servers may be starting beside this one.
    const QString firstDisplay = QString::number(200 + QRandomGenerator::global()->bounded(500));
    run.start(xvfbRun, {QStringLiteral("-a"), QStringLiteral("-n"), firstDisplay, QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24"),
                        QCoreApplication::applicationFilePath(), QStringLiteral("--probe"),
                        m_entry.value(QStringLiteral("Exec")), m_entry.value(QStringLiteral("Path"))});
    QVERIFY(run.waitForFinished(120000));
    const QByteArray output = run.readAll();
    QVERIFY2(run.exitCode() == 0, output.constData());
    QVERIFY2(output.contains("the menu is on the screen"), output.constData());
}

// Run from a folder without a dictionary (the author's home), the installed vorane-fill
// takes the installed one, and its usage line names it.
void InstallTests::installedFillFindsTheInstalledDictionary()
{
    const QString program = QDir(m_prefix.path()).filePath(QStringLiteral("bin/vorane-fill"));
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QFile grid(home.filePath(QStringLiteral("grille.txt")));
    QVERIFY(grid.open(QIODevice::WriteOnly));
    grid.write("CHAPEAU\n...#...\n.......\n..#.#..\n.......\n...#...\n.......\n");
    grid.close();
    QProcess fill;
    fill.setWorkingDirectory(home.path());
    fill.start(program, {QStringLiteral("--seed"), QStringLiteral("3"), grid.fileName()});
    QVERIFY(fill.waitForFinished(60000));
    QVERIFY2(fill.exitCode() == 0, fill.readAllStandardError().constData());
    QCOMPARE(fill.readAllStandardOutput().count('\n'), 7);

    fill.start(program, {QStringLiteral("--help")});
    QVERIFY(fill.waitForFinished(10000));
    const QString dictionary = QDir(m_prefix.path()).filePath(QStringLiteral("share/vorane/crucidic.don"));
    QVERIFY2(QString::fromUtf8(fill.readAllStandardOutput()).contains(dictionary), qPrintable(dictionary));
}

int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--probe") == 0)
        return probe(argc, argv);
    QApplication app(argc, argv);
    InstallTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "InstallTests.moc"
