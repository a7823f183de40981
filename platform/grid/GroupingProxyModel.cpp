/*
 * Groups the rows of a flat source table into a two-level tree without copying cell data.
 * buildGroups() collects the source row numbers of each group, and rebuild() stores them with the
 * reverse table m_place inside a model reset. Mapping towards the source reads m_groups, mapping
 * from it reads m_place, so the two must be refreshed together. An index's internal id tells the
 * levels apart: GroupRowId for a group row, otherwise the group's number plus one.
 */
#include "platform/grid/GroupingProxyModel.h"

#include <QFont>
#include <QMap>

namespace {
// Internal id of a group row; a row inside a group carries its group's number + 1.
constexpr quintptr GroupRowId = 0;
} // namespace

GroupingProxyModel::GroupingProxyModel(QObject *parent)
    : QAbstractProxyModel(parent)
{
}

void GroupingProxyModel::setSourceModel(QAbstractItemModel *sourceModel)
{
    beginResetModel();
    // Without this, changes in the previous source would go on rebuilding the tree of the new one.
    for (const QMetaObject::Connection &connection : std::as_const(m_sourceConnections))
        disconnect(connection);
    m_sourceConnections.clear();
    QAbstractProxyModel::setSourceModel(sourceModel);
    if (sourceModel) {
        // Rows, order and groups can all move at once; the tables shown grouped are small, so any
        // structural change rebuilds the tree.
        const auto rebuildOn = [&](auto signal) {
            m_sourceConnections.append(connect(sourceModel, signal, this, &GroupingProxyModel::rebuild));
        };
        rebuildOn(&QAbstractItemModel::modelReset);
        rebuildOn(&QAbstractItemModel::layoutChanged);
        rebuildOn(&QAbstractItemModel::rowsInserted);
        rebuildOn(&QAbstractItemModel::rowsRemoved);
        rebuildOn(&QAbstractItemModel::rowsMoved);
        rebuildOn(&QAbstractItemModel::columnsInserted);
        rebuildOn(&QAbstractItemModel::columnsRemoved);
        m_sourceConnections.append(connect(sourceModel, &QAbstractItemModel::dataChanged, this, &GroupingProxyModel::sourceDataChanged));
        m_sourceConnections.append(connect(sourceModel, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged));
    }
    m_groups = buildGroups();
    endResetModel();
    rebuild();
}

void GroupingProxyModel::setGroupColumn(int sourceColumn)
{
    setGroupColumns(sourceColumn < 0 ? QList<int>{} : QList<int>{sourceColumn});
}

void GroupingProxyModel::setGroupColumns(const QList<int> &sourceColumns)
{
    m_groupColumns = sourceColumns;
    rebuild();
}

QList<GroupingProxyModel::Group> GroupingProxyModel::buildGroups() const
{
    const QAbstractItemModel *source = sourceModel();
    // With no grouping column, or one outside the source, there are no groups and the tree is
    // empty; it does not fall back to the flat rows. The columns stay set, so a later rebuild can
    // use them again.
    if (!source || m_groupColumns.isEmpty()
        || std::any_of(m_groupColumns.begin(), m_groupColumns.end(),
                       [source](int column) { return column < 0 || column >= source->columnCount(); }))
        return {};
    QMap<QString, Group> byOrder; // ordered without regard to case; rows without a value first
    for (int row = 0; row < source->rowCount(); ++row) {
        QStringList values;
        QString order;
        for (const int column : m_groupColumns) {
            values.append(source->index(row, column).data(Qt::DisplayRole).toString());
            // The folded text sorts without regard to case, and the original text after it keeps
            // "Ab" and "ab" as two neighbouring groups. QChar(1) sorts before ordinary characters,
            // which puts an empty value first and "a" before "ab"; QChar(0) closes the level, so
            // ("a", "bc") and ("ab", "c") do not mix.
            order += values.last().toCaseFolded() + QChar(1) + values.last() + QChar(0);
        }
        Group &group = byOrder[order];
        group.values = values;
        group.sourceRows.append(row);
    }
    return byOrder.values();
}

void GroupingProxyModel::rebuild()
{
    beginResetModel();
    m_groups = buildGroups();
    m_place.clear();
    // -1 marks a source row that is in no group; mapFromSource() answers it with an invalid index.
    if (sourceModel())
        m_place.resize(sourceModel()->rowCount(), {-1, -1});
    for (int group = 0; group < m_groups.size(); ++group) {
        // Rows with the values B, A, B give the groups A = [1] and B = [0, 2], and m_place becomes
        // (1, 0), (0, 0), (1, 1).
        const QList<int> &rows = m_groups[group].sourceRows;
        for (int row = 0; row < rows.size(); ++row)
            m_place[rows[row]] = {group, row};
    }
    endResetModel();
}

