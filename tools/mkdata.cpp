// vorane-mkdata: makes the dictionary from a word list, and the grid template.
//
//   vorane-mkdata dictionary WORDLIST OUTPUT   (WORDLIST: UTF-8, one word a line)
//   vorane-mkdata template OUTPUT
#include "core/storage/DataFiles.h"
#include "core/storage/Schema.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

using namespace vorane;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    Status result;
    if (args.size() == 4 && args[1] == QLatin1String("dictionary")) {
        QFile list(args[2]);
        if (!list.open(QIODevice::ReadOnly)) {
            err << "vorane-mkdata: cannot read " << args[2] << ": " << list.errorString() << "\n";
            return 1;
        }
        const auto columns = datafiles::columnsFromList(list.readAll());
        // A search reads a column down to its 200000th record only: say what it can never find.
        for (const auto &[length, words] : columns)
            if (length >= schema::MinWordLength && length <= schema::MaxWordLength && words.size() > schema::MaxScannedRecords)
                err << "vorane-mkdata: warning: column " << length << " holds " << words.size() << " words; the "
                    << words.size() - schema::MaxScannedRecords << " after record " << schema::MaxScannedRecords
                    << " (from " << words[schema::MaxScannedRecords] << " on) are listed by the Dico window but no search finds them\n";
        result = datafiles::writeDictionary(args[3], columns);
        if (result) {
            qsizetype total = 0;
            for (const auto &[length, words] : columns)
                total += words.size();
            QTextStream(stdout) << "vorane-mkdata: " << total << " words written to " << args[3] << "\n";
        }
    } else if (args.size() == 3 && args[1] == QLatin1String("template")) {
        result = datafiles::writeTemplate(args[2]);
    } else {
        err << "usage: vorane-mkdata dictionary WORDLIST OUTPUT\n"
               "       vorane-mkdata template OUTPUT\n";
        return 2;
    }
    if (!result) {
        err << "vorane-mkdata: " << result.message << "\n";
        return 1;
    }
    return 0;
}
