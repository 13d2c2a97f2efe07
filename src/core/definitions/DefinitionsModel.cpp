// The definitions table model: rows read through the cursor, edits written back on moves.
#include "core/definitions/DefinitionsModel.h"

#include "core/definitions/Definitions.h"
#include "core/storage/Schema.h"

#include <algorithm>

namespace vorane {

DefinitionsModel::DefinitionsModel(std::unique_ptr<DataControl> table, QString definitionField, QObject *parent)
    : QAbstractTableModel(parent)
    , m_table(std::move(table))
    , m_definitionField(std::move(definitionField))
{
    m_table->guardChangesElsewhere();
}

DefinitionsModel::~DefinitionsModel() = default;

int DefinitionsModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return usable() ? recordCount() + 1 : recordCount();
}

int DefinitionsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant DefinitionsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::TextAlignmentRole)
        return index.column() == 0 ? QVariant(Qt::AlignCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    if (index.row() >= recordCount())
        return QString();
    const Row &row = m_rows[index.row()];
    return index.column() == 0 ? row.label : row.definition;
}

Qt::ItemFlags DefinitionsModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 1 && usable())
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant DefinitionsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section == 0 ? schema::LabelField : m_definitionField;
    // Record selectors: the current record, and the new-row line.
    if (usable() && section == newRowLine())
        return QStringLiteral("*");
    if (usable() && section == m_table->position())
        return QStringLiteral("►");
    return QString();
}

bool DefinitionsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.column() != 1 || !usable())
        return false;
    const QString text = value.toString();
    if (index.row() >= recordCount()) {
        if (text.isEmpty())
            return false;
        if (Status added = addFromNewRowLine(text); !added) {
            emit writeFailed(added);
            return index.row() < recordCount();
        }
        return true;
    }
    const int row = index.row();
    if (Status moved = setCurrentRow(row); !moved)
        emit writeFailed(moved);
    if (m_table->position() != row)
        return false;
    if (text == m_rows[row].definition)
        return true;
    m_table->setValue(m_definitionField, text);
    m_rows[row].definition = text;
    emit dataChanged(this->index(row, 1), this->index(row, 1));
    emit currentRecordChanged();
    return true;
}

Status DefinitionsModel::addFromNewRowLine(const QString &text)
{
    const int from = m_table->position();
    const Status left = m_table->moveToEnd();
    const Status added = m_table->addRecord({{m_definitionField, text}});
    if (!added) {
        announceMove(from);
        return added;
    }
    const int row = recordCount();
    beginInsertRows(QModelIndex(), row + 1, row + 1);
    m_rows.append(Row{QString(), text});
    endInsertRows();
    emit dataChanged(index(row, 0), index(row, 1));
    announceMove(from);
    return left;
}

Status DefinitionsModel::open(const QString &path)
{
    m_table->setDatabaseName(path);
    Status opened = m_table->open();
    if (opened)
        opened = gridfile::checkTables(*m_table->connection(), {m_table->recordSource()});
    if (!opened)
        m_table->unload();
    else
        m_table->connection()->setBusyTimeout(LockWaitMs);
    const Status read = reload();
    return opened ? read : opened;
}

Status DefinitionsModel::reload()
{
    QList<Row> rows;
    const Status read = readRows(rows);
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    emit currentRecordChanged();
    return read;
}

Status DefinitionsModel::readRows(QList<Row> &rows)
{
    DataControl &table = *m_table;
    if (!table.isOpen())
        return Status::success();
    const int at = table.position();
    // A value the file refused is read back from the cursor too: it stays shown.
    Status result = table.moveFirst();
    while (!table.eof()) {
        rows.append(Row{table.value(schema::LabelField), table.value(m_definitionField)});
        const int before = table.position();
        if (Status step = table.moveNext(); result && !step)
            result = step;
        if (table.position() == before)
            break;
    }
    if (Status back = moveTo(at); result && !back)
        result = back;
    return result;
}

