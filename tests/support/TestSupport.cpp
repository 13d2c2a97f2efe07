// Shared test fixtures.
#include "support/TestSupport.h"

#include "core/storage/DataFiles.h"
#include "core/storage/Dictionary.h"
#include "core/storage/DictionaryStore.h"
#include "core/words/OwnWordsStore.h"
#include "ui/Messages.h"
#include "windows/definitions/DefinitionsGrid.h"
#include "windows/editor/FrmVorane.h"

#include <QCryptographicHash>
#include <QDir>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QPrinter>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vorane::test {

namespace {
// Tests find the dictionary read at once, as if the background load had just ended, and
// the author's words likewise; the tests of the background work itself turn this off.
const bool dictionaryLoadsInline = (DictionaryStore::setInline(true), OwnWordsStore::setInline(true), true);

// The user's data folder (where the author's own words live) is a folder of the test's
// own, made afresh for each run and removed after it: a test never reads or writes the
// real user's words.
struct TestDataHome {
    // The X's are replaced by a unique name. Because this is a namespace-scope object,
    // XDG_DATA_HOME is set during static initialisation, before main and any test. The folder is
    // removed when the object is destroyed at exit.
    QTemporaryDir folder{QDir::tempPath() + QStringLiteral("/vorane-test-data-XXXXXX")};
    TestDataHome() { qputenv("XDG_DATA_HOME", QFile::encodeName(folder.path())); }
};
const TestDataHome testDataHome;
} // namespace

// Installs this object as the ui dialogs and puts OneShot on its manual clock. The destructor
// uninstalls it, so the object must outlive every dialog call it answers.
ScriptedDialogs::ScriptedDialogs()
{
    ui::setDialogs(this);
    ui::OneShot::useManualClock(true);
}

ScriptedDialogs::~ScriptedDialogs()
{
    ui::setDialogs(nullptr);
}

// Every message is recorded. Scripted answers are used in order; once they run out, an Ok-only box
// gets Ok and any other gets Yes.
ui::Answer ScriptedDialogs::message(QWidget *, const QString &text, const QString &title, ui::Buttons buttons)
{
    shown << Shown{text, title, buttons};
    if (answers.empty())
        return buttons == ui::Buttons::Ok ? ui::Answer::Ok : ui::Answer::Yes;
    const ui::Answer answer = answers.front();
    answers.pop_front();
    return answer;
}

// Every call is counted and its folder recorded. An empty queue and a queued nullopt both answer
// as Cancel.
std::optional<QString> ScriptedDialogs::saveFileName(QWidget *, const QString &, const QString &directory)
{
    ++fileDialogs;
    dialogFolders << directory;
    if (fileNames.empty())
        return std::nullopt;
    const std::optional<QString> next = fileNames.front();
    fileNames.pop_front();
    if (!next)
        return std::nullopt;   // a scripted Cancel
    return *next;
}

// Open dialogs share the save queue, counter and folder list.
std::optional<QString> ScriptedDialogs::openFileName(QWidget *parent, const QString &filter, const QString &directory)
{
    return saveFileName(parent, filter, directory);
}

// Each refused name is recorded as an error box, and the next queued name is tried. This stops at
// an accepted name, a Cancel or an empty queue. With names "bad" then "ok.pdf" and "bad" refused,
// one error is shown and "ok.pdf" is returned. The dialog counter rises only once.
std::optional<QString> ScriptedDialogs::exportFileName(QWidget *parent, const QString &filter, const QString &,
                                                       const QString &directory,
                                                       const std::function<QString(const QString &)> &refusal)
{
    std::optional<QString> name = saveFileName(parent, filter, directory);
    while (name && refusal && !refusal(*name).isEmpty()) {
        shown.push_back({refusal(*name), ui::Erreur, ui::Buttons::Ok});
        name = fileNames.empty() ? std::nullopt : fileNames.front();
        if (!fileNames.empty())
            fileNames.pop_front();
    }
    return name;
}

// With nothing queued, the suggested size is accepted.
std::optional<double> ScriptedDialogs::cellSize(QWidget *, double suggested, double, double)
{
    if (cellSizes.empty())
        return suggested;
    const auto size = cellSizes.front();
    cellSizes.pop_front();
    return size;
}

