/*
 * Shows a data set as a Qt table, one column per field, with an extra row while a record is being
 * inserted. The data set's signals are turned into the begin and end calls Qt expects, and the row
 * count is cached so that it changes only between them. Reads and edits translate a model row to a
 * record first, since the extra row shifts those below it. Edits go through the data set's own
 * edit state.
 */
#include "platform/data/DataSetModel.h"

#include "platform/data/DataSet.h"
#include "platform/data/FieldValue.h"

#include <QScopedValueRollback>

DataSetModel::DataSetModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void DataSetModel::setDataSet(DataSet *dataSet)
{
    // Without this, the old data set would keep driving the model, and setting the same one again
    // would handle each signal twice.
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    if (dataSet) {
        connect(dataSet, &DataSet::rowsReset, this, &DataSetModel::reset);
        connect(dataSet, &DataSet::stateChanged, this, &DataSetModel::followState);
        connect(dataSet, &DataSet::rowChanged, this, [this](int record) {
            const int row = rowOfRecord(record);
            if (row >= 0 && row < m_rows)
                Q_EMIT dataChanged(index(row, 0), index(row, m_columns - 1));
        });
        connect(dataSet, &DataSet::rowsAboutToBeInserted, this, [this](int first, int count) {
            // Stays set until the matching `rowsInserted`, so a view that asks for more rows in
            // between is refused and cannot start a second insertion inside this one.
            m_changing = true;
            // Qt takes the last row inclusively: 5 records from row 10 on are rows 10 to 14.
            beginInsertRows({}, rowOfRecord(first), rowOfRecord(first) + count - 1);
        });
        connect(dataSet, &DataSet::rowsInserted, this, [this](int, int count) {
            m_rows += count;
            endInsertRows();
            m_changing = false;
        });
        connect(dataSet, &DataSet::rowAboutToBeRemoved, this, [this](int record) {
            m_changing = true;
            beginRemoveRows({}, rowOfRecord(record), rowOfRecord(record));
        });
        connect(dataSet, &DataSet::rowRemoved, this, [this](int) {
            --m_rows;
            endRemoveRows();
            m_changing = false;
        });
        connect(dataSet, &QObject::destroyed, this, [this] { setDataSet(nullptr); });
    }
    reset();
}

void DataSetModel::reset()
{
    const QScopedValueRollback changing(m_changing, true);
    beginResetModel();
    // The record being inserted is not part of `recordCount` yet, so 5 records and a pending
    // insert make 6 rows.
    const bool inserting = m_dataSet && m_dataSet->state() == DataSetState::Insert;
    m_newRow = inserting ? m_dataSet->insertPosition() : -1;
    m_rows = m_dataSet ? m_dataSet->recordCount() + (inserting ? 1 : 0) : 0;
    m_columns = m_dataSet ? m_dataSet->fieldCount() : 0;
    endResetModel();
}

void DataSetModel::followState(DataSetState state)
{
    // Like its row changes, a data set with its controls disabled keeps its insert row to itself:
    // the reset when they are enabled again shows it.
    if (m_dataSet->controlsDisabled())
        return;
    // A post or cancel takes the new record's row away first; a posted record then comes back as
    // an inserted row of the data set.
    if (m_newRow >= 0 && state != DataSetState::Insert) {
        const QScopedValueRollback changing(m_changing, true);
        beginRemoveRows({}, m_newRow, m_newRow);
        // The marker and the count change together between begin and end, so the row mapping fits
        // the row count again once views are told.
        m_newRow = -1;
        --m_rows;
        endRemoveRows();
    } else if (m_newRow < 0 && state == DataSetState::Insert) {
        const QScopedValueRollback changing(m_changing, true);
        // Capped by the cached count, because Qt accepts an insertion only at 0 to `m_rows`.
        const int row = std::min(m_dataSet->insertPosition(), m_rows);
        beginInsertRows({}, row, row);
        m_newRow = row;
        ++m_rows;
        endInsertRows();
        Q_EMIT newRecordShown(row);
    }
}

int DataSetModel::recordOfRow(int row) const
{
    // With the new record at row 2, rows 0 and 1 are records 0 and 1, row 2 gives -1 and row 3 is
    // record 2.
    if (m_newRow < 0 || row < m_newRow)
        return row;
    return row == m_newRow ? -1 : row - 1;
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    // A painted cell asks for several roles: only two of them read the value.
    if (!m_dataSet || (role != Qt::DisplayRole && role != Qt::EditRole)
        || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const int record = recordOfRow(index.row());
    // The new record has no position to read by; its values come from the edit buffer. Other rows
    // are read without moving the current record.
    const QVariant value = record < 0 ? m_dataSet->value(index.column()) : m_dataSet->valueAt(record, index.column());
    switch (role) {
    case Qt::DisplayRole:
        return displayText(m_dataSet->field(index.column()).kind(), value);
    case Qt::EditRole:
        return value;
    default:
        return {};
    }
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_dataSet || !index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int record = recordOfRow(index.row());
    if (record >= 0) {
        // Posting another record's pending edit first may move this one (a filter hides the posted
        // row, a sort moves it): it is found again by its stored row.
        const int stored = m_dataSet->storedRowOfRow(record);
        if (m_dataSet->isEditing() && record + 1 != m_dataSet->recNo())
            m_dataSet->checkBrowseMode();
        const int moved = m_dataSet->rowOfStoredRow(stored);
        // The post made the filter hide this row, so there is no visible record left to edit and
        // the value is refused.
        if (moved < 0)
            return false;
        m_dataSet->setRecNo(moved + 1);
        m_dataSet->edit();
    }
    // For the new record's row the insert is already running, so the value goes straight into its
    // buffer.
    m_dataSet->setValue(index.column(), value);
    if (record < 0)
        Q_EMIT dataChanged(index, index);
    return true;
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    // Editing is decided by column: a read-only field blocks it in each row, and `setData` relies
    // on this flag.
    if (m_dataSet && index.isValid() && !m_dataSet->field(index.column()).isReadOnly())
        result |= Qt::ItemIsEditable;
    if (m_rowsDraggable && index.isValid())
        result |= Qt::ItemIsDragEnabled;
    return result;
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (m_dataSet && orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < m_columns)
        return m_dataSet->field(section).displayLabel();
    // Row headers end up here, where Qt's default numbers them from 1.
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool DataSetModel::canFetchMore(const QModelIndex &parent) const
{
    // Fetching during a row change or reset would nest one model change in another, which Qt
    // models do not allow.
    return !parent.isValid() && !m_changing && m_dataSet && m_dataSet->isActive() && m_dataSet->canFetchMore();
}

void DataSetModel::fetchMore(const QModelIndex &parent)
{
    // No begin or end calls are needed here: fetched rows show up through the data set's row
    // signals.
    if (canFetchMore(parent))
        m_dataSet->fetchMore(m_fetchSize);
}
