#pragma once

#include <QAbstractProxyModel>
#include <QList>
#include <QStringList>

// A flat table shown as a tree: one group row per distinct text of the grouping column (or
// combination of texts of the grouping columns), in alphabetical order (rows without a value
// first), with the table's rows under it in the table's order. Sorting is left to the table below, so a sorted table sorts the rows within every group.
// Group rows are not selectable; `GroupKeyRole` gives a group row's value (values joined by ", ").
class GroupingProxyModel : public QAbstractProxyModel
{
    Q_OBJECT

public:
    static constexpr int GroupKeyRole = Qt::UserRole + 100;

    explicit GroupingProxyModel(QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *sourceModel) override;
    // -1: no grouping.
    void setGroupColumn(int sourceColumn);
    void setGroupColumns(const QList<int> &sourceColumns);
    const QList<int> &groupColumns() const { return m_groupColumns; }
    bool isGroupRow(const QModelIndex &index) const;

    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Group
    {
        QStringList values; // one per grouping column
        QList<int> sourceRows;
        bool operator==(const Group &) const = default;
    };

    QList<Group> buildGroups() const;
    void rebuild();
    void sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);

    QList<int> m_groupColumns;
    QList<Group> m_groups;
    // Source row -> (group, row within the group).
    QList<std::pair<int, int>> m_place;
    QList<QMetaObject::Connection> m_sourceConnections;
};