Status DefinitionsModel::moveTo(int row)
{
    DataControl &table = *m_table;
    if (!table.isOpen())
        return Status::failure(ErrorCode::SqlFailure, QStringLiteral("Table %1 non ouverte.").arg(table.recordSource()));
    if (row == table.position())
        return Status::success();
    Status moved = Status::success();
    if (row >= table.recordCount()) {
        moved = table.moveToEnd();
    } else {
        if (row < table.position())
            moved = table.moveFirst();
        while (table.position() < row) {
            const int before = table.position();
            const Status step = table.moveNext();
            if (moved && !step)
                moved = step;
            if (table.position() == before)
                break;
        }
    }
    return moved;
}

Status DefinitionsModel::setCurrentRow(int row)
{
    if (!usable())
        return Status::success();
    const int from = m_table->position();
    const int to = std::clamp(row, 0, newRowLine());
    if (to == from)
        return Status::success();
    Status moved = moveTo(to);
    // A change of row is also when definitions the file refused before are tried again.
    if (Status retried = m_table->writeBack(); moved && !retried)
        moved = retried;
    // With nothing left to write, a record that could not be read (a file locked by
    // another program) costs nothing: the rows are shown from what was read before.
    if (!moved && !m_table->hasPendingValue() && moved.problem == FileProblem::InUse)
        moved = Status::success();
    else if (moved)
        showArrivedRecord();
    announceMove(from);
    return moved;
}

void DefinitionsModel::showArrivedRecord()
{
    // The record was just read: the row shows what the file holds now (or what is still
    // pending on it), which is what an edit of the row will be written over.
    const int row = m_table->position();
    if (row >= recordCount())
        return;
    const Row arrived{m_table->value(schema::LabelField), m_table->value(m_definitionField)};
    if (arrived.label == m_rows[row].label && arrived.definition == m_rows[row].definition)
        return;
    m_rows[row] = arrived;
    emit dataChanged(index(row, 0), index(row, 1));
}

Status DefinitionsModel::moveFirst()
{
    return setCurrentRow(0);
}

Status DefinitionsModel::writeBack()
{
    if (!usable())
        return Status::success();
    return m_table->writeBack();
}

Status DefinitionsModel::trim(int keep)
{
    // A table opened for reading only (a grid another Vorane has open) is left as it is:
    // the trim is the program's own doing, and refusing it loses nothing typed.
    if (!usable() || m_table->connection()->readOnly())
        return Status::success();
    // What is pending is written first, outside the trim: a trim rolled back must not take
    // written definitions back with it.
    const Status written = m_table->writeBack();
    const Status trimmed = m_table->recordCount() > keep ? trimInOneTransaction(keep) : definitions::TrimDefinitions(*m_table, keep);
    // A trim that failed changed nothing: the rows stay as shown (a file held by another
    // program could not even be read again).
    if (!trimmed)
        return written ? trimmed : written;
    const Status read = reload();
    return written ? read : written;
}

Status DefinitionsModel::trimInOneTransaction(int keep)
{
    // One pass deletes all its records or none, and costs the file a single commit; the
    // cursor reads the row ids again after a pass rolled back.
    return inWriteTransaction(*m_table->connection(), [&] { return definitions::TrimDefinitions(*m_table, keep); },
                              [&] { m_table->requery(); });
}

Status DefinitionsModel::unload()
{
    const Status unloaded = m_table->unload();
    beginResetModel();
    m_rows.clear();
    endResetModel();
    emit currentRecordChanged();
    return unloaded;
}

QList<definitions::LabelledDefinition> DefinitionsModel::shownRows() const
{
    QList<definitions::LabelledDefinition> rows;
    for (const Row &row : m_rows)
        rows.append({row.label, row.definition});
    return rows;
}

