#include "platform/grid/RecordViewModel.h"

#include "platform/data/DataSet.h"
#include "platform/data/FieldValue.h"

#include <QFont>
#include <QPixmap>
#include <algorithm>

namespace {

bool isMemo(FieldKind kind)
{
    return kind == FieldKind::Memo || kind == FieldKind::WideMemo || kind == FieldKind::FmtMemo
        || kind == FieldKind::OraClob;
}

bool mayHoldPicture(FieldKind kind)
{
    return kind == FieldKind::Graphic || kind == FieldKind::Blob || kind == FieldKind::OraBlob;
}

} // namespace

RecordViewModel::RecordViewModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void RecordViewModel::setDataSet(DataSet *dataSet)
{
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    if (dataSet) {
        connect(dataSet, &DataSet::rowsReset, this, &RecordViewModel::reset);
        connect(dataSet, &DataSet::currentRowChanged, this, &RecordViewModel::recordChanged);
        connect(dataSet, &DataSet::rowChanged, this, &RecordViewModel::recordChanged);
        connect(dataSet, &DataSet::stateChanged, this, &RecordViewModel::recordChanged);
    }
    reset();
}

void RecordViewModel::reset()
{
    beginResetModel();
    m_fields.clear();
    if (m_dataSet && !m_categories.isEmpty()) {
        for (int category = 0; category < m_categories.size(); ++category) {
            m_fields.append(-1 - category);
            for (const QString &name : std::as_const(m_categories.at(category).fields))
                if (const Field *field = m_dataSet->findField(name); field && field->isVisible())
                    m_fields.append(field->index());
        }
        endResetModel();
        return;
    }
    if (m_dataSet)
        for (int i = 0; i < m_dataSet->fieldCount(); ++i)
            if (m_dataSet->field(i).isVisible())
                m_fields.append(i);
    if (m_sortByCaption)
        std::stable_sort(m_fields.begin(), m_fields.end(), [this](int a, int b) {
            return m_dataSet->field(a).displayLabel().compare(m_dataSet->field(b).displayLabel(), Qt::CaseInsensitive) < 0;
        });
    endResetModel();
}

void RecordViewModel::setCategories(const QList<RecordViewCategory> &categories)
{
    m_categories = categories;
    reset();
}

int RecordViewModel::categoryOfRow(int row) const
{
    return isCategoryRow(row) ? -1 - m_fields.at(row) : -1;
}

void RecordViewModel::setSortByCaption(bool on)
{
    if (on == m_sortByCaption)
        return;
    m_sortByCaption = on;
    reset();
}

void RecordViewModel::recordChanged()
{
    if (!m_fields.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(int(m_fields.size()) - 1, 0));
}

int RecordViewModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

int RecordViewModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant RecordViewModel::data(const QModelIndex &index, int role) const
{
    if (!m_dataSet || !m_dataSet->isActive() || m_dataSet->recNo() == 0 || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const int fieldIndex = m_fields.at(index.row());
    if (fieldIndex < 0)
        return {};
    const FieldKind kind = m_dataSet->field(fieldIndex).kind();
    const QVariant value = m_dataSet->value(fieldIndex);
    switch (role) {
    case Qt::DisplayRole:
        if (mayHoldPicture(kind)) {
            QPixmap picture;
            if (picture.loadFromData(value.toByteArray()))
                return {};
        }
        return isMemo(kind) ? value.toString() : displayText(kind, value);
    case Qt::DecorationRole:
        if (mayHoldPicture(kind)) {
            QPixmap picture;
            if (picture.loadFromData(value.toByteArray()))
                return picture.scaledToHeight(std::min(picture.height(), 64), Qt::SmoothTransformation);
        }
        return {};
    case Qt::EditRole: return value;
    default: return {};
    }
}

QVariant RecordViewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::FontRole && orientation == Qt::Vertical && isCategoryRow(section)) {
        QFont title;
        title.setBold(true);
        return title;
    }
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return QString();
    if (!m_dataSet || section < 0 || section >= m_fields.size())
        return {};
    if (const int category = categoryOfRow(section); category >= 0)
        return m_categories.at(category).caption;
    return m_dataSet->field(m_fields.at(section)).displayLabel();
}

Qt::ItemFlags RecordViewModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    if (m_editable && m_dataSet && m_dataSet->isActive() && m_dataSet->recNo() > 0 && index.isValid()
        && !isCategoryRow(index.row()) && !m_dataSet->field(m_fields.at(index.row())).isReadOnly())
        result |= Qt::ItemIsEditable;
    return result;
}

bool RecordViewModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int fieldIndex = m_fields.at(index.row());
    if (m_dataSet->value(fieldIndex) == value && !m_dataSet->isEditing())
        return true;
    m_dataSet->edit();
    m_dataSet->setValue(fieldIndex, value);
    m_dataSet->post();
    return true;
}
