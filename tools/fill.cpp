// vorane-fill: fills a grid given as text with the dictionary's words.
//
//   vorane-fill [--dictionary FILE] [--seed N] [--time-limit S] [--every-word] [--report] [--threads N] [--suggest] GRID
//
// GRID is a text file with one line a row: '#' a black square, '.' an empty cell, a letter
// A-Z a placed letter; 7 to 25 columns, 7 to 28 rows, every line the same length. The
// filled grid goes to standard output in the same form. Exit status: 0 filled, 2 bad
// input, 3 time limit passed, 4 no fill exists. The dictionary's word scores, when it has
// them, make the fill take good words first and leave out the words never proposed (slurs,
// obscenities); --every-word takes every word alike. --report says on standard error how
// many of the filled grid's words are common, rare, literary forms, never proposed or the
// author's own, as the « Bilan de la grille » does, naming the rare and never-proposed ones. Without
// --dictionary the dictionary is the current folder's crucidic.don when there is one, else
// the installed one (VORANE_INSTALLED_DATA, the data folder as seen from the program's).
// --threads N runs N searches side by side (default: one a core); the same seed and
// thread count give the same fill. When no fill comes, standard error says whether none
// exists or time ran out, and the run the search found hardest. --suggest then looks, for
// as long again, for a black square (or two) that lets the grid be filled: it says where
// (« Case noire suggérée : ligne 7, colonne F ») and writes that grid filled, exit 0; or
// exit 4 when none of the squares tried fills it.
#include "core/storage/Dictionary.h"
#include "core/storage/Schema.h"
#include "core/storage/WordScores.h"
#include "core/words/Filler.h"
#include "core/words/GridCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>
#include <optional>

using namespace vorane;

namespace {

enum Exit { Filled = 0, BadInput = 2, TimedOut = 3, NoFill = 4 };

// A grid as text is a few hundred bytes; anything much larger is not one.
constexpr qint64 MaxGridBytes = 64 * 1024;
// The longest fill asked for: a day.
constexpr double MaxSeconds = 24 * 60 * 60;

void say(const QString &text)
{
    QTextStream(stderr) << text << Qt::endl;
}

// The grid to standard output, one line a row.
void write(const fill::Grid &grid)
{
    QTextStream out(stdout);
    for (int r = 0; r < grid.rows; ++r)
        out << QString::fromLatin1(grid.cells.data() + r * grid.columns, grid.columns) << '\n';
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Why the grid file cannot be read, in French; empty when it can. Only a regular file of
// a grid's size is read: a pipe or a device could block or never end.
QString gridFileRefusal(const QString &path)
{
    if (path == QLatin1String("-"))
        return QStringLiteral("La grille se lit dans un fichier : « - » (l'entrée standard) n'est pas accepté.");
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("La grille « %1 » est introuvable.").arg(shown(path));
    if (info.isDir())
        return QStringLiteral("« %1 » est un dossier, pas une grille.").arg(shown(path));
    if (!info.isFile())
        return QStringLiteral("« %1 » n'est pas un fichier ordinaire (tube, périphérique...) : la grille doit être un fichier texte.")
            .arg(shown(path));
    if (!info.isReadable())
        return QStringLiteral("La grille « %1 » n'est pas lisible : vous n'avez pas le droit de la lire.").arg(shown(path));
    if (info.size() > MaxGridBytes)
        return QStringLiteral("« %1 » fait %2 octets : une grille en texte en fait au plus %3.")
            .arg(shown(path)).arg(info.size()).arg(MaxGridBytes);
    return {};
}

// The grid of a text file, or a message naming what is wrong and where.
std::optional<fill::Grid> readGrid(const QString &path, QString *error)
{
    *error = gridFileRefusal(path);
    if (!error->isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("La grille « %1 » n'a pas pu être ouverte.").arg(shown(path));
        return std::nullopt;
    }
    // Read with a bound: the file may have grown since it was looked at.
    const QByteArray bytes = file.read(MaxGridBytes + 1);
    if (bytes.size() > MaxGridBytes) {
        *error = QStringLiteral("« %1 » dépasse %2 octets : ce n'est pas une grille en texte.").arg(shown(path)).arg(MaxGridBytes);
        return std::nullopt;
    }
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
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
    if (grid.rows < schema::MinRows || grid.rows > schema::MaxRows || grid.columns < schema::MinColumns
        || grid.columns > schema::MaxColumns) {
        *error = QStringLiteral("La grille a %1 lignes et %2 colonnes : il en faut %3 à %4 lignes et %5 à %6 colonnes.")
                     .arg(grid.rows).arg(grid.columns)
                     .arg(schema::MinRows).arg(schema::MaxRows).arg(schema::MinColumns).arg(schema::MaxColumns);
        return std::nullopt;
    }
    return grid;
}

// The installed data folder, as the install places it beside the program's folder.
QString installedDataDirectory()
{
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(VORANE_INSTALLED_DATA)));
}