QStringList DefinitionsModel::filledBeyond(int keep) const
{
    QStringList labels;
    for (int position = std::max(keep, 0); position < recordCount(); ++position)
        if (!m_rows[position].definition.trimmed().isEmpty())
            labels << labelOf(position);
    return labels;
}

QString DefinitionsModel::labelOf(int position) const
{
    const QString label = position < recordCount() ? m_rows[position].label.trimmed() : QString();
    return label.isEmpty() ? QString::number(position + 1) : label;
}

Status DefinitionsModel::reopenAt(const QString &path)
{
    // The texts still to write, by position: they go to the same rows of the file now there.
    QList<std::pair<int, QString>> unwritten;
    for (int position : m_table->pendingPositions())
        if (position < recordCount())
            unwritten.append({position, m_rows[position].definition});
    {
        // A file there that is no grid file, or that cannot be written, is left alone and
        // the texts stay shown.
        DataControl there(m_table->recordSource());
        there.setDatabaseName(path);
        Status usableThere = there.open();
        if (usableThere)
            usableThere = gridfile::checkTables(*there.connection(), {there.recordSource()});
        if (usableThere)
            usableThere = there.connection()->writeObstacle();
        if (!usableThere)
            return usableThere;
    }
    if (const Status opened = open(path); !opened)
        return opened;
    Status written = Status::success();
    for (const auto &[position, text] : unwritten) {
        if (position >= m_table->recordCount()) {
            // The file there holds fewer records: the text goes to a record added at the end.
            if (Status added = m_table->addRecord({{m_definitionField, text}}); written && !added)
                written = added;
            continue;
        }
        if (Status moved = moveTo(position); written && !moved)
            written = moved;
        if (m_table->position() == position)
            m_table->setValue(m_definitionField, text);
    }
    if (Status flushed = m_table->writeBack(); written && !flushed)
        written = flushed;
    if (Status first = moveTo(0); written && !first)
        written = first;
    const Status read = reload();
    return written ? read : written;
}

QList<definitions::LabelledDefinition> DefinitionsModel::unwrittenRows() const
{
    QList<definitions::LabelledDefinition> rows;
    for (int position : m_table->pendingPositions())
        rows.append({labelOf(position), position < recordCount() ? m_rows[position].definition : QString()});
    return rows;
}

QStringList DefinitionsModel::unwrittenLabels() const
{
    return labelsAt(m_table->pendingPositions());
}

QStringList DefinitionsModel::changedElsewhereLabels() const
{
    return labelsAt(m_table->changedElsewherePositions());
}

QStringList DefinitionsModel::labelsAt(const QList<int> &positions) const
{
    QStringList labels;
    for (int position : positions)
        labels << labelOf(position);
    return labels;
}

Status DefinitionsModel::overwriteChangedElsewhere()
{
    m_table->overwriteChangedElsewhere();
    return writeBack();
}

Status DefinitionsModel::keepFileVersions()
{
    const Status kept = m_table->keepChangedElsewhere();
    const Status read = reload();
    return kept ? read : kept;
}

void DefinitionsModel::cursorMovedElsewhere()
{
    if (rowCount() > 0)
        emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    emit currentRecordChanged();
}

void DefinitionsModel::announceMove(int from)
{
    const int to = m_table->position();
    if (from != to && rowCount() > 0) {
        const int last = rowCount() - 1;
        emit headerDataChanged(Qt::Vertical, std::clamp(std::min(from, to), 0, last), std::clamp(std::max(from, to), 0, last));
    }
    emit currentRecordChanged();
}

namespace definitions {

std::optional<GridSize> storedGridSize(const QString &path)
{
    DataControl parametres(schema::Parametres);
    parametres.setDatabaseName(path);
    if (!parametres.open(Connection::Mode::ReadOnly))
        return std::nullopt;
    return gridfile::parseSize(parametres.value(schema::RowsField).trimmed(), parametres.value(schema::ColumnsField).trimmed());
}

} // namespace definitions
} // namespace vorane
