#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

// The plan of one statement as read from PLAN_TABLE: its rows in ID order, each with the
// Description the grid shows and its place in the tree (parent, children, level).
class PlanTree
{
public:
    struct Node
    {
        QVariantMap values; // PLAN_TABLE's columns by upper-case name, plus DESCRIPTION
        int parent = -1;    // index of the parent node, -1 for a root
        QList<int> children;
        int level = 1;      // 1 for a root
    };

    // Rows in any order; a row whose parent is missing becomes a root.
    static PlanTree build(const QList<QVariantMap> &rows);

    // "SELECT STATEMENT, GOAL = ALL_ROWS" for ID 0 with an optimizer, else operation and options.
    static QString description(const QVariantMap &row);

    const QList<Node> &nodes() const { return m_nodes; }
    QList<int> roots() const;
    bool isEmpty() const { return m_nodes.isEmpty(); }

private:
    QList<Node> m_nodes;
};

// The visible plan columns of the grid, in order: field name and caption.
struct PlanColumn
{
    QString field;
    QString caption;
    bool visible;
};
const QList<PlanColumn> &PlanColumns();
