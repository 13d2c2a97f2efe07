// Cell kinds, marks, the text rule and the record encoding of the grid's cells.
#include "core/editor/GridModel.h"

namespace vorane {

namespace letters {

QChar folded(QChar c)
{
    // A composed letter splits into its base letter and its accents; the accents go.
    const QString parts = QString(c).normalized(QString::NormalizationForm_D);
    if (parts.size() > 1 && parts[0] < QChar(0x80)) {
        bool accentsOnly = true;
        for (qsizetype k = 1; k < parts.size(); ++k)
            accentsOnly = accentsOnly && parts[k].category() == QChar::Mark_NonSpacing;
        if (accentsOnly)
            return parts[0].toUpper();
    }
    return c.toUpper();
}

QString folded(const QString &text)
{
    QString out = text;
    // Letters with accents lie in the basic plane: a surrogate pair is left as it is.
    for (QChar &c : out)
        if (!c.isSurrogate())
            c = folded(c);
    return out;
}

std::optional<QChar> typed(const QString &text)
{
    const QString composed = text.normalized(QString::NormalizationForm_C);
    if (composed.size() != 1)
        return std::nullopt;
    const QChar letter = folded(composed[0]);
    if (letter < QLatin1Char('A') || letter > QLatin1Char('Z'))
        return std::nullopt;
    return letter;
}

} // namespace letters

namespace cellrecord {

Cell toCell(const QString &record)
{
    Cell cell;
    if (record == QLatin1String("1"))
        cell.kind = CellKind::Black;
    else
        cell.text = record.toUpper();
    return cell;
}

QString fromCell(const Cell &cell)
{
    if (cell.isBlack())
        return QStringLiteral("1");
    return cell.text;
}

QStringList fromCells(std::span<const Cell, cellindex::Count> cells)
{
    QStringList records;
    records.reserve(cellindex::Count);
    for (const Cell &cell : cells)
        records << fromCell(cell);
    return records;
}

} // namespace cellrecord

GridModel::GridModel() = default;

void GridModel::changed(int index)
{
    if (onCellChanged)
        onCellChanged(index);
}

void GridModel::setText(int index, const QString &text)
{
    if (!cellindex::valid(index))
        return;
    Cell &c = m_cells[index - 1];
    if (c.text == text)
        return;
    c.text = text;
    changed(index);
    NormaliseCells();
}

void GridModel::setBackColour(int index, Colour colour)
{
    if (!cellindex::valid(index))
        return;
    Cell &c = m_cells[index - 1];
    const Colour shown = c.backColour();
    c.marked = colour == colours::SelectedColour;
    c.kind = colour == colours::Black ? CellKind::Black : CellKind::Ordinary;
    if (c.kind == CellKind::Ordinary && !c.marked)
        c.paper = colour;
    if (c.backColour() != shown)
        changed(index);
}

void GridModel::mark(int index)
{
    if (!cellindex::valid(index))
        return;
    Cell &c = m_cells[index - 1];
    if (c.marked)
        return;
    c.marked = true;
    changed(index);
}

void GridModel::ClearMarks()
{
    for (int i = 1; i <= cellindex::Count; ++i) {
        Cell &c = m_cells[i - 1];
        if (!c.marked)
            continue;
        c.marked = false;
        if (!c.isBlack())
            c.paper = colours::White;
        changed(i);
    }
}

void GridModel::NormaliseCells()
{
    if (!m_cellsLoaded)
        return;
    // One pass fixes every cell, so the nested passes a change would start find nothing to do.
    for (int i = 1; i <= cellindex::Count; ++i) {
        Cell &c = m_cells[i - 1];
        QString normal = c.text.toUpper();
        // One character: a surrogate pair is kept whole, never cut into half a character.
        const qsizetype first = normal.size() > 1 && normal[0].isHighSurrogate() && normal[1].isLowSurrogate() ? 2 : 1;
        if (normal.size() > first)
            normal = normal.left(first);
        if (normal != c.text) {
            c.text = normal;
            changed(i);
        }
    }
}

void GridModel::loadRecords(const QStringList &records)
{
    for (int i = 1; i <= cellindex::Count && i <= records.size(); ++i) {
        const Cell loaded = cellrecord::toCell(records[i - 1]);
        Cell &c = m_cells[i - 1];
        // An ordinary record keeps the cell's colour; only "1" makes it a black square.
        if (loaded.isBlack()) {
            c.kind = CellKind::Black;
            c.marked = false;
        }
        c.text = loaded.text;
        changed(i);
    }
    m_cellsLoaded = true;
}

QStringList GridModel::records() const
{
    return cellrecord::fromCells(m_cells);
}

} // namespace vorane