// An empty printToPdf answers as Cancel. Otherwise printing goes to that PDF file.
bool ScriptedDialogs::choosePrinter(QWidget *, QPrinter &printer)
{
    ++printerDialogs;
    if (printToPdf.isEmpty())
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printToPdf);
    return true;
}

// The SHA-256 of the content, or empty when the file cannot be opened. Two missing files therefore
// compare equal.
QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

// Edits column 1 of `row`. selectAll makes the typed text replace the old text. Returns false when
// no line editor opened.
bool typeDefinition(DefinitionsGrid *grid, int row, const QString &text)
{
    const QModelIndex index = grid->model()->index(row, 1);
    grid->setCurrentIndex(index);
    grid->edit(index);
    auto *editor = qobject_cast<QLineEdit *>(grid->openEditor());
    if (!editor)
        return false;
    editor->selectAll();
    // Keys QTest cannot name (accented letters) go as key events carrying their text.
    for (const QChar c : text) {
        // ASCII characters go through keyClick. Others are sent as key press and release events
        // carrying the character as text.
        if (c.unicode() < 128) {
            QTest::keyClick(editor, c.toLatin1());
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor, &press);
        QApplication::sendEvent(editor, &release);
    }
    return true;
}

QString builtDataDirectory()
{
    // Empty when the variable is unset.
    return qEnvironmentVariable("VORANE_DATA_DIR");
}

// The old file is removed first, since QFile::copy does not overwrite. The copy keeps the source's
// permissions, so owner write is set explicitly. Without a built template, one is written by
// datafiles.
QString makeGrid(const QTemporaryDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    QFile::remove(path);
    const QString built = QDir(builtDataDirectory()).filePath(QStringLiteral("fichmod.mod"));
    if (QFile::exists(built)) {
        QFile::copy(built, path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    } else {
        datafiles::writeTemplate(path);
    }
    return path;
}

QString makeDictionary(const QTemporaryDir &dir, const std::map<int, QStringList> &columns, const QString &name)
{
    const QString path = dir.filePath(name);
    datafiles::writeDictionary(path, columns);
    return path;
}

namespace {
// `result` is value-initialised, so a failed open returns false or an invalid QVariant. The inner
// block destroys `db` before removeDatabase.
template <class F>
auto withDatabase(const QString &path, F &&use)
{
    const QString name = QStringLiteral("test-direct");
    decltype(use(std::declval<QSqlDatabase &>())) result{};
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open())
            result = use(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}
} // namespace

bool execOn(const QString &path, const QString &sql, const QVariantList &values)
{
    return withDatabase(path, [&](QSqlDatabase &db) {
        QSqlQuery query(db);
        query.prepare(sql);
        for (const QVariant &v : values)
            query.addBindValue(v);
        const bool ok = query.exec();
        if (!ok)
            qWarning("SQL failed: %s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        return ok;
    });
}

QVariant queryOn(const QString &path, const QString &sql, const QVariantList &values)
{
    return withDatabase(path, [&](QSqlDatabase &db) {
        QSqlQuery query(db);
        query.prepare(sql);
        for (const QVariant &v : values)
            query.addBindValue(v);
        // Gives the first column of the first row. A failed query or no row gives an invalid
        // QVariant.
        if (query.exec() && query.next())
            return query.value(0);
        return QVariant();
    });
}

// Grid windows are discarded before any window is closed. Posted deferred deletes are then
// delivered, so windows scheduled for deletion are gone before the next test.
void closeAllWindows()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *grid = qobject_cast<frmVorane *>(w))
            grid->discard();
    for (QWidget *w : QApplication::topLevelWidgets())
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Opens the file, creating it if it does not exist, and blocks until it holds an exclusive flock.
// Failure aborts the run. O_CLOEXEC keeps child processes from inheriting the descriptor, and with
// it the lock.
HeldFileLock::HeldFileLock(const QString &path)
    : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644))
{
    if (m_fd < 0 || ::flock(m_fd, LOCK_EX) != 0)
        qFatal("no lock on %s", qPrintable(path));
}

// Closing the descriptor drops the lock. Setting it to -1 makes a second release do nothing.
void HeldFileLock::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

} // namespace vorane::test
