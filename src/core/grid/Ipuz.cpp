// The ipuz file of a grid, written and read with Qt's JSON.
#include "core/grid/Ipuz.h"

#include "core/startup/TemplateCopy.h"
#include "core/storage/Connection.h"
#include "core/storage/FileProblems.h"
#include "core/storage/GridFile.h"
#include "core/storage/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

namespace vorane::ipuz {

using definitions::Direction;
using definitions::LabelledDefinition;

namespace {

const QString Version = QStringLiteral("http://ipuz.org/v2");
const QString CrosswordKind = QStringLiteral("http://ipuz.org/crossword#1");
const QString Block = QStringLiteral("#");

QString columnLetter(int column) { return QString(QChar(u'A' + column - 1)); }
// A cell as the print names it: its column letter and its row number ("B3").
QString cellName(int row, int column) { return columnLetter(column) + QString::number(row); }

// The label a row or column is printed with: the stored one, else its number or letter.
QString labelOf(const QList<LabelledDefinition> &records, int k, Direction direction)
{
    const QString stored = records.value(k - 1).label.trimmed();
    if (!stored.isEmpty())
        return stored;
    return direction == Direction::Horizontal ? QString::number(k) : columnLetter(k);
}

QJsonArray cellOf(int row, int column)
{
    // ipuz counts cells [column, row] from 1 at the top left.
    return QJsonArray{column, row};
}

} // namespace

QByteArray toIpuz(const GridDocument &grid, const GridProperties &properties)
{
    QJsonArray puzzle;
    QJsonArray solution;
    for (int row = 1; row <= grid.rows(); ++row) {
        QJsonArray puzzleRow;
        QJsonArray solutionRow;
        for (int column = 1; column <= grid.columns(); ++column) {
            if (grid.isBlack(row, column)) {
                puzzleRow.append(Block);
                solutionRow.append(Block);
                continue;
            }
            puzzleRow.append(0);
            const QString letter = grid.letter(row, column);
            solutionRow.append(letter.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(letter));
        }
        puzzle.append(puzzleRow);
        solution.append(solutionRow);
    }

    // One clue a row (a column), covering its cells; a row without a definition has none.
    auto clues = [&](Direction direction) {
        const auto &records = grid.definitions(direction);
        const bool across = direction == Direction::Horizontal;
        const int lines = across ? grid.rows() : grid.columns();
        const int length = across ? grid.columns() : grid.rows();
        QJsonArray list;
        for (int k = 1; k <= lines; ++k) {
            const QString text = records.value(k - 1).definition;
            if (text.trimmed().isEmpty())
                continue;
            QJsonArray cells;
            for (int i = 1; i <= length; ++i) {
                const int row = across ? k : i;
                const int column = across ? i : k;
                if (!grid.isBlack(row, column))
                    cells.append(cellOf(row, column));
            }
            QJsonObject clue{{QStringLiteral("number"), k}, {QStringLiteral("clue"), text}, {QStringLiteral("cells"), cells}};
            const QString label = labelOf(records, k, direction);
            if (label != QString::number(k))
                clue.insert(QStringLiteral("label"), label);
            list.append(clue);
        }
        return list;
    };

    QJsonObject document{
        {QStringLiteral("version"), Version},
        {QStringLiteral("kind"), QJsonArray{CrosswordKind}},
        {QStringLiteral("origin"), QStringLiteral("Vorane")},
        {QStringLiteral("dimensions"), QJsonObject{{QStringLiteral("width"), grid.columns()}, {QStringLiteral("height"), grid.rows()}}},
        {QStringLiteral("block"), Block},
        {QStringLiteral("empty"), 0},
        {QStringLiteral("showenumerations"), false},
        {QStringLiteral("puzzle"), puzzle},
        {QStringLiteral("solution"), solution},
        {QStringLiteral("clues"), QJsonObject{{AcrossKey, clues(Direction::Horizontal)}, {DownKey, clues(Direction::Vertical)}}},
    };
    if (!properties.title.trimmed().isEmpty())
        document.insert(QStringLiteral("title"), properties.title.trimmed());
    if (!properties.author.trimmed().isEmpty())
        document.insert(QStringLiteral("author"), properties.author.trimmed());
    return QJsonDocument(document).toJson(QJsonDocument::Compact);
}

namespace {

// What an import leaves out, by kind, each with the places or texts concerned.
class Losses {
public:
    void add(const QString &kind, const QString &item) { m_items[kind] << item; }
    QStringList lines() const
    {
        QStringList lines;
        for (const auto &[kind, items] : m_order()) {
            const auto found = m_items.find(kind);
            if (found == m_items.end())
                continue;
            QStringList shown = found->second.mid(0, 12);
            if (found->second.size() > 12)
                shown << QStringLiteral("et %1 autres").arg(found->second.size() - 12);
            lines << QStringLiteral("%1 : %2").arg(items, shown.join(QStringLiteral(", ")));
        }
        return lines;
    }

