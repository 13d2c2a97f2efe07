// vorane-fill: fills a grid given as text with the dictionary's words.
//
//   vorane-fill [--dictionary FILE] [--seed N] [--time-limit S] [--every-word] GRID
//
// GRID has one line a row: '#' a black square, '.' an empty cell, a letter A-Z a placed
// letter; 7 to 25 columns, 7 to 28 rows, every line the same length. The filled grid goes
// to standard output in the same form. Exit status: 0 filled, 2 bad input, 3 time limit
// passed, 4 no fill exists. The dictionary's word scores, when it has them, make the fill
// take good words first; --every-word takes every word alike.
#include "core/storage/Dictionary.h"
#include "core/storage/WordScores.h"
#include "core/words/Filler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <optional>

using namespace vorane;

namespace {

enum Exit { Filled = 0, BadInput = 2, TimedOut = 3, NoFill = 4 };

void say(const QString &text)
{
    QTextStream(stderr) << text << Qt::endl;
}

// The grid of a text file, or a message naming what is wrong and where.
std::optional<fill::Grid> readGrid(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("Impossible de lire la grille %1 : %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return std::nullopt;
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    fill::Grid grid;
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty()) {
            if (lines.mid(n).join(QString()).trimmed().isEmpty())
                break; // blank lines at the end
            *error = QStringLiteral("Ligne %1 : ligne vide au milieu de la grille.").arg(n + 1);
            return std::nullopt;
        }
        if (grid.rows == 0)
            grid.columns = int(line.size());
        else if (line.size() != grid.columns) {
            *error = QStringLiteral("Ligne %1 : %2 cases au lieu de %3.").arg(n + 1).arg(line.size()).arg(grid.columns);
            return std::nullopt;
        }
        for (int c = 0; c < line.size(); ++c) {
            const QChar ch = line[c].toUpper();
            if (ch == QLatin1Char('#') || ch == QLatin1Char('.') || (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z'))) {
                grid.cells.push_back(char(ch.unicode()));
                continue;
            }
            *error = QStringLiteral("Ligne %1, colonne %2 : « %3 » n'est ni une lettre A-Z, ni « . », ni « # ».")
                         .arg(n + 1).arg(c + 1).arg(line[c]);
            return std::nullopt;
        }
        ++grid.rows;
    }
    if (grid.rows < 7 || grid.rows > 28 || grid.columns < 7 || grid.columns > 25) {
        *error = QStringLiteral("La grille a %1 lignes et %2 colonnes : il en faut 7 à 28 lignes et 7 à 25 colonnes.")
                     .arg(grid.rows).arg(grid.columns);
        return std::nullopt;
    }
    return grid;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString dictionaryPath = QString::fromLatin1(Dictionary::FileName);
    fill::Options options;
    QString gridPath;
    const QString usage = QStringLiteral("Usage : vorane-fill [--dictionary FICHIER] [--seed N] [--time-limit S] [--every-word] GRILLE");
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        auto value = [&]() -> std::optional<QString> {
            if (args.isEmpty())
                return std::nullopt;
            return args.takeFirst();
        };
        bool ok = true;
        if (arg == QLatin1String("--dictionary")) {
            const auto v = value();
            ok = v.has_value();
            dictionaryPath = v.value_or(QString());
        } else if (arg == QLatin1String("--seed")) {
            const auto v = value();
            options.seed = v ? v->toULongLong(&ok) : (ok = false, 0);
        } else if (arg == QLatin1String("--time-limit")) {
            const auto v = value();
            const double seconds = v ? v->toDouble(&ok) : (ok = false, 0.0);
            ok = ok && seconds > 0;
            options.timeLimit = std::chrono::milliseconds(qint64(seconds * 1000));
        } else if (arg == QLatin1String("--every-word")) {
            options.everyWord = true;
        } else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            QTextStream(stdout) << usage << Qt::endl;
            return Filled;
        } else if (!arg.startsWith(QLatin1String("--")) && gridPath.isEmpty()) {
            gridPath = arg;
        } else {
            ok = false;
        }
        if (!ok) {
            say(QStringLiteral("Argument incorrect : %1\n%2").arg(arg, usage));
            return BadInput;
        }
    }
    if (gridPath.isEmpty()) {
        say(usage);
        return BadInput;
    }

    QString error;
    const std::optional<fill::Grid> grid = readGrid(gridPath, &error);
    if (!grid) {
        say(error);
        return BadInput;
    }
    Status status;
    const std::shared_ptr<const Dictionary> dictionary = Dictionary::open(dictionaryPath, &status);
    if (!dictionary) {
        say(QStringLiteral("Dictionnaire illisible (%1) : %2").arg(QDir::toNativeSeparators(dictionaryPath), status.message));
        return BadInput;
    }
    const std::shared_ptr<const fill::Lexicon> lexicon = fill::Lexicon::of(dictionary, wordscores::of(*dictionary));
    if (const QString note = wordscores::unscoredNote(*dictionary); !note.isEmpty() && !options.everyWord)
        say(note);

    const fill::Outcome outcome = fill::fillGrid(*grid, *lexicon, options);
    switch (outcome.result) {
    case fill::Result::Filled: {
        QTextStream out(stdout);
        for (int r = 0; r < outcome.grid.rows; ++r)
            out << QString::fromLatin1(outcome.grid.cells.data() + r * outcome.grid.columns, outcome.grid.columns) << '\n';
        return Filled;
    }
    case fill::Result::NoFill:
        say(fill::noFillMessage(outcome));
        return NoFill;
    case fill::Result::TimedOut:
    case fill::Result::Stopped:
        say(fill::timedOutMessage(options.timeLimit));
        return TimedOut;
    }
    return NoFill;
}
