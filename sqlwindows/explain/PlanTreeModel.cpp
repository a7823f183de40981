/*
 * Presents a PlanTree to Qt's views as an item model. Each index carries its node's position in
 * the plan's list as internal id, so going up or down the tree is a lookup there, with the root
 * list serving as the children of the invalid index. A new plan and its roots are swapped in
 * together within a model reset, after which indexes taken earlier must not be used.
 */
#include "sqlwindows/explain/PlanTreeModel.h"

#include <QBrush>
#include <QColor>

namespace {

QString displayOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::Double) {
        const double number = value.toDouble();
        // Whole numbers are printed as integers so that large costs show no exponent: 12000000
        // stays "12000000", while 0.5 gives "0.5".
        return number == double(qint64(number)) ? QString::number(qint64(number)) : QString::number(number, 'g', 15);
    }
    return value.toString();
}

} // namespace

void PlanTreeModel::setPlan(PlanTree plan)
{
    beginResetModel();
    m_plan = std::move(plan);
    m_roots = m_plan.roots();
    endResetModel();
}

QList<int> PlanTreeModel::childrenOf(const QModelIndex &parent) const
{
    return parent.isValid() ? m_plan.nodes().at(nodeOf(parent)).children : m_roots;
}

QModelIndex PlanTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    const QList<int> children = childrenOf(parent);
    if (row < 0 || row >= children.size() || column < 0 || column >= columnCount())
        return {};
    return createIndex(row, column, quintptr(children.at(row)));
}

QModelIndex PlanTreeModel::indexOfNode(int node, int column) const
{
    // Also takes the parent value -1 of a root, for which parent() must return an invalid index.
    if (node < 0 || node >= m_plan.nodes().size())
        return {};
    const int parent = m_plan.nodes().at(node).parent;
    const QList<int> &siblings = parent < 0 ? m_roots : m_plan.nodes().at(parent).children;
    // The row is the place among the siblings: node 5 among children 2 and 5 gets row 1.
    return createIndex(int(siblings.indexOf(node)), column, quintptr(node));
}

QModelIndex PlanTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    return indexOfNode(m_plan.nodes().at(nodeOf(child)).parent);
}

int PlanTreeModel::rowCount(const QModelIndex &parent) const
{
    // Children hang below column 0 only, which matches the column that parent() returns.
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(childrenOf(parent).size());
}

int PlanTreeModel::columnCount(const QModelIndex &) const
{
    return int(PlanColumns().size());
}

QVariant PlanTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const QVariantMap &values = m_plan.nodes().at(nodeOf(index)).values;
    const QString &field = PlanColumns().at(index.column()).field;
    switch (role) {
    case Qt::DisplayRole: {
        const QVariant value = values.value(field);
        return value.isNull() ? QVariant() : QVariant(displayOf(value));
    }
    case Qt::ForegroundRole:
        if (index.column() == 0 && IsFullScanDescription(values.value(field).toString()))
            return QBrush(QColor(168, 0, 0));
        return {};
    case Qt::TextAlignmentRole: {
        const QVariant value = values.value(field);
        // Numbers are recognised by their stored type, so a digit string keeps the default
        // alignment.
        if (value.typeId() == QMetaType::Double)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    default:
        return {};
    }
}

QVariant PlanTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount())
        return PlanColumns().at(section).caption;
    return QAbstractItemModel::headerData(section, orientation, role);
}

bool IsFullScanDescription(const QString &description)
{
    const QString text = description.trimmed();
    // The whole text has to match, so "INDEX FAST FULL SCAN" is not marked.
    return text == QLatin1StringView("TABLE ACCESS FULL") || text == QLatin1StringView("MAT_VIEW ACCESS FULL");
}
