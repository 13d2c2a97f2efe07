// Shared test fixtures: scripted dialogs, a manual clock, temporary grids and dictionaries.
#pragma once

#include "core/storage/Status.h"
#include "ui/Seams.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <deque>
#include <map>

namespace vorane {
class DefinitionsGrid;
}

namespace vorane::test {

// Answers message boxes and dialogs from queues, and records what was shown.
class ScriptedDialogs : public ui::Dialogs {
public:
    struct Shown { QString text, title; ui::Buttons buttons; };

    ScriptedDialogs();  // installs itself, and the manual clock
    ~ScriptedDialogs() override; // puts the real dialogs back

    std::deque<ui::Answer> answers;                 // next message answers (Ok/Yes when empty)
    std::deque<std::optional<QString>> fileNames;   // next file dialog results (Cancel when empty)
    std::deque<std::optional<double>> cellSizes;    // next cell sizes in mm (the suggested one when empty)
    QString printToPdf;                             // printer dialog prints into this PDF; empty: cancel
    QList<Shown> shown;
    int fileDialogs = 0;
    QStringList dialogFolders;                      // the folder each file dialog started in
    int printerDialogs = 0;

    ui::Answer message(QWidget *parent, const QString &text, const QString &title, ui::Buttons buttons) override;
    std::optional<QString> saveFileName(QWidget *parent, const QString &filter, const QString &directory = {}) override;
    std::optional<QString> openFileName(QWidget *parent, const QString &filter, const QString &directory = {}) override;
    // A name the refusal turns down is told (in `shown`) and the next name is taken, as the
    // dialog stays open.
    std::optional<QString> exportFileName(QWidget *parent, const QString &filter, const QString &suffix,
                                          const QString &directory,
                                          const std::function<QString(const QString &)> &refusal = {}) override;
    std::optional<double> cellSize(QWidget *parent, double suggested, double minimum, double maximum) override;
    bool choosePrinter(QWidget *parent, QPrinter &printer) override;
};

// The built data directory (dictionary, template, pointers).
QString builtDataDirectory();

// A copy of the built template at dir/name; returns its path.
QString makeGrid(const QTemporaryDir &dir, const QString &name = QStringLiteral("grille.mdb"));

// A small dictionary at dir/name from the given columns; returns its path.
QString makeDictionary(const QTemporaryDir &dir, const std::map<int, QStringList> &columns,
                       const QString &name = QStringLiteral("crucidic.don"));

// SHA-256 of a file's bytes; empty when it cannot be read.
QByteArray fileHash(const QString &path);

// Opens the editor on a row's definition and types a text over it key by key, as a user
// would, without leaving the row. False when no editor opens.
bool typeDefinition(DefinitionsGrid *grid, int row, const QString &text);

// Closes all top-level windows (a grid window without any question) and deletes them.
void closeAllWindows();

// Holds an exclusive flock on a file, as another program in the middle of a change would
// (the author's list's lock), until released or gone.
class HeldFileLock {
public:
    explicit HeldFileLock(const QString &path);
    ~HeldFileLock() { release(); }
    HeldFileLock(const HeldFileLock &) = delete;
    HeldFileLock &operator=(const HeldFileLock &) = delete;
    void release();

private:
    int m_fd = -1;
};

// Runs an SQL statement on a file directly (fixture set-up); fails the test on error.
bool execOn(const QString &path, const QString &sql, const QVariantList &values = {});
// Reads one value with a query on a file directly (checks).
QVariant queryOn(const QString &path, const QString &sql, const QVariantList &values = {});

} // namespace vorane::test