    static inline const QString Rebus = QStringLiteral("rebus");
    static inline const QString NotALetter = QStringLiteral("sign");
    static inline const QString Circle = QStringLiteral("circle");
    static inline const QString Style = QStringLiteral("style");
    static inline const QString Omitted = QStringLiteral("omitted");
    static inline const QString OtherClues = QStringLiteral("otherclues");
    static inline const QString Unplaced = QStringLiteral("unplaced");

private:
    static std::vector<std::pair<QString, QString>> m_order()
    {
        return {
            {Rebus, QStringLiteral("plusieurs lettres dans une case (laissée vide)")},
            {NotALetter, QStringLiteral("un signe qui n'est pas une lettre de A à Z (case laissée vide)")},
            {Circle, QStringLiteral("cases entourées (le cercle n'est pas gardé)")},
            {Style, QStringLiteral("autres mises en forme de cases (couleurs, barres...)")},
            {Omitted, QStringLiteral("cases hors de la grille (devenues noires)")},
            {OtherClues, QStringLiteral("définitions d'un autre sens que horizontal ou vertical")},
            {Unplaced, QStringLiteral("définitions dont la place dans la grille n'est pas donnée")},
        };
    }
    std::map<QString, QStringList> m_items;
};

struct Cells {
    int rows = 0;
    int columns = 0;
    std::vector<bool> black;
    std::vector<int> numbers; // the number written in a cell, 0 for none
    bool black_(int row, int column) const { return black[std::size_t((row - 1) * columns + column - 1)]; }
};

// A clue and where it goes: the row (column) it belongs to and where its word starts.
struct PlacedClue {
    int line = 0;
    int start = 0;
    bool wholeLine = false;
    QString text;
};

std::optional<int> numberOf(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double n = value.toDouble();
        if (n >= 1 && n <= 100000 && n == double(int(n)))
            return int(n);
        return std::nullopt;
    }
    if (value.isString()) {
        bool ok = false;
        const int n = value.toString().trimmed().toInt(&ok);
        if (ok && n >= 1)
            return n;
    }
    return std::nullopt;
}

QString textOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble());
    return QString();
}

// A clue's cells, [column, row] from 1; none when absent or not cells of the grid.
std::vector<std::pair<int, int>> cellsOf(const QJsonValue &value, const Cells &grid)
{
    std::vector<std::pair<int, int>> cells;
    for (const QJsonValue &cell : value.toArray()) {
        const QJsonArray pair = cell.toArray();
        const auto column = numberOf(pair.at(0));
        const auto row = numberOf(pair.at(1));
        if (pair.size() != 2 || !column || !row || *column > grid.columns || *row > grid.rows)
            return {};
        cells.emplace_back(*row, *column);
    }
    return cells;
}

