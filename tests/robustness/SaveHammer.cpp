// Saves a grid, or copies the template, over and over until it is killed.
//
//   vorane-savehammer save <grid>        each save writes the 700 cells as "g:k" for
//                                        generation g, then the size record unchanged
//   vorane-savehammer copy <template> <destination>
//
// It says "READY g" once the file is open (g: the generation the file holds), then
// "ACK g" on stdout, flushed, after each save or copy that reported success, and
// "FAIL <message>" and stops if one fails.
#include "core/startup/TemplateCopy.h"
#include "core/storage/DataControl.h"
#include "core/storage/GridFile.h"
#include "core/storage/Schema.h"

#include <QCoreApplication>

#include <cstdio>

using namespace vorane;

namespace {

void say(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

int fail(const Status &status)
{
    say(QStringLiteral("FAIL ") + status.message);
    return 3;
}

int hammerSaves(const QString &path)
{
    DataControl size(schema::Parametres);
    DataControl cases(schema::Cases);
    size.setDatabaseName(path);
    cases.setDatabaseName(path);
    if (Status opened = size.open(); !opened)
        return fail(opened);
    if (Status opened = cases.open(); !opened)
        return fail(opened);
    QStringList records;
    if (Status read = gridfile::readCellRecords(cases, records); !read)
        return fail(read);
    const QString rows = size.value(schema::RowsField);
    const QString columns = size.value(schema::ColumnsField);
    qint64 generation = records.first().section(QLatin1Char(':'), 0, 0).toLongLong();
    say(QStringLiteral("READY %1").arg(generation));
    for (;;) {
        ++generation;
        for (int k = 0; k < schema::CellCount; ++k)
            records[k] = QStringLiteral("%1:%2").arg(generation).arg(k + 1);
        if (Status written = gridfile::writeCellRecords(cases, records); !written)
            return fail(written);
        // The size record is written back the way the window does it when it unloads.
        size.setValue(schema::RowsField, rows);
        size.setValue(schema::ColumnsField, columns);
        if (Status written = size.moveFirst(); !written)
            return fail(written);
        say(QStringLiteral("ACK %1").arg(generation));
    }
}

int hammerCopies(const QString &templatePath, const QString &destination)
{
    say(QStringLiteral("READY 0"));
    for (qint64 n = 1;; ++n) {
        if (Status copied = copyTemplate(templatePath, destination); !copied)
            return fail(copied);
        say(QStringLiteral("ACK %1").arg(n));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("save"))
        return hammerSaves(args[2]);
    if (args.size() == 4 && args[1] == QLatin1String("copy"))
        return hammerCopies(args[2], args[3]);
    std::fputs("usage: vorane-savehammer save <grid> | copy <template> <destination>\n", stderr);
    return 2;
}
