// Making a new grid file from the template: whole or not at all, under the name given.
#include "StorageFixtures.h"
#include "support/TestSupport.h"

#include "core/startup/TemplateCopy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vorane;

namespace {

// The template's path inside the built data folder named by VORANE_DATA_DIR.
QString builtTemplate()
{
    return QDir(test::builtDataDirectory()).filePath(QString::fromLatin1(TemplateFileName));
}

// Truncates or creates the file. A failed open is ignored, which leaves the file absent.
void writeText(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

} // namespace

class TemplateCopyTests : public QObject {
    Q_OBJECT

private slots:
    void copies_data();
    void copies();
    void failures_data();
    void failures();
};

void TemplateCopyTests::copies_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("existing");
    QTest::newRow("new file") << "grille.mdb" << false;
    QTest::newRow("replaces an existing file") << "grille.mdb" << true;
    QTest::newRow("no extension added") << "grille" << false;
    QTest::newRow("other extension kept") << "grille.txt" << false;
    QTest::newRow("accents and spaces") << QStringLiteral("ma vorane d'été.mdb") << false;
}

// The destination must end up byte-identical to the template and be the folder's only entry.
// Nothing may be added to the name, and no temporary file may remain.
void TemplateCopyTests::copies()
{
    QFETCH(QString, name);
    QFETCH(bool, existing);
    QTemporaryDir dir;
    const QString destination = dir.filePath(name);
    // The old file is 100000 bytes, longer than the template, so matching hashes show that no tail
    // of it survives the copy.
    if (existing)
        writeText(destination, QByteArray(100000, 'x')); // longer than the template
    const Status copied = copyTemplate(builtTemplate(), destination);
    QVERIFY2(copied, qPrintable(copied.message));
    QCOMPARE(test::fileHash(destination), test::fileHash(builtTemplate()));
    QCOMPARE(test::folderEntries(dir.path()), QStringList{name});
}

void TemplateCopyTests::failures_data()
{
    QTest::addColumn<QString>("source");      // "template", "missing", "folder" or a damaged template
    QTest::addColumn<QString>("destination"); // relative to the test folder
    QTest::addColumn<bool>("existing");       // an old file already at the destination
    QTest::addColumn<int>("code");
    QTest::newRow("missing template, no old file") << "missing" << "grille.mdb" << false << ErrorCode::FileMissing;
    QTest::newRow("missing template, old file kept") << "missing" << "grille.mdb" << true << ErrorCode::FileMissing;
    QTest::newRow("template is a folder") << "folder" << "grille.mdb" << true << ErrorCode::FileMissing;
    QTest::newRow("template is an empty file") << "empty" << "grille.mdb" << true << ErrorCode::NotADatabase;
    QTest::newRow("template is not a grid file") << "text" << "grille.mdb" << true << ErrorCode::NotADatabase;
    QTest::newRow("template lacks its cells") << "no Cases" << "grille.mdb" << true << ErrorCode::MissingTable;
    QTest::newRow("destination in a missing folder") << "template" << "absent/grille.mdb" << false << ErrorCode::CopyFailed;
    QTest::newRow("destination is a folder") << "template" << "dossier" << false << ErrorCode::CopyFailed;
}

// "dossier" is made before every row. It serves as the folder template in one row and as the
// folder destination in another.
void TemplateCopyTests::failures()
{
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(bool, existing);
    QFETCH(int, code);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("dossier")));
    const QString target = dir.filePath(destination);
    if (existing)
        writeText(target, "ancienne grille");
    // Sources other than "template" and "folder" use this path. For "missing", nothing is written
    // there, so the file does not exist.
    QString templatePath = dir.filePath(QStringLiteral("fichmod.mod"));
    if (source == "template")
        templatePath = builtTemplate();
    else if (source == "folder")
        templatePath = dir.filePath(QStringLiteral("dossier"));
    else if (source == "empty")
        writeText(templatePath, {});
    else if (source == "text")
        writeText(templatePath, "N ligne;N colonne\n7;7\n");
    else if (source == "no Cases")
        QVERIFY(QFile::copy(builtTemplate(), templatePath) && test::execOn(templatePath, QStringLiteral("DROP TABLE Cases")));
    // A snapshot of the target and the folder before the call. fileHash gives an empty result for
    // a file that cannot be opened, so rows with no old file check that none appears.
    const QByteArray before = test::fileHash(target);
    const QStringList entries = test::folderEntries(dir.path());

    const Status copied = copyTemplate(templatePath, target);
    // For CopyFailed, the code must be above CopyFailed and at most CopyFailed + CopyError, the
    // highest QFileDevice error. An OpenError (5) would give CopyFailed + 5.
    QVERIFY(!copied);
    // A failing write adds the file error's number to the program's own.
    QVERIFY2(copied.code == code || (code == ErrorCode::CopyFailed && copied.code > code && copied.code <= code + QFileDevice::CopyError),
             qPrintable(QString::number(copied.code)));
    QVERIFY(!copied.message.isEmpty());
    QCOMPARE(test::fileHash(target), before);
    QCOMPARE(test::folderEntries(dir.path()), entries); // nothing left behind, nothing created
    // The missing destination folder must not have been created by the failed copy.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("absent"))));
}

// Called by the storage test main with the process's own arguments.
int runTemplateCopyTests(int argc, char **argv)
{
    TemplateCopyTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "TemplateCopyTests.moc"