// Where a clue goes: by its cells, else by the cell its number is written in, else, in a
// grid without numbers, by its number or label as the row's number or column's letter.
std::optional<PlacedClue> place(const QJsonValue &item, bool across, const Cells &grid)
{
    QJsonValue number;
    QString label;
    QString text;
    QJsonValue cellsValue;
    if (item.isArray()) {
        const QJsonArray pair = item.toArray();
        number = pair.at(0);
        text = textOf(pair.at(1));
    } else if (item.isObject()) {
        const QJsonObject clue = item.toObject();
        number = clue.value(QStringLiteral("number"));
        if (number.isUndefined())
            number = clue.value(QStringLiteral("numbers")).toArray().at(0);
        label = textOf(clue.value(QStringLiteral("label")));
        text = textOf(clue.value(QStringLiteral("clue")));
        cellsValue = clue.value(QStringLiteral("cells"));
    } else {
        text = textOf(item);
    }
    PlacedClue placed;
    placed.text = text.trimmed();
    const int lines = across ? grid.rows : grid.columns;
    const int length = across ? grid.columns : grid.rows;

    if (const auto cells = cellsOf(cellsValue, grid); !cells.empty()) {
        const auto [row, column] = cells.front();
        placed.line = across ? row : column;
        placed.start = across ? column : row;
        std::set<int> covered;
        for (const auto &[r, c] : cells)
            if ((across ? r : c) == placed.line)
                covered.insert(across ? c : r);
        int white = 0;
        bool all = true;
        for (int i = 1; i <= length; ++i)
            if (!(across ? grid.black_(placed.line, i) : grid.black_(i, placed.line))) {
                ++white;
                all = all && covered.count(i);
            }
        placed.wholeLine = all && white > 0;
        return placed;
    }
    const bool numbered = std::any_of(grid.numbers.begin(), grid.numbers.end(), [](int n) { return n > 0; });
    if (const auto n = numberOf(number); n && numbered) {
        for (int row = 1; row <= grid.rows; ++row)
            for (int column = 1; column <= grid.columns; ++column)
                if (grid.numbers[std::size_t((row - 1) * grid.columns + column - 1)] == *n) {
                    placed.line = across ? row : column;
                    placed.start = across ? column : row;
                    // A word from the first cell of a row without black squares is the row.
                    bool open = placed.start == 1;
                    for (int i = 1; open && i <= length; ++i)
                        open = !(across ? grid.black_(placed.line, i) : grid.black_(i, placed.line));
                    placed.wholeLine = open;
                    return placed;
                }
        return std::nullopt;
    }
    if (numbered)
        return std::nullopt;
    // A grid without numbers: the row's number, or the column's number or letter.
    int line = numberOf(number).value_or(0);
    const QString name = label.isEmpty() ? textOf(number).trimmed() : label.trimmed();
    if (!across && name.size() == 1 && name[0].toUpper() >= u'A' && name[0].toUpper() <= u'Y')
        line = name[0].toUpper().unicode() - u'A' + 1;
    if (line < 1 || line > lines)
        return std::nullopt;
    placed.line = line;
    placed.wholeLine = true;
    return placed;
}

bool endsSentence(const QString &text)
{
    return text.endsWith(u'.') || text.endsWith(u'!') || text.endsWith(u'?') || text.endsWith(QChar(0x2026));
}

// The definition of a row (column) from its clues: one whole-line clue as it is, else
// each clue numbered in the order of its word, « 1. clue. 2. clue. ».
QString definitionOf(std::vector<PlacedClue> clues)
{
    if (clues.empty())
        return QString();
    if (clues.size() == 1 && clues.front().wholeLine)
        return clues.front().text;
    std::stable_sort(clues.begin(), clues.end(), [](const PlacedClue &a, const PlacedClue &b) { return a.start < b.start; });
    QStringList parts;
    int k = 0;
    for (const PlacedClue &clue : clues) {
        QString text = clue.text;
        if (!text.isEmpty() && !endsSentence(text))
            text += u'.';
        parts << QStringLiteral("%1. %2").arg(++k).arg(text).trimmed();
    }
    return parts.join(u' ');
}

QString sizeText(int rows, int columns)
{
    return QStringLiteral("%1 lignes et %2 colonnes").arg(rows).arg(columns);
}

// A grid value of the puzzle or the solution: a cell's letters (a string, a number, or
// an object's "value"), or the block.
QString valueOf(const QJsonValue &cell)
{
    if (cell.isObject()) {
        const QJsonObject object = cell.toObject();
        const QJsonValue value = object.contains(QStringLiteral("value")) ? object.value(QStringLiteral("value")) : object.value(QStringLiteral("cell"));
        return textOf(value);
    }
    return textOf(cell);
}

} // namespace

