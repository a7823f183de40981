/*
 * Turns flat plan rows into a tree held in one list, where nodes refer to each other by list
 * index. Building sorts a copy of the rows by ID, adds the Description to each, and links children
 * to parents in a second pass. Rows left without a parent are the roots. The column table at the
 * end pairs the field names under which the values are stored with their captions and fixes their
 * order.
 */
#include "sqlwindows/explain/PlanTree.h"

#include <QHash>
#include <algorithm>

namespace {

QString text(const QVariantMap &row, const char *field)
{
    return row.value(QString::fromLatin1(field)).toString();
}

} // namespace

QString PlanTree::description(const QVariantMap &row)
{
    const QString operation = text(row, "OPERATION");
    const QVariant id = row.value(QStringLiteral("ID"));
    // A missing ID would also convert to 0, so the null test keeps such a row from being taken for
    // the plan's head.
    if (!id.isNull() && id.toInt() == 0) {
        const QString optimizer = text(row, "OPTIMIZER");
        return optimizer.isEmpty() ? operation : operation + QStringLiteral(", GOAL = ") + optimizer;
    }
    // A row without options ends in a blank, "HASH JOIN " for instance, so comparisons with a
    // Description have to trim it.
    return operation + u' ' + text(row, "OPTIONS");
}

PlanTree PlanTree::build(const QList<QVariantMap> &rows)
{
    QList<QVariantMap> ordered = rows;
    // Rows with equal IDs keep the order they came in, and a missing ID sorts as 0.
    std::stable_sort(ordered.begin(), ordered.end(), [](const QVariantMap &a, const QVariantMap &b) {
        return a.value(QStringLiteral("ID")).toInt() < b.value(QStringLiteral("ID")).toInt();
    });
    PlanTree tree;
    QHash<int, int> indexOfId;
    for (QVariantMap &row : ordered) {
        row.insert(QStringLiteral("DESCRIPTION"), description(row));
        // When an ID occurs twice, the later row takes over the entry, and children naming that ID
        // hang below it.
        indexOfId.insert(row.value(QStringLiteral("ID")).toInt(), int(tree.m_nodes.size()));
        // Every node starts as a root at level 1 and stays one unless the next pass finds its
        // parent.
        tree.m_nodes.append({row, -1, {}, 1});
    }
    // The list no longer grows here, so references into it stay valid. Parents come before their
    // children, so a parent's level is final when a child reads it: IDs 0, 1 and 2 with parents
    // none, 0 and 1 get levels 1, 2 and 3.
    for (int i = 0; i < tree.m_nodes.size(); ++i) {
        Node &node = tree.m_nodes[i];
        const QVariant parentId = node.values.value(QStringLiteral("PARENT_ID"));
        // A null PARENT_ID must not reach toInt, which would make it 0 and hang the row below the
        // row with ID 0. An ID that no row has gives -1 as well.
        const int parent = parentId.isNull() ? -1 : indexOfId.value(parentId.toInt(), -1);
        // A row cannot hang below itself or a later row: PLAN_TABLE lists parents first.
        if (parent < 0 || parent >= i)
            continue;
        node.parent = parent;
        node.level = tree.m_nodes.at(parent).level + 1;
        // Since i only rises, children are listed in ID order.
        tree.m_nodes[parent].children.append(i);
    }
    return tree;
}

QList<int> PlanTree::roots() const
{
    QList<int> result;
    for (int i = 0; i < m_nodes.size(); ++i) {
        if (m_nodes.at(i).parent < 0)
            result.append(i);
    }
    return result;
}

// The position in this list is the column number in PlanTreeModel, which expects DESCRIPTION first
// because it colours full scans in column 0. Field names must be upper case to match the keys of
// the rows. The list is built on the first call and the reference stays valid afterwards.
const QList<PlanColumn> &PlanColumns()
{
    static const QList<PlanColumn> columns = {
        {QStringLiteral("DESCRIPTION"), QStringLiteral("Description"), true},
        {QStringLiteral("OBJECT_OWNER"), QStringLiteral("Object Owner"), true},
        {QStringLiteral("OBJECT_NAME"), QStringLiteral("Object Name"), true},
        {QStringLiteral("COST"), QStringLiteral("Cost"), true},
        {QStringLiteral("CARDINALITY"), QStringLiteral("Cardinality"), true},
        {QStringLiteral("BYTES"), QStringLiteral("Bytes"), true},
        {QStringLiteral("TIME"), QStringLiteral("Time"), true},
        {QStringLiteral("CPU_COST"), QStringLiteral("CPU Cost"), true},
        {QStringLiteral("IO_COST"), QStringLiteral("IO Cost"), true},
        {QStringLiteral("ACCESS_PREDICATES"), QStringLiteral("Access Predicates"), true},
        {QStringLiteral("FILTER_PREDICATES"), QStringLiteral("Filter Predicates"), true},
        {QStringLiteral("OPERATION"), QStringLiteral("Operation"), false},
        {QStringLiteral("OPTIONS"), QStringLiteral("Options"), false},
        {QStringLiteral("OBJECT_NODE"), QStringLiteral("Object Node"), false},
        {QStringLiteral("OBJECT_TYPE"), QStringLiteral("Object Type"), false},
        {QStringLiteral("OPTIMIZER"), QStringLiteral("Optimizer"), false},
        {QStringLiteral("POSITION"), QStringLiteral("Position"), false},
        {QStringLiteral("TIMESTAMP"), QStringLiteral("Timestamp"), false},
        {QStringLiteral("REMARKS"), QStringLiteral("Remarks"), false},
        {QStringLiteral("OBJECT_ALIAS"), QStringLiteral("Object Alias"), false},
        {QStringLiteral("OBJECT_INSTANCE"), QStringLiteral("Object Instance"), false},
        {QStringLiteral("SEARCH_COLUMNS"), QStringLiteral("Search Columns"), false},
        {QStringLiteral("DEPTH"), QStringLiteral("Depth"), false},
        {QStringLiteral("PARTITION_START"), QStringLiteral("Partition Start"), false},
        {QStringLiteral("PARTITION_STOP"), QStringLiteral("Partition Stop"), false},
        {QStringLiteral("PARTITION_ID"), QStringLiteral("Partition ID"), false},
        {QStringLiteral("DISTRIBUTION"), QStringLiteral("Distribution"), false},
        {QStringLiteral("TEMP_SPACE"), QStringLiteral("Temp Space"), false},
        {QStringLiteral("PROJECTION"), QStringLiteral("Projection"), false},
        {QStringLiteral("OTHER_TAG"), QStringLiteral("Other Tag"), false},
        {QStringLiteral("PLAN_ID"), QStringLiteral("Plan ID"), false},
        {QStringLiteral("STATEMENT_ID"), QStringLiteral("Statement ID"), false},
        {QStringLiteral("QBLOCK_NAME"), QStringLiteral("QBlock Name"), false},
        {QStringLiteral("ID"), QStringLiteral("ID"), false},
        {QStringLiteral("PARENT_ID"), QStringLiteral("Parent ID"), false},
    };
    return columns;
}