QString installedDictionary()
{
    return QDir(installedDataDirectory()).filePath(QString::fromLatin1(Dictionary::FileName));
}

QString usage()
{
    return QStringLiteral("Usage : vorane-fill [--dictionary FICHIER] [--seed N] [--time-limit S] [--every-word] [--report] [--threads N] [--suggest] GRILLE\n"
                          "Sans --dictionary : crucidic.don du dossier courant s'il y en a un, sinon %1.")
        .arg(shown(installedDictionary()));
}

struct Request {
    QString grid;
    QString dictionary; // empty: the current folder's, else the installed one
    fill::Options options;
    bool report = false; // the kinds of the filled grid's words on standard error
    bool suggest = false;
};

// The seconds of --time-limit: more than 0, at most a day.
std::optional<std::chrono::milliseconds> timeLimitOf(const QString &text)
{
    bool ok = false;
    const double seconds = text.toDouble(&ok);
    if (!ok || !(seconds > 0 && seconds <= MaxSeconds))
        return std::nullopt;
    return std::chrono::milliseconds(qint64(seconds * 1000));
}

// The request the arguments make, or the message that refuses them.
std::optional<Request> parse(QStringList args, QString *error)
{
    Request request;
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        const bool takesValue = arg == QLatin1String("--dictionary") || arg == QLatin1String("--seed")
                                || arg == QLatin1String("--time-limit") || arg == QLatin1String("--threads");
        if (takesValue && args.isEmpty()) {
            *error = QStringLiteral("Il manque la valeur de %1.\n%2").arg(arg, usage());
            return std::nullopt;
        }
        bool ok = true;
        if (arg == QLatin1String("--dictionary")) {
            request.dictionary = args.takeFirst();
            ok = !request.dictionary.isEmpty();
        } else if (arg == QLatin1String("--seed")) {
            request.options.seed = args.takeFirst().toULongLong(&ok);
        } else if (arg == QLatin1String("--time-limit")) {
            const QString value = args.takeFirst();
            const auto limit = timeLimitOf(value);
            if (!limit) {
                *error = QStringLiteral("--time-limit %1 : il faut un nombre de secondes, plus de 0 et au plus %2 (un jour).")
                             .arg(value).arg(MaxSeconds);
                return std::nullopt;
            }
            request.options.timeLimit = *limit;
        } else if (arg == QLatin1String("--threads")) {
            const QString value = args.takeFirst();
            request.options.threads = value.toInt(&ok);
            if (!ok || request.options.threads < 1 || request.options.threads > 64) {
                *error = QStringLiteral("--threads %1 : il faut un nombre de 1 à 64.").arg(value);
                return std::nullopt;
            }
        } else if (arg == QLatin1String("--suggest")) {
            request.suggest = true;
        } else if (arg == QLatin1String("--every-word")) {
            request.options.everyWord = true;
        } else if (arg == QLatin1String("--report")) {
            request.report = true;
        } else if ((!arg.startsWith(QLatin1String("--")) || arg == QLatin1String("-")) && request.grid.isEmpty()) {
            request.grid = arg;
        } else {
            ok = false;
        }
        if (!ok) {
            *error = QStringLiteral("Argument incorrect : %1\n%2").arg(arg, usage());
            return std::nullopt;
        }
    }
    if (request.grid.isEmpty()) {
        *error = usage();
        return std::nullopt;
    }
    return request;
}

