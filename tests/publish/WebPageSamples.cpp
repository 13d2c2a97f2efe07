// The sample grids of the web page's tests.
#include "WebPageSamples.h"

namespace vorane::test {

using definitions::Direction;
using definitions::LabelledDefinition;

QStringList smallWebRows()
{
    return {QStringLiteral("VORANE#Q"), QStringLiteral("O#....#U"), QStringLiteral("ROSE#ZUT"), QStringLiteral("A.....#I"),
            QStringLiteral("NEZ#JOLI"), QStringLiteral("E#....#."), QStringLiteral("KIWI#BEY")};
}

GridDocument smallWebGrid()
{
    GridDocument grid;
    const QStringList rows = smallWebRows();
    grid.setSize({int(rows.size()), int(rows[0].size())});
    for (int row = 0; row < rows.size(); ++row)
        for (int column = 0; column < rows[row].size(); ++column) {
            const QChar c = rows[row][column];
            Cell cell;
            if (c == u'#')
                cell.kind = CellKind::Black;
            else if (c != u'.')
                cell.text = c;
            grid.setCell(cellindex::of(row + 1, column + 1), cell);
        }
    // The E of NEZ as an author may have typed it.
    grid.setCell(cellindex::of(5, 2), Cell{QStringLiteral("É")});
    grid.setDefinitions(Direction::Horizontal,
                        {{"1", QStringLiteral("Programme d'été")},
                         {"2", QString()},
                         {"3", QStringLiteral("Fleur « piquante » & belle. Mot d'agacement")},
                         {"4", QStringLiteral("</script><b>gras</b>")},
                         {"5", QStringLiteral("Organe \"central\". Gentil")},
                         {"6", QStringLiteral("Voyelle")},
                         {"7", QStringLiteral("Fruit velu. Titre ottoman")}});
    grid.setDefinitions(Direction::Vertical,
                        {{"A", QStringLiteral("Guérisseuse")}, {"B", QStringLiteral("Œil <i>ouvert</i>")}, {"C", QStringLiteral("Rayon")}});
    return grid;
}

GridDocument fullWebGrid(int rows, int columns)
{
    GridDocument grid;
    grid.setSize({rows, columns});
    static const QString Letters = QStringLiteral("EAISNRTULODCMPGBVHFQYXJKWZ");
    quint32 state = 12345;
    for (int row = 1; row <= rows; ++row)
        for (int column = 1; column <= columns; ++column) {
            Cell cell;
            state = state * 1103515245u + 12345u;
            if ((row * 5 + column * 3) % 9 == 4)
                cell.kind = CellKind::Black;
            else
                cell.text = Letters[int((state >> 16) % 13 + (state >> 8) % 13)];
            grid.setCell(cellindex::of(row, column), cell);
        }
    // A French definition covers the words of its row in order: a few short clues.
    auto definitionsOf = [](int count, bool lettered) {
        QList<LabelledDefinition> list;
        for (int line = 0; line < count; ++line)
            list.append({lettered ? QString(QChar(u'A' + line)) : QString::number(line + 1),
                         QStringLiteral("Se dit d'une rivière qui déborde. Note de musique. Préposition. Pronom %1.").arg(line + 1)});
        return list;
    };
    grid.setDefinitions(Direction::Horizontal, definitionsOf(rows, false));
    grid.setDefinitions(Direction::Vertical, definitionsOf(columns, true));
    return grid;
}

} // namespace vorane::test
