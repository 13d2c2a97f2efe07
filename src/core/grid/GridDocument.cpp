// A grid as one value: size, cells, definitions, their file and the used part.
#include "core/grid/GridDocument.h"

#include "core/storage/Schema.h"

namespace vorane {

namespace {

Cell storedPart(const Cell &cell)
{
    Cell stored;
    stored.text = cell.text;
    stored.kind = cell.kind;
    return stored;
}

QList<gridfile::StoredDefinition> stored(const QList<definitions::LabelledDefinition> &rows)
{
    QList<gridfile::StoredDefinition> records;
    for (const auto &row : rows)
        records.append({row.label, row.definition});
    return records;
}

QList<definitions::LabelledDefinition> labelled(const QList<gridfile::StoredDefinition> &records)
{
    QList<definitions::LabelledDefinition> rows;
    for (const auto &[label, definition] : records)
        rows.append({label, definition});
    return rows;
}

} // namespace

UsedGrid UsedGrid::fromModel(const GridModel &model, int rows, int columns)
{
    UsedGrid grid;
    grid.rows = rows;
    grid.columns = columns;
    for (int row = 1; row <= rows; ++row)
        for (int column = 1; column <= columns; ++column) {
            // What saving stores is what the author hands in: "1" is a black square.
            const QString record = cellrecord::fromCell(model.cell(cellindex::of(row, column)));
            const bool isBlack = record == QLatin1String("1");
            grid.black.push_back(isBlack);
            grid.letters << (isBlack ? QString() : record);
        }
    return grid;
}

GridDocument GridDocument::fromModel(const GridModel &model, GridSize size)
{
    GridDocument document;
    document.setSize(size);
    // What saving stores is what the document holds: a record "1" is a black square.
    document.setCellRecords(model.records());
    return document;
}

bool GridDocument::validSize(GridSize size)
{
    return size.rows >= schema::MinRows && size.rows <= schema::MaxRows && size.columns >= schema::MinColumns
        && size.columns <= schema::MaxColumns;
}

bool GridDocument::setSize(GridSize size)
{
    if (!validSize(size))
        return false;
    m_size = size;
    return true;
}

void GridDocument::setCell(int index, const Cell &cell)
{
    m_cells[std::size_t(index - 1)] = storedPart(cell);
}

QStringList GridDocument::cellRecords() const
{
    return cellrecord::fromCells(m_cells);
}

void GridDocument::setCellRecords(const QStringList &records)
{
    for (int index = 1; index <= cellindex::Count; ++index)
        setCell(index, cellrecord::toCell(index <= records.size() ? records[index - 1] : QString()));
}

UsedGrid GridDocument::usedPart() const
{
    UsedGrid grid;
    grid.rows = rows();
    grid.columns = columns();
    for (int row = 1; row <= rows(); ++row)
        for (int column = 1; column <= columns(); ++column) {
            grid.black.push_back(isBlack(row, column));
            grid.letters << letter(row, column);
        }
    return grid;
}

const QList<definitions::LabelledDefinition> &GridDocument::definitions(definitions::Direction direction) const
{
    return direction == definitions::Direction::Horizontal ? m_horizontal : m_vertical;
}

void GridDocument::setDefinitions(definitions::Direction direction, QList<definitions::LabelledDefinition> rows)
{
    (direction == definitions::Direction::Horizontal ? m_horizontal : m_vertical) = std::move(rows);
}

QList<definitions::PrintedLine> GridDocument::printedLines(definitions::Direction direction) const
{
    return definitions::printedLines(definitions(direction), definitions::headingOf(direction));
}

QString GridDocument::printedBlock(definitions::Direction direction, const QString &lineBreak) const
{
    return definitions::printedBlock(definitions(direction), definitions::headingOf(direction), lineBreak);
}

Status GridDocument::read(const QString &path)
{
    gridfile::StoredGrid grid;
    if (Status read = gridfile::readGrid(path, grid); !read)
        return read;
    m_size = grid.size;
    setCellRecords(grid.cells);
    m_horizontal = labelled(grid.horizontal);
    m_vertical = labelled(grid.vertical);
    return Status::success();
}

Status GridDocument::write(const QString &path, const std::function<Status(Connection &)> &alsoInTransaction) const
{
    return gridfile::writeGrid(path, {m_size, cellRecords(), stored(m_horizontal), stored(m_vertical)}, alsoInTransaction);
}

} // namespace vorane