std::optional<Reading> fromIpuz(const QByteArray &bytes, QString *error)
{
    auto refuse = [&](const QString &why) {
        *error = why;
        return std::nullopt;
    };
    QByteArray text = bytes.trimmed();
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    // Some sites hand the ipuz wrapped for a script: ipuz({...}).
    if (text.startsWith("ipuz(") && text.endsWith(")"))
        text = text.mid(5, text.size() - 6);
    if (text.contains('\0'))
        return refuse(QStringLiteral("Ce fichier n'est pas un fichier ipuz : il contient des données binaires, pas du texte JSON."));
    QJsonParseError parsed;
    const QJsonDocument json = QJsonDocument::fromJson(text, &parsed);
    if (parsed.error != QJsonParseError::NoError)
        return refuse(QStringLiteral("Ce fichier n'est pas un fichier ipuz : son texte JSON est illisible (%1, au caractère %2).")
                          .arg(parsed.errorString()).arg(parsed.offset));
    if (!json.isObject())
        return refuse(QStringLiteral("Ce fichier n'est pas un fichier ipuz : il ne contient pas d'objet JSON."));
    const QJsonObject root = json.object();
    if (!root.value(QStringLiteral("version")).toString().contains(QLatin1String("ipuz.org")) || !root.value(QStringLiteral("kind")).isArray())
        return refuse(QStringLiteral("Ce fichier JSON n'est pas un fichier ipuz : il n'a ni « version » ipuz ni « kind »."));
    const QJsonArray kinds = root.value(QStringLiteral("kind")).toArray();
    bool crossword = !kinds.isEmpty();
    for (const QJsonValue &kind : kinds)
        crossword = crossword && kind.toString().startsWith(QLatin1String("http://ipuz.org/crossword"));
    if (!crossword) {
        QStringList names;
        for (const QJsonValue &kind : kinds)
            names << kind.toString().left(80);
        return refuse(QStringLiteral("Ce fichier ipuz n'est pas une grille de mots croisés simple (genre : %1).")
                          .arg(names.isEmpty() ? QStringLiteral("aucun") : names.join(QStringLiteral(", "))));
    }
    const QJsonObject dimensions = root.value(QStringLiteral("dimensions")).toObject();
    const auto width = numberOf(dimensions.value(QStringLiteral("width")));
    const auto height = numberOf(dimensions.value(QStringLiteral("height")));
    if (!width || !height || !dimensions.value(QStringLiteral("width")).isDouble() || !dimensions.value(QStringLiteral("height")).isDouble())
        return refuse(QStringLiteral("Ce fichier ipuz ne donne pas la taille de sa grille (« dimensions », largeur et hauteur)."));
    if (!GridDocument::validSize({*height, *width}))
        return refuse(QStringLiteral("La grille de ce fichier a %1 : Vorane prend des grilles de %2 à %3 lignes et de %4 à %5 colonnes.")
                          .arg(sizeText(*height, *width))
                          .arg(schema::MinRows).arg(schema::MaxRows).arg(schema::MinColumns).arg(schema::MaxColumns));

    const QString block = root.contains(QStringLiteral("block")) ? textOf(root.value(QStringLiteral("block"))) : Block;
    const QJsonArray puzzle = root.value(QStringLiteral("puzzle")).toArray();
    bool puzzleFits = puzzle.size() >= *height;
    for (int row = 0; puzzleFits && row < *height; ++row)
        puzzleFits = puzzle.at(row).isArray() && puzzle.at(row).toArray().size() >= *width;
    if (!puzzleFits)
        return refuse(QStringLiteral("La grille de ce fichier (« puzzle ») n'a pas les %1 annoncées.").arg(sizeText(*height, *width)));
    const bool hasSolution = root.contains(QStringLiteral("solution")) && !root.value(QStringLiteral("solution")).isNull();
    const QJsonArray solution = root.value(QStringLiteral("solution")).toArray();
    if (hasSolution) {
        bool fits = root.value(QStringLiteral("solution")).isArray() && solution.size() >= *height;
        for (int row = 0; fits && row < *height; ++row)
            fits = solution.at(row).isArray() && solution.at(row).toArray().size() >= *width;
        if (!fits)
            return refuse(QStringLiteral("La solution de ce fichier est plus petite que sa grille de %1.").arg(sizeText(*height, *width)));
    }

    Reading reading;
    Losses losses;
    GridDocument &grid = reading.grid;
    grid.setSize({*height, *width});
    Cells cells;
    cells.rows = *height;
    cells.columns = *width;
    for (int row = 1; row <= *height; ++row) {
        const QJsonArray puzzleRow = puzzle.at(row - 1).toArray();
        const QJsonArray solutionRow = solution.at(row - 1).toArray();
        for (int column = 1; column <= *width; ++column) {
            const QJsonValue cell = puzzleRow.at(column - 1);
            const QJsonValue answer = hasSolution ? solutionRow.at(column - 1) : QJsonValue();
            const QString name = cellName(row, column);
            const bool omitted = cell.isNull() || (cell.isObject() && cell.toObject().value(QStringLiteral("cell")).isNull()
                                                   && cell.toObject().contains(QStringLiteral("cell")));
            const QString shown = cell.isObject() ? textOf(cell.toObject().value(QStringLiteral("cell"))) : textOf(cell);
            bool black = omitted || shown == block || shown == Block || valueOf(answer) == block || valueOf(answer) == Block;
            if (omitted)
                losses.add(Losses::Omitted, name);
            if (cell.isObject()) {
                const QJsonValue style = cell.toObject().value(QStringLiteral("style"));
                if (style.isObject() && style.toObject().value(QStringLiteral("shapebg")).toString() == QLatin1String("circle"))
                    losses.add(Losses::Circle, name);
                else if ((style.isObject() && !style.toObject().isEmpty()) || style.isString())
                    losses.add(Losses::Style, name);
            }
            cells.black.push_back(black);
            cells.numbers.push_back(black ? 0 : numberOf(cell.isObject() ? cell.toObject().value(QStringLiteral("cell")) : cell).value_or(0));
            Cell stored;
            stored.kind = black ? CellKind::Black : CellKind::Ordinary;
            if (!black) {
                const QString letters = valueOf(answer).trimmed();
                if (!letters.isEmpty() && !(answer.isDouble() && answer.toDouble() == 0)) {
                    if (const auto letter = letters::typed(letters))
                        stored.text = QString(*letter);
                    else if (letters::folded(letters).size() > 1)
                        losses.add(Losses::Rebus, QStringLiteral("%1 « %2 »").arg(name, letters.left(20)));
                    else
                        losses.add(Losses::NotALetter, QStringLiteral("%1 « %2 »").arg(name, letters));
                }
            }
            grid.setCell(cellindex::of(row, column), stored);
        }
    }

    // The clues, gathered per row and per column.
    std::map<int, std::vector<PlacedClue>> rowsClues;
    std::map<int, std::vector<PlacedClue>> columnsClues;
    const QJsonObject clues = root.value(QStringLiteral("clues")).toObject();
    for (auto it = clues.begin(); it != clues.end(); ++it) {
        const QString direction = it.key().section(u':', 0, 0).trimmed();
        const bool across = direction.compare(QLatin1String("Across"), Qt::CaseInsensitive) == 0;
        const bool down = direction.compare(QLatin1String("Down"), Qt::CaseInsensitive) == 0;
        const QJsonArray list = it.value().toArray();
        if (!across && !down) {
            if (!list.isEmpty())
                losses.add(Losses::OtherClues, QStringLiteral("« %1 » (%2)").arg(it.key().left(40)).arg(list.size()));
            continue;
        }
        for (const QJsonValue &item : list) {
            if (auto placed = place(item, across, cells))
                (across ? rowsClues : columnsClues)[placed->line].push_back(std::move(*placed));
            else
                losses.add(Losses::Unplaced, QStringLiteral("« %1 »").arg(
                    (item.isObject() ? textOf(item.toObject().value(QStringLiteral("clue"))) : item.isArray() ? textOf(item.toArray().at(1)) : textOf(item)).left(40)));
        }
    }
    for (const Direction direction : {Direction::Horizontal, Direction::Vertical}) {
        const bool across = direction == Direction::Horizontal;
        QList<LabelledDefinition> records;
        for (int k = 1; k <= (across ? *height : *width); ++k)
            records.append({across ? QString::number(k) : columnLetter(k), definitionOf((across ? rowsClues : columnsClues)[k])});
        grid.setDefinitions(direction, records);
    }
    reading.properties.title = textOf(root.value(QStringLiteral("title"))).trimmed().left(gridproperties::MaxLength);
    reading.properties.author = textOf(root.value(QStringLiteral("author"))).trimmed().left(gridproperties::MaxLength);
    reading.notKept = losses.lines();
    return reading;
}

