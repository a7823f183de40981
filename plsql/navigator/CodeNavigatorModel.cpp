/*
 * Serves the navigator tree to Qt's item views. An index carries its node's number as internal id,
 * and the table that indexRows() fills turns that number back into a row. Setting and sorting the
 * tree both run inside a model reset, so attached views drop their selection, expansion and hidden
 * rows, which the caller has to restore.
 */
#include "plsql/navigator/CodeNavigatorModel.h"

#include "core/images/ProgramImages.h"

void CodeNavigatorModel::setTree(CodeNavigatorTree tree, PlsqlAnalysis *analysis)
{
    beginResetModel();
    m_tree = std::move(tree);
    m_analysis = analysis;
    indexRows();
    endResetModel();
}

void CodeNavigatorModel::sort(TCodeNavigatorSort order)
{
    beginResetModel();
    m_tree.sort(order);
    indexRows();
    endResetModel();
}

void CodeNavigatorModel::indexRows()
{
    // Starts at -1 because childrenOf(-1) gives the roots, so one loop numbers the top level and
    // the rest alike.
    m_rowOf.assign(m_tree.nodes().size(), 0);
    for (int parent = -1; parent < int(m_tree.nodes().size()); ++parent) {
        const std::span<const int> siblings = m_tree.childrenOf(parent);
        for (size_t row = 0; row < siblings.size(); ++row)
            m_rowOf[size_t(siblings[row])] = int(row);
    }
}

// Gives -1 for an invalid index, which childrenOf() takes as the root level; index() and
// rowCount() rely on that.
int CodeNavigatorModel::nodeOf(const QModelIndex &index) const
{
    return index.isValid() && index.model() == this ? int(index.internalId()) : -1;
}

QModelIndex CodeNavigatorModel::indexOfNode(int node) const
{
    if (node < 0 || size_t(node) >= m_tree.nodes().size())
        return {};
    return createIndex(m_rowOf[size_t(node)], 0, quintptr(node));
}

QModelIndex CodeNavigatorModel::index(int row, int column, const QModelIndex &parent) const
{
    const std::span<const int> siblings = m_tree.childrenOf(nodeOf(parent));
    if (column != 0 || row < 0 || size_t(row) >= siblings.size())
        return {};
    return createIndex(row, 0, quintptr(siblings[size_t(row)]));
}

QModelIndex CodeNavigatorModel::parent(const QModelIndex &child) const
{
    const int node = nodeOf(child);
    return node < 0 ? QModelIndex() : indexOfNode(m_tree.node(node).parent);
}

int CodeNavigatorModel::rowCount(const QModelIndex &parent) const
{
    // Only column 0 has children, as Qt expects of tree models.
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(m_tree.childrenOf(nodeOf(parent)).size());
}

int CodeNavigatorModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant CodeNavigatorModel::data(const QModelIndex &index, int role) const
{
    const int n = nodeOf(index);
    if (n < 0)
        return {};
    const CodeNavigatorNode &node = m_tree.node(n);
    switch (role) {
    case Qt::DisplayRole:
        return node.Caption;
    case Qt::DecorationRole:
        return node.ImageIndex < 0 ? QVariant() : QVariant(ProgramImages::objectImage(node.ImageIndex));
    case Qt::ToolTipRole:
        return node.declaration && m_analysis ? QVariant(CodeNavigatorTree::GetTagStr(node, *m_analysis)) : QVariant();
    default:
        return {};
    }
}
