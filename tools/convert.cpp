// vorane-convert: converts a grid between Vorane's grid file and other formats.
//
//   vorane-convert [--force] IN OUT
//
// By the files' extensions: a grid file (.mdb) to an ipuz file (.ipuz) or to a web page
// that readers solve in their browser (.html), and an ipuz file to a new grid file (.mdb) made from the template (fichmod.mod of the current folder
// when there is one, else the installed one, VORANE_INSTALLED_DATA, as vorane-fill finds
// its dictionary). Exit status: 0 converted, 2 bad input (unknown extension, a file that
// cannot be read or is not what its extension says, an output that already exists and
// --force not given, or an output that is the input itself). Nothing is written on failure.
#include "core/grid/GridDocument.h"
#include "core/grid/GridProperties.h"
#include "core/grid/Ipuz.h"
#include "core/grid/WebPage.h"
#include "core/startup/TemplateCopy.h"
#include "core/storage/GridLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <optional>
#include <utility>

using namespace vorane;

namespace {

enum Exit { Converted = 0, BadInput = 2 };

void say(const QString &text)
{
    QTextStream(stderr) << text << Qt::endl;
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The installed data folder, as the install places it beside the program's folder.
QString installedTemplate()
{
    const QString data = QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(VORANE_INSTALLED_DATA)));
    return QDir(data).filePath(QString::fromLatin1(TemplateFileName));
}

QString templatePath()
{
    const QString here = QString::fromLatin1(TemplateFileName);
    return QFileInfo::exists(here) ? here : installedTemplate();
}

QString usage()
{
    return QStringLiteral("Usage : vorane-convert [--force] ENTRÉE SORTIE\n"
                          "  grille.mdb → grille.ipuz, grille.mdb → page web grille.html,\n"
                          "  ou grille.ipuz → nouvelle grille .mdb (faite du modèle %1).\n"
                          "  Une sortie qui existe déjà n'est remplacée qu'avec --force.")
        .arg(shown(templatePath()));
}

// What a file is, by its extension.
enum class Kind { Grid, Ipuz, WebPage, Unknown };

Kind kindOf(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("mdb"))
        return Kind::Grid;
    if (suffix == ipuz::Suffix)
        return Kind::Ipuz;
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        return Kind::WebPage;
    return Kind::Unknown;
}

// A grid file read whole, with its title (else the grid file's name) and author; a message
// said and nothing when it cannot be read.
std::optional<std::pair<GridDocument, GridProperties>> readGrid(const QString &in)
{
    GridDocument grid;
    if (Status read = grid.read(in); !read) {
        say(QStringLiteral("« %1 » n'est pas une grille lisible : %2").arg(shown(in), read.message));
        return std::nullopt;
    }
    GridProperties properties;
    if (Status read = gridproperties::read(in, properties); !read) {
        say(QStringLiteral("Le titre et l'auteur de « %1 » sont illisibles : %2").arg(shown(in), read.message));
        return std::nullopt;
    }
    properties.title = gridproperties::shownTitle(properties, in);
    return std::pair{grid, properties};
}

// A grid file to an ipuz file.
int gridToIpuz(const QString &in, const QString &out)
{
    const auto read = readGrid(in);
    if (!read)
        return BadInput;
    const auto &[grid, properties] = *read;
    if (Status written = ipuz::exportFile(grid, properties, out); !written) {
        say(QStringLiteral("« %1 » n'a pas pu être écrit : %2").arg(shown(out), written.message));
        return BadInput;
    }
    return Converted;
}

// A grid file to the web page readers solve in their browser.
int gridToWebPage(const QString &in, const QString &out)
{
    const auto read = readGrid(in);
    if (!read)
        return BadInput;
    const auto &[grid, properties] = *read;
    if (Status written = webpage::writeWebPage(out, grid, properties.title, properties.author); !written) {
        say(QStringLiteral("« %1 » n'a pas pu être écrit : %2").arg(shown(out), written.message));
        return BadInput;
    }
    return Converted;
}

// An ipuz file to a new grid file made from the template.
int ipuzToGrid(const QString &in, const QString &out)
{
    QString error;
    const std::optional<ipuz::Reading> reading = ipuz::readFile(in, &error);
    if (!reading) {
        say(QStringLiteral("« %1 » : %2").arg(shown(in), error));
        return BadInput;
    }
    if (gridlock::heldElsewhere(out)) {
        say(QStringLiteral("« %1 » est ouverte dans Vorane : elle n'est pas remplacée.").arg(shown(out)));
        return BadInput;
    }
    if (Status made = ipuz::makeGridFile(*reading, templatePath(), out); !made) {
        say(QStringLiteral("« %1 » n'a pas pu être écrit : %2").arg(shown(out), made.message));
        return BadInput;
    }
    if (const QString notKept = ipuz::notKeptMessage(reading->notKept); !notKept.isEmpty())
        say(notKept);
    return Converted;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        QTextStream(stdout) << usage() << Qt::endl;
        return Converted;
    }
    const bool force = args.removeAll(QStringLiteral("--force")) > 0;
    if (args.size() != 2 || args[0].startsWith(QLatin1String("--")) || args[1].startsWith(QLatin1String("--"))) {
        say(usage());
        return BadInput;
    }
    const QString in = args[0];
    const QString out = args[1];
    const QFileInfo input(in);
    const QFileInfo output(out);
    if (!input.isFile()) {
        say(QStringLiteral("« %1 » est introuvable ou n'est pas un fichier.").arg(shown(in)));
        return BadInput;
    }
    if (output.absoluteFilePath() == input.absoluteFilePath()
        || (output.exists() && output.canonicalFilePath() == input.canonicalFilePath())) {
        say(QStringLiteral("La sortie « %1 » est l'entrée elle-même : rien n'est écrit.").arg(shown(out)));
        return BadInput;
    }
    if (output.isDir()) {
        say(QStringLiteral("La sortie « %1 » est un dossier.").arg(shown(out)));
        return BadInput;
    }
    if (output.exists() && !force) {
        say(QStringLiteral("« %1 » existe déjà : il n'est remplacé qu'avec --force.").arg(shown(out)));
        return BadInput;
    }

    // The conversions by extension, all of them here.
    const Kind from = kindOf(in);
    const Kind to = kindOf(out);
    if (from == Kind::Grid && to == Kind::Ipuz)
        return gridToIpuz(in, out);
    if (from == Kind::Grid && to == Kind::WebPage)
        return gridToWebPage(in, out);
    if (from == Kind::Ipuz && to == Kind::Grid)
        return ipuzToGrid(in, out);

    const QString unknown = from == Kind::Unknown ? in : to == Kind::Unknown ? out : QString();
    if (!unknown.isEmpty())
        say(QStringLiteral("L'extension de « %1 » n'est pas connue : vorane-convert lit et écrit des grilles .mdb et des fichiers .ipuz, et écrit des pages web .html.\n%2")
                .arg(shown(unknown), usage()));
    else
        say(QStringLiteral("Vorane ne sait pas convertir « %1 » en « %2 » : une grille .mdb devient un fichier .ipuz "
                           "ou une page web .html, un fichier .ipuz une grille .mdb.\n%3")
                .arg(shown(in), shown(out), usage()));
    return BadInput;
}
