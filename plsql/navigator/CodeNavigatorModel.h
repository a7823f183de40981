#pragma once

#include "plsql/navigator/CodeNavigatorTree.h"

#include <QAbstractItemModel>

// The item model of a navigator tree: captions, the object images and the declarations' hints.
class CodeNavigatorModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    using QAbstractItemModel::QAbstractItemModel;

    // The tree and the analysis it was built from, which gives the hints as they are asked for.
    void setTree(CodeNavigatorTree tree, PlsqlAnalysis *analysis);
    void sort(TCodeNavigatorSort order);
    const CodeNavigatorTree &tree() const { return m_tree; }

    // The node an index shows (-1 for none), and the index of a node.
    int nodeOf(const QModelIndex &index) const;
    QModelIndex indexOfNode(int node) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    void indexRows();

    CodeNavigatorTree m_tree;
    PlsqlAnalysis *m_analysis = nullptr;
    std::vector<int> m_rowOf; // a node's row among its siblings
};
