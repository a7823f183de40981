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
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    if (dataSet) {
        connect(dataSet, &DataSet::rowsReset, this, &DataSetModel::reset);
        connect(dataSet, &DataSet::rowChanged, this, [this](int row) {
            if (row >= 0 && row < m_rows)
                Q_EMIT dataChanged(index(row, 0), index(row, m_columns - 1));
        });
        connect(dataSet, &DataSet::rowsAboutToBeInserted, this, [this](int first, int count) {
            m_changing = true;
            beginInsertRows({}, first, first + count - 1);
        });
        connect(dataSet, &DataSet::rowsInserted, this, [this](int, int count) {
            m_rows += count;
            endInsertRows();
            m_changing = false;
        });
        connect(dataSet, &DataSet::rowAboutToBeRemoved, this, [this](int row) {
            m_changing = true;
            beginRemoveRows({}, row, row);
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
    m_rows = m_dataSet ? m_dataSet->recordCount() : 0;
    m_columns = m_dataSet ? m_dataSet->fieldCount() : 0;
    endResetModel();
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
    if (!m_dataSet || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const QVariant value = m_dataSet->valueAt(index.row(), index.column());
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
    m_dataSet->setRecNo(index.row() + 1);
    m_dataSet->edit();
    m_dataSet->setValue(index.column(), value);
    return true;
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    if (m_dataSet && index.isValid() && !m_dataSet->field(index.column()).isReadOnly())
        result |= Qt::ItemIsEditable;
    return result;
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (m_dataSet && orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < m_columns)
        return m_dataSet->field(section).displayLabel();
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool DataSetModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_changing && m_dataSet && m_dataSet->isActive() && m_dataSet->canFetchMore();
}

void DataSetModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent))
        m_dataSet->fetchMore(m_fetchSize);
}
