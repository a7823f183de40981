#pragma once

#include "sqlwindows/explain/PlanTree.h"

#include <QAbstractItemModel>

// The plan as a tree for the plan grid: one column per plan column, children below their parent.
class PlanTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    using QAbstractItemModel::QAbstractItemModel;

    void setPlan(PlanTree plan);
    void clear() { setPlan({}); }
    const PlanTree &plan() const { return m_plan; }
    // The plan row behind an index; -1 for none.
    int nodeOf(const QModelIndex &index) const { return index.isValid() ? int(index.internalId()) : -1; }
    QModelIndex indexOfNode(int node, int column = 0) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<int> childrenOf(const QModelIndex &parent) const;

    PlanTree m_plan;
    QList<int> m_roots;
};

// Whether a Description names a full scan, which the grid marks.
bool IsFullScanDescription(const QString &description);