void GroupingProxyModel::sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    // A changed value can move a row to another group or create or empty one, so the grouping is
    // worked out afresh and compared. Only a difference causes a reset, which would cost views
    // their expanded groups and selection on every edit.
    if (buildGroups() != m_groups) {
        rebuild();
        return;
    }
    // Neighbouring source rows can lie in different groups, and one dataChanged range must stay
    // under one parent, so each row is reported by itself.
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        const QModelIndex first = mapFromSource(topLeft.siblingAtRow(row));
        const QModelIndex last = mapFromSource(bottomRight.siblingAtRow(row));
        if (first.isValid() && last.isValid())
            Q_EMIT dataChanged(first, last, roles);
    }
    // The row counts in the group titles stay; nothing else of a group row shows the rows.
}

bool GroupingProxyModel::isGroupRow(const QModelIndex &index) const
{
    // The model check matters: an index of the source may carry the same internal id.
    return index.isValid() && index.model() == this && index.internalId() == GroupRowId;
}

QModelIndex GroupingProxyModel::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid() || isGroupRow(proxyIndex) || !sourceModel())
        return {};
    // Undoes the plus one of createIndex(); the column is the same on both sides.
    const Group &group = m_groups.at(int(proxyIndex.internalId() - 1));
    return sourceModel()->index(group.sourceRows.at(proxyIndex.row()), proxyIndex.column());
}

QModelIndex GroupingProxyModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.row() >= m_place.size())
        return {};
    const auto [group, row] = m_place.at(sourceIndex.row());
    if (group < 0)
        return {};
    // Plus one keeps group 0 apart from GroupRowId: row 2 of group 0 gets the id 1.
    return createIndex(row, sourceIndex.column(), quintptr(group + 1));
}

QModelIndex GroupingProxyModel::index(int row, int column, const QModelIndex &parent) const
{
    // hasIndex() goes by rowCount(), so past this point a valid parent is a group row in column 0
    // and its row is the group's number.
    if (!hasIndex(row, column, parent))
        return {};
    if (!parent.isValid())
        return createIndex(row, column, GroupRowId);
    return createIndex(row, column, quintptr(parent.row() + 1));
}

QModelIndex GroupingProxyModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || isGroupRow(child))
        return {};
    // Children hang under column 0 only, which rowCount() relies on too.
    return createIndex(int(child.internalId() - 1), 0, GroupRowId);
}

int GroupingProxyModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_groups.size());
    if (isGroupRow(parent) && parent.column() == 0)
        return int(m_groups.at(parent.row()).sourceRows.size());
    return 0;
}

int GroupingProxyModel::columnCount(const QModelIndex &) const
{
    return sourceModel() ? sourceModel()->columnCount() : 0;
}

bool GroupingProxyModel::hasChildren(const QModelIndex &parent) const
{
    // The base class would ask the source, which knows nothing of the groups.
    return rowCount(parent) > 0;
}

QVariant GroupingProxyModel::data(const QModelIndex &index, int role) const
{
    if (!isGroupRow(index))
        return QAbstractProxyModel::data(index, role);
    const Group &group = m_groups.at(index.row());
    switch (role) {
    case GroupKeyRole:
        // The plain values, without the column titles, row count or "(none)" of the caption.
        return group.values.join(QStringLiteral(", "));
    case Qt::DisplayRole: {
        if (index.column() != 0)
            return {};
        // Two levels read, for example, "Status: Open, Owner: (none) (3)", the last number being
        // the group's rows.
        QStringList levels;
        for (int level = 0; level < m_groupColumns.size(); ++level) {
            const QString &value = group.values.at(level);
            levels.append(QStringLiteral("%1: %2").arg(sourceModel()->headerData(m_groupColumns.at(level), Qt::Horizontal).toString(),
                                                       value.isEmpty() ? QStringLiteral("(none)") : value));
        }
        return QStringLiteral("%1 (%2)").arg(levels.join(QStringLiteral(", "))).arg(group.sourceRows.size());
    }
    case Qt::FontRole: {
        QFont font;
        font.setBold(true);
        return font;
    }
    default:
        return {};
    }
}

Qt::ItemFlags GroupingProxyModel::flags(const QModelIndex &index) const
{
    if (isGroupRow(index))
        return Qt::ItemIsEnabled;
    return QAbstractProxyModel::flags(index);
}

QVariant GroupingProxyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Columns are the table's own; rows have no headers of their own.
    if (!sourceModel() || orientation != Qt::Horizontal)
        return {};
    return sourceModel()->headerData(section, orientation, role);
}
