// One self-contained web page of a grid: the HTML around the grid's data, its definitions as
// escaped text, and the page's own style and script.
#include "core/grid/WebPage.h"

#include "core/grid/WebPageParts.h"
#include "core/storage/FileProblems.h"

#include <QCryptographicHash>

namespace vorane::webpage {

namespace {

using definitions::Direction;
using definitions::LabelledDefinition;

// A cell's letter as the solver compares it: one letter A..Z once folded, else nothing.
QChar solutionLetter(const QString &text)
{
    const QString letter = letters::folded(text.trimmed());
    if (letter.size() != 1 || letter[0] < QLatin1Char('A') || letter[0] > QLatin1Char('Z'))
        return QChar();
    return letter[0];
}

int shiftOf(int seed, int cell)
{
    return (seed + 7 * cell) % 26;
}

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// One line per row (or column) of the grid, as the printed blocks number them: the label
// the definitions table gives it (1, 2... and A, B...), its definition, or its label alone.
QString definitionList(const QList<LabelledDefinition> &rows, int count, Direction direction, const QString &id)
{
    QString list = QStringLiteral("<ul id=\"%1\">\n").arg(id);
    for (int line = 0; line < count; ++line) {
        const QString fallback = direction == Direction::Horizontal ? QString::number(line + 1) : QString(QChar(u'A' + line));
        const LabelledDefinition row = line < rows.size() ? rows[line] : LabelledDefinition{};
        const QString label = row.label.trimmed().isEmpty() ? fallback : row.label.trimmed();
        list += QStringLiteral("<li><b>%1</b>").arg(escaped(label));
        if (!row.definition.trimmed().isEmpty())
            list += QStringLiteral(" - ") + escaped(row.definition.simplified());
        list += QStringLiteral("</li>\n");
    }
    return list + QStringLiteral("</ul>\n");
}

} // namespace

QString hiddenSolution(const UsedGrid &grid, int seed)
{
    QString hidden;
    hidden.reserve(grid.rows * grid.columns);
    for (int cell = 0; cell < grid.rows * grid.columns; ++cell) {
        if (grid.black[std::size_t(cell)]) {
            hidden += QLatin1Char('#');
            continue;
        }
        const QChar letter = solutionLetter(grid.letters[cell]);
        hidden += letter.isNull() ? QChar(u'.') : QChar(u'A' + (letter.unicode() - u'A' + shiftOf(seed, cell)) % 26);
    }
    return hidden;
}

QString revealedSolution(const QString &hidden, int seed)
{
    QString letters = hidden;
    for (int cell = 0; cell < letters.size(); ++cell) {
        const QChar c = letters[cell];
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            letters[cell] = QChar(u'A' + (c.unicode() - u'A' + 26 - shiftOf(seed, cell)) % 26);
    }
    return letters;
}

QByteArray webPage(const GridDocument &grid, const QString &title, const QString &author)
{
    const UsedGrid used = grid.usedPart();
    const QString heading = title.simplified().isEmpty() ? QStringLiteral("Mots croisés") : title.simplified();

    // The page's own key and first shift come from the grid itself: another grid, or the same
    // under another title, keeps its readers' letters apart.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QStringLiteral("%1\n%2x%3\n").arg(heading).arg(used.rows).arg(used.columns).toUtf8());
    hash.addData(hiddenSolution(used, 1).toUtf8());
    const QByteArray digest = hash.result();
    const int seed = 1 + int(quint8(digest[0])) % 25;
    const QString key = QString::fromLatin1(digest.left(8).toHex());

    QString html;
    html += QStringLiteral("<!DOCTYPE html>\n<html lang=\"fr\">\n<head>\n<meta charset=\"utf-8\">\n"
                           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                           "<meta name=\"generator\" content=\"Vorane\">\n");
    html += QStringLiteral("<title>%1</title>\n<style>").arg(escaped(heading));
    html += QString::fromUtf8(parts::Style);
    html += QStringLiteral("</style>\n</head>\n<body>\n<header>\n<h1>%1</h1>\n").arg(escaped(heading));
    if (!author.simplified().isEmpty())
        html += QStringLiteral("<p class=\"auteur\">%1</p>\n").arg(escaped(author.simplified()));
    html += QStringLiteral("</header>\n<main>\n<div id=\"zone\">\n");
    html += QStringLiteral("<div id=\"cadre\" style=\"--nc:%1;--nr:%2\" data-columns=\"%1\" data-rows=\"%2\" "
                           "data-seed=\"%3\" data-key=\"%4\"\n data-grid=\"%5\">\n")
                .arg(used.columns)
                .arg(used.rows)
                .arg(seed)
                .arg(key, hiddenSolution(used, seed));
    html += QStringLiteral("<div id=\"lettres\" aria-hidden=\"true\"></div><div id=\"numeros\" aria-hidden=\"true\"></div>\n"
                           "<div id=\"g\" aria-label=\"Grille\"><input id=\"saisie\" type=\"text\" autocomplete=\"off\" "
                           "autocapitalize=\"characters\" autocorrect=\"off\" spellcheck=\"false\" aria-label=\"Lettre de la case\"></div>\n"
                           "</div>\n");
    html += QStringLiteral("<p id=\"courante\" aria-live=\"polite\"></p>\n"
                           "<div class=\"boutons\"><button type=\"button\" id=\"verifier\">Vérifier</button>"
                           "<button type=\"button\" id=\"solution\">Solution</button>"
                           "<button type=\"button\" id=\"effacer\">Effacer</button></div>\n"
                           "<p id=\"etat\" role=\"status\"></p>\n"
                           "<p class=\"aide\">Touchez ou cliquez une case, puis tapez les lettres (les accents sont ôtés). "
                           "Les flèches déplacent, Retour arrière efface ; un second clic sur la case, ou Espace, "
                           "change de sens. Vos lettres restent dans ce navigateur.</p>\n"
                           "<noscript><p>Pour remplir la grille, cette page a besoin de JavaScript.</p></noscript>\n"
                           "</div>\n");
    html += QStringLiteral("<section id=\"defs\">\n<h2>HORIZONTALEMENT</h2>\n");
    html += definitionList(grid.definitions(Direction::Horizontal), used.rows, Direction::Horizontal, QStringLiteral("dh"));
    html += QStringLiteral("<h2>VERTICALEMENT</h2>\n");
    html += definitionList(grid.definitions(Direction::Vertical), used.columns, Direction::Vertical, QStringLiteral("dv"));
    html += QStringLiteral("</section>\n</main>\n<footer>Grille publiée avec Vorane.</footer>\n<script>");
    html += QString::fromUtf8(parts::Script);
    html += QStringLiteral("</script>\n</body>\n</html>\n");
    return html.toUtf8();
}

Status writeWebPage(const QString &path, const GridDocument &grid, const QString &title, const QString &author)
{
    return fileproblems::writeNewFile(path, webPage(grid, title, author));
}

} // namespace vorane::webpage
