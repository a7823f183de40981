#include "plsql/testwindow/WatchListModel.h"

WatchListModel::WatchListModel(WatchList &list, QObject *parent)
    : QAbstractItemModel(parent)
    , m_list(list)
{
    reload();
}

void WatchListModel::reload()
{
    beginResetModel();
    m_top.clear();
    m_children.clear();
    const std::vector<TestWatchRow> &rows = m_list.rows();
    QHash<QString, int> byId;
    for (int i = 0; i < int(rows.size()); ++i)
        byId.insert(rows[size_t(i)].ID, i);
    m_position.assign(rows.size(), 0);
    m_parentRow.assign(rows.size(), -1);
    for (int i = 0; i < int(rows.size()); ++i) {
        const QString &parentId = rows[size_t(i)].Parent_ID;
        const bool child = !parentId.isEmpty() && parentId != rows[size_t(i)].ID && byId.contains(parentId);
        if (child)
            m_parentRow[size_t(i)] = byId.value(parentId);
        std::vector<int> &siblings = child ? m_children[parentId] : m_top;
        m_position[size_t(i)] = int(siblings.size());
        siblings.push_back(i);
    }
    endResetModel();
}

void WatchListModel::rowChanged(int listIndex)
{
    const QModelIndex first = indexOfListRow(listIndex, CheckedVar);
    if (first.isValid())
        Q_EMIT dataChanged(first, first.siblingAtColumn(ColumnCount - 1));
}

int WatchListModel::listIndex(const QModelIndex &index) const
{
    return index.isValid() ? int(index.internalId()) : -1;
}

QModelIndex WatchListModel::indexOfListRow(int listIndex, int column) const
{
    if (listIndex < 0 || listIndex >= int(m_position.size()))
        return {};
    return createIndex(m_position[size_t(listIndex)], column, quintptr(listIndex));
}

QModelIndex WatchListModel::index(int row, int column, const QModelIndex &parent) const
{
    const std::vector<int> *siblings = &m_top;
    if (parent.isValid()) {
        const auto children = m_children.constFind(m_list.rows()[size_t(listIndex(parent))].ID);
        if (children == m_children.cend())
            return {};
        siblings = &*children;
    }
    if (row < 0 || row >= int(siblings->size()) || column < 0 || column >= ColumnCount)
        return {};
    return createIndex(row, column, quintptr((*siblings)[size_t(row)]));
}

QModelIndex WatchListModel::parent(const QModelIndex &child) const
{
    const int row = listIndex(child);
    return row < 0 ? QModelIndex() : indexOfListRow(m_parentRow[size_t(row)], 0);
}

int WatchListModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_top.size());
    if (parent.column() != 0)
        return 0;
    const auto children = m_children.constFind(m_list.rows()[size_t(listIndex(parent))].ID);
    return children == m_children.cend() ? 0 : int(children->size());
}

int WatchListModel::columnCount(const QModelIndex &) const
{
    return ColumnCount;
}

QVariant WatchListModel::data(const QModelIndex &index, int role) const
{
    const int row = listIndex(index);
    if (row < 0)
        return {};
    const TestWatchRow &watch = m_list.rows()[size_t(row)];
    if (index.column() == CheckedVar)
        return role == Qt::CheckStateRole ? QVariant(watch.CheckedVar ? Qt::Checked : Qt::Unchecked) : QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case VarName: return watch.VarName;
    case VarValue: return role == Qt::DisplayRole ? QString(watch.VarValue).replace(u'\n', u' ') : watch.VarValue;
    default: return watch.Format;
    }
}

bool WatchListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int row = listIndex(index);
    if (row < 0)
        return false;
    TestWatchRow &watch = m_list.rows()[size_t(row)];
    const QString before = watch.VarValue;
    if (index.column() == CheckedVar && role == Qt::CheckStateRole)
        watch.CheckedVar = value.toInt() == Qt::Checked;
    else if (role != Qt::EditRole || index.column() == CheckedVar)
        return false;
    else if (index.column() == VarName)
        watch.VarName = value.toString();
    else if (index.column() == VarValue)
        watch.VarValue = value.toString();
    else
        watch.Format = value.toString();
    rowChanged(row);
    Q_EMIT rowPosted(row, before);
    return true;
}

Qt::ItemFlags WatchListModel::flags(const QModelIndex &index) const
{
    const int row = listIndex(index);
    if (row < 0)
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == CheckedVar)
        return flags | Qt::ItemIsUserCheckable;
    if (!WatchList::isCountRow(m_list.rows()[size_t(row)]))
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant WatchListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case CheckedVar: return QStringLiteral(" ");
    case VarName: return QStringLiteral("Variable");
    case VarValue: return QStringLiteral("Value");
    default: return QStringLiteral("Format");
    }
}
