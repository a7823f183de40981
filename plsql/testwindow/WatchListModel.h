#pragma once

#include "plsql/testwindow/WatchList.h"

#include <QAbstractItemModel>
#include <QHash>

// The watch list as a tree for the grid: watched box, Variable, Value, Format. An edit of a cell
// is a post of its row (`rowPosted`, with the value before the edit).
class WatchListModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Column { CheckedVar, VarName, VarValue, Format, ColumnCount };

    explicit WatchListModel(WatchList &list, QObject *parent = nullptr);

    // After the rows changed in shape.
    void reload();
    // After a row's fields changed.
    void rowChanged(int listIndex);
    int listIndex(const QModelIndex &index) const;
    QModelIndex indexOfListRow(int listIndex, int column = VarName) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

Q_SIGNALS:
    void rowPosted(int listIndex, const QString &valueBefore);

private:
    WatchList &m_list;
    std::vector<int> m_top;
    QHash<QString, std::vector<int>> m_children;
    std::vector<int> m_position;  // of each list row among its siblings
    std::vector<int> m_parentRow; // the list row of its parent, -1 at the top
};
