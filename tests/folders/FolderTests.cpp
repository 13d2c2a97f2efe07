// Where the file dialogs of New and Open start: the documents folder, then the last grid's folder.
#include "core/startup/Globals.h"
#include "core/startup/GridFolder.h"
#include "support/TestSupport.h"
#include "ui/Forms.h"
#include "ui/ImageButton.h"
#include "windows/startup/FrmMenu.h"
#include "windows/startup/FrmVerHor.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace vorane;

class FolderTests : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startingFolder_data();
    void startingFolder();
    void menuDialogsFollowTheLastGrid();

private:
    std::unique_ptr<test::ScriptedDialogs> m_dialogs;
    std::unique_ptr<QTemporaryDir> m_home;
    QByteArray m_savedHome;
    QByteArray m_savedConfig;
};

void FolderTests::init()
{
    m_dialogs = std::make_unique<test::ScriptedDialogs>();
    // A home of our own, with no user-dirs file: the documents folder is $HOME/Documents.
    m_home = std::make_unique<QTemporaryDir>();
    m_savedHome = qgetenv("HOME");
    m_savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(m_home->path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home->filePath(QStringLiteral(".config"))));
    globals().StartupDone = 1;
    globals().DataDirectory = m_home->filePath(QStringLiteral("data"));
    globals().LineBreak = QStringLiteral("\r\n");
    globals().GridFilePath.clear();
    QDir(m_home->path()).mkpath(QStringLiteral("data"));
    QFile::copy(QDir(test::builtDataDirectory()).filePath(QStringLiteral("fichmod.mod")),
                m_home->filePath(QStringLiteral("data/fichmod.mod")));
}

void FolderTests::cleanup()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qputenv("HOME", m_savedHome);
    qputenv("XDG_CONFIG_HOME", m_savedConfig);
    m_dialogs.reset();
    m_home.reset();
}

void FolderTests::startingFolder_data()
{
    QTest::addColumn<bool>("documentsExist");
    QTest::addColumn<QString>("lastGrid");   // relative to the home folder
    QTest::addColumn<QString>("expected");   // relative to the home folder
    QTest::newRow("first dialog: documents") << true << QString() << QStringLiteral("Documents");
    QTest::newRow("no documents folder: home") << false << QString() << QString();
    QTest::newRow("after a grid: its folder") << true << QStringLiteral("grilles/mars.mdb") << QStringLiteral("grilles");
    QTest::newRow("last grid's folder removed: documents") << true << QStringLiteral("disparu/mars.mdb") << QStringLiteral("Documents");
}

void FolderTests::startingFolder()
{
    QFETCH(bool, documentsExist);
    QFETCH(QString, lastGrid);
    QFETCH(QString, expected);
    const QDir home(m_home->path());
    if (documentsExist)
        home.mkpath(QStringLiteral("Documents"));
    home.mkpath(QStringLiteral("grilles"));
    const QString last = lastGrid.isEmpty() ? QString() : home.filePath(lastGrid);
    QCOMPARE(QDir(gridDialogFolder(last)), QDir(home.filePath(expected)));
}

void FolderTests::menuDialogsFollowTheLastGrid()
{
    const QDir home(m_home->path());
    home.mkpath(QStringLiteral("Documents"));
    home.mkpath(QStringLiteral("grilles"));
    const QString grid = home.filePath(QStringLiteral("grilles/avril.mdb"));

    // New starts in the documents; once a grid is made, Open starts beside it.
    frmMenu *menu = ui::show<frmMenu>();
    m_dialogs->fileNames.push_back(grid);
    menu->Image[1]->click();
    QVERIFY(ui::loaded<frmVerHor>());
    QVERIFY(QFile::exists(grid));
    ui::unload<frmVerHor>();
    menu = ui::show<frmMenu>();
    menu->Image[2]->click(); // cancelled
    menu->Image[1]->click(); // cancelled
    QCOMPARE(m_dialogs->dialogFolders.size(), 3);
    QCOMPARE(QDir(m_dialogs->dialogFolders.at(0)), QDir(home.filePath(QStringLiteral("Documents"))));
    QCOMPARE(QDir(m_dialogs->dialogFolders.at(1)), QDir(home.filePath(QStringLiteral("grilles"))));
    QCOMPARE(QDir(m_dialogs->dialogFolders.at(2)), QDir(home.filePath(QStringLiteral("grilles"))));
    // The data directory stays where the program started.
    QCOMPARE(globals().DataDirectory, home.filePath(QStringLiteral("data")));
}

QTEST_MAIN(FolderTests)
#include "FolderTests.moc"
