#include "plsql/testwindow/TestParamsModel.h"

#include <QBrush>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionButton>

TestParamsModel::TestParamsModel(TestParams &params, QObject *parent) : QAbstractTableModel(parent), m_params(params)
{
}

int TestParamsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_params.rows.size());
}

int TestParamsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TestParamsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const TestParamRow &row = m_params.rows.at(size_t(index.row()));
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (index.column()) {
        case VariableColumn: return row.Variable;
        case TypeColumn: return role == Qt::EditRole ? QVariant(row.Type) : QVariant(TestParamTypeName(row.Type));
        case InOutColumn: return row.InOut;
        case ValueColumn: {
            const QString placeholder = TestParamPlaceholder(row.Type);
            return placeholder.isEmpty() || role == Qt::EditRole ? row.Value : placeholder;
        }
        default: return {};
        }
    }
    if (role == Qt::BackgroundRole && index.column() == ValueColumn && m_resultHighlight && row.OLDValue != row.Value)
        return QBrush(Qt::yellow);
    return {};
}

bool TestParamsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    TestParamRow &row = m_params.rows.at(size_t(index.row()));
    switch (index.column()) {
    case VariableColumn: row.Variable = value.toString().trimmed(); break;
    case TypeColumn: row.Type = value.toInt(); break;
    case InOutColumn: row.InOut = value.toString().trimmed().toUpper(); break;
    case ValueColumn: row.Value = value.toString(); break;
    default: return false;
    }
    Q_EMIT dataChanged(index.siblingAtColumn(0), index.siblingAtColumn(ColumnCount - 1));
    return true;
}

QVariant TestParamsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char *const titles[] = {"Variable", "Type", "In/Out", "Value"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(titles[section]) : QVariant();
}

Qt::ItemFlags TestParamsModel::flags(const QModelIndex &index) const
{
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

void TestParamsModel::rowsReplaced()
{
    beginResetModel();
    endResetModel();
}

void TestParamsModel::setResultHighlight(bool on)
{
    if (m_resultHighlight == on)
        return;
    m_resultHighlight = on;
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, ValueColumn), index(rowCount() - 1, ValueColumn), {Qt::BackgroundRole});
}

void TestParamsModel::insertRow(int row)
{
    row = std::clamp(row, 0, rowCount());
    beginInsertRows({}, row, row);
    m_params.rows.insert(m_params.rows.begin() + row, TestParamRow{});
    endInsertRows();
}

void TestParamsModel::removeRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    beginRemoveRows({}, row, row);
    m_params.rows.erase(m_params.rows.begin() + row);
    endRemoveRows();
}

QWidget *TestParamTypeDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *box = new QComboBox(parent);
    box->setMaxVisibleItems(10);
    for (const int type : TestParamTypes())
        box->addItem(TestParamTypeName(type), type);
    return box;
}

void TestParamTypeDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *box = static_cast<QComboBox *>(editor);
    box->setCurrentIndex(box->findData(index.data(Qt::EditRole)));
}

void TestParamTypeDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const auto *box = static_cast<const QComboBox *>(editor);
    model->setData(index, box->currentData(), Qt::EditRole);
}
