// The program-wide values fixed at the first menu load.
#include "core/startup/Globals.h"

#include <QTest>

using namespace vorane;

class GlobalsTests : public QObject {
    Q_OBJECT

private slots:
    void firstLoadFixesValuesOnce();
};

void GlobalsTests::firstLoadFixesValuesOnce()
{
    Globals g;
    QCOMPARE(g.StartupDone, qint16(0));
    g.firstLoad(QStringLiteral("/srv/vorane"));
    QCOMPARE(g.StartupDone, qint16(1));
    QCOMPARE(g.DataDirectory, QStringLiteral("/srv/vorane"));
    QCOMPARE(g.LineBreak, QStringLiteral("\r\n"));
    QCOMPARE(g.LineBreak.size(), 2);
    // A later load, after a file dialog moved the working directory, changes nothing.
    g.LineBreak = QStringLiteral("changed by nobody");
    g.firstLoad(QStringLiteral("/home/ailleurs"));
    QCOMPARE(g.DataDirectory, QStringLiteral("/srv/vorane"));
    QCOMPARE(g.LineBreak, QStringLiteral("changed by nobody"));
    QCOMPARE(g.dataFile(QStringLiteral("crucidic.don")), QStringLiteral("/srv/vorane/crucidic.don"));
    QCOMPARE(&globals(), &globals());
}

int runGlobalsTests(int argc, char **argv)
{
    GlobalsTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "GlobalsTests.moc"