QString notKeptMessage(const QStringList &notKept)
{
    if (notKept.isEmpty())
        return QString();
    QStringList lines{QStringLiteral("La grille a été importée, mais Vorane n'a pas pu garder :")};
    for (const QString &line : notKept)
        lines << QStringLiteral("– ") + line;
    return lines.join(u'\n');
}

Status exportFile(const GridDocument &grid, const GridProperties &properties, const QString &path)
{
    return fileproblems::writeNewFile(path, toIpuz(grid, properties));
}

std::optional<Reading> readFile(const QString &path, QString *error)
{
    const QFileInfo info(path);
    const QString shown = QDir::toNativeSeparators(info.absoluteFilePath());
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("« %1 » est introuvable ou illisible.").arg(shown);
        return std::nullopt;
    }
    if (file.size() > MaxFileBytes) {
        *error = QStringLiteral("« %1 » est trop gros pour une grille ipuz (%2 Mo ; une grille en fait bien moins de %3 Mo).")
                     .arg(shown).arg(file.size() / (1024 * 1024)).arg(MaxFileBytes / (1024 * 1024));
        return std::nullopt;
    }
    const QByteArray bytes = file.read(MaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("« %1 » n'a pas pu être lu : %2").arg(shown, file.errorString());
        return std::nullopt;
    }
    return fromIpuz(bytes, error);
}