// The dictionary asked for, or by default the current folder's, else the installed one.
std::shared_ptr<const Dictionary> openDictionary(const QString &asked, QString *error)
{
    QString path = asked;
    if (path.isEmpty()) {
        path = QString::fromLatin1(Dictionary::FileName);
        if (!QFileInfo::exists(path))
            path = installedDictionary();
        if (!QFileInfo::exists(path)) {
            *error = QStringLiteral("Dictionnaire introuvable : ni %1 dans le dossier courant, ni %2. Donnez-le avec --dictionary FICHIER.")
                         .arg(QString::fromLatin1(Dictionary::FileName), shown(path));
            return nullptr;
        }
    }
    Status status;
    std::shared_ptr<const Dictionary> dictionary = Dictionary::open(path, &status);
    if (!dictionary)
        *error = QStringLiteral("Dictionnaire illisible (%1) : %2").arg(shown(path), status.message);
    return dictionary;
}

// The kinds of the grid's words, as the « Bilan de la grille » counts them, on standard error.
void report(const fill::Grid &grid, const WordSource &words)
{
    runs::Board board;
    board.rows = grid.rows;
    board.columns = grid.columns;
    for (int cell = 0; cell < grid.rows * grid.columns; ++cell) {
        const int at = fill::Grid::indexAt(cell, grid.columns) - 1;
        const char c = grid.cells[std::size_t(cell)];
        board.black[std::size_t(at)] = c == '#';
        if (c != '#' && c != '.')
            board.text[std::size_t(at)] = QString(QLatin1Char(c));
    }
    const gridcheck::WordKinds kinds = gridcheck::wordKinds(board, words);
    if (!kinds.scored)
        return;
    say(kinds.summary());
    auto named = [](const QString &title, const std::vector<std::pair<QString, runs::Run>> &list) {
        if (list.empty())
            return;
        QStringList items;
        for (const auto &[word, run] : list)
            items << QStringLiteral("%1 (%2)").arg(word, run.name());
        say(QStringLiteral("%1 : %2.").arg(title, items.join(QStringLiteral(", "))));
    };
    named(QStringLiteral("Mots rares"), kinds.rareWords);
    named(QStringLiteral("Formes littéraires"), kinds.literaryWords);
    named(QStringLiteral("Mots jamais proposés"), kinds.neverProposedWords);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        QTextStream(stdout) << usage() << Qt::endl;
        return Filled;
    }
    QString error;
    const std::optional<Request> request = parse(args, &error);
    if (!request) {
        say(error);
        return BadInput;
    }
    const std::optional<fill::Grid> grid = readGrid(request->grid, &error);
    if (!grid) {
        say(error);
        return BadInput;
    }
    const std::shared_ptr<const Dictionary> dictionary = openDictionary(request->dictionary, &error);
    if (!dictionary) {
        say(error);
        return BadInput;
    }
    const std::shared_ptr<const fill::Lexicon> lexicon = fill::Lexicon::of(dictionary);
    const fill::Options &options = request->options;
    if (const QString note = wordscores::unscoredNote(*dictionary); !note.isEmpty() && !options.everyWord)
        say(note);

    const fill::Outcome outcome = fill::fillGrid(*grid, *lexicon, options);
    if (outcome.result == fill::Result::Filled) {
        write(outcome.grid);
        if (request->report)
            report(outcome.grid, *dictionary);
        return Filled;
    }
    say(fill::failureMessage(outcome, options.timeLimit));
    if (!request->suggest)
        return outcome.result == fill::Result::NoFill ? NoFill : TimedOut;
    const fill::Suggestion suggestion = fill::suggestBlack(*grid, *lexicon, options, outcome);
    if (!suggestion.found) {
        say(QStringLiteral("Aucune case noire essayée (%1 essais) ne permet de remplir la grille.").arg(suggestion.tried));
        return NoFill;
    }
    say(fill::suggestionMessage(suggestion, grid->columns));
    write(suggestion.outcome.grid);
    if (request->report)
        report(suggestion.outcome.grid, *dictionary);
    return Filled;
}