Status makeGridFile(const Reading &reading, const QString &templatePath, const QString &gridPath)
{
    const QFileInfo target(gridPath);
    // Filled under a name of its own beside the target, then renamed over it in one step.
    const QString partial = target.absoluteDir().filePath(
        QStringLiteral(".%1.%2.part").arg(target.fileName(), QUuid::createUuid().toString(QUuid::Id128).left(8)));
    auto fail = [&](const Status &status) {
        QFile::remove(partial);
        return status;
    };
    // The template read once, for its definitions' labels; then copied.
    GridDocument grid;
    if (Status read = grid.read(templatePath); !read)
        return fail(Status::failure(read.code, QStringLiteral("Le modèle n'est pas un fichier de grille : %1").arg(read.message)));
    if (Status copied = copyTemplate(templatePath, partial); !copied)
        return fail(copied);
    grid.setSize(reading.grid.size());
    grid.setCellRecords(reading.grid.cellRecords());
    // The template's records keep their labels; the grid's rows and columns take their texts.
    for (const Direction direction : {Direction::Horizontal, Direction::Vertical}) {
        QList<LabelledDefinition> records = grid.definitions(direction);
        const auto &read = reading.grid.definitions(direction);
        for (qsizetype k = 0; k < read.size(); ++k) {
            if (k < records.size())
                records[k].definition = read[k].definition;
            else
                records.append(read[k]);
        }
        grid.setDefinitions(direction, records);
    }
    // The grid, its title and its author in one transaction.
    const bool titled = !reading.properties.title.isEmpty() || !reading.properties.author.isEmpty();
    const Status written = grid.write(partial, [&](Connection &connection) {
        return titled ? gridproperties::writeInto(connection, reading.properties) : Status::success();
    });
    if (!written)
        return fail(written);
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        return fail(Status::failure(ErrorCode::CopyFailed, QStringLiteral("Impossible d'écrire « %1 ».").arg(QDir::toNativeSeparators(target.absoluteFilePath()))));
    return Status::success();
}

} // namespace vorane::ipuz
