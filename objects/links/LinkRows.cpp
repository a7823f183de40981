#include "objects/links/LinkRows.h"

#include "core/names/ObjectNames.h"
#include "core/sqltext/StatementText.h"

#include <QHash>
#include <algorithm>
#include <functional>
#include <QSet>

LinkRows SplitLinkRows(const DictionaryRows &rows)
{
    LinkRows result;
    for (qsizetype i = 0; i < rows.rows.size(); ++i) {
        LinkRow row;
        row.owner = rows.text(i, QStringLiteral("OWNER"));
        row.tableName = rows.text(i, QStringLiteral("TABLE_NAME"));
        row.constraintName = rows.text(i, QStringLiteral("CONSTRAINT_NAME"));
        row.status = rows.text(i, QStringLiteral("STATUS"));
        row.deleteRule = rows.text(i, QStringLiteral("DELETE_RULE"));
        row.rConstraintName = rows.text(i, QStringLiteral("R_CONSTRAINT_NAME"));
        row.validated = rows.text(i, QStringLiteral("VALIDATED"));
        row.numRows = rows.value(i, QStringLiteral("NUM_ROWS"));
        row.pidTable = rows.text(i, QStringLiteral("PID"));
        (row.rConstraintName == u'-' ? result.toTable : result.fromTable).append(row);
    }
    return result;
}

QList<LinkRow> BuildLinkTree(const QList<LinkRow> &rows, const QString &rootTable)
{
    // The hierarchy repeats a key once for every path that reaches its table.
    QList<LinkRow> unique;
    QSet<QString> seen;
    for (const LinkRow &row : rows) {
        const QString key = row.owner + u'\n' + row.constraintName + u'\n' + row.pidTable;
        if (!seen.contains(key)) {
            seen.insert(key);
            unique.append(row);
        }
    }

    // Breadth first: a row hangs under the first placed row of its parent table.
    QList<qsizetype> parentOf(unique.size(), -2); // -2 not placed, -1 top
    QList<qsizetype> order;
    const auto table = [&unique](qsizetype i) -> QString { return unique[i].owner + u'.' + unique[i].tableName; };
    for (qsizetype i = 0; i < unique.size(); ++i) {
        if (unique[i].pidTable == rootTable) {
            parentOf[i] = -1;
            order.append(i);
        }
    }
    for (qsizetype next = 0; next < order.size(); ++next) {
        const QString parentTable = table(order[next]);
        for (qsizetype i = 0; i < unique.size(); ++i) {
            if (parentOf[i] == -2 && unique[i].pidTable == parentTable) {
                parentOf[i] = order[next];
                order.append(i);
            }
        }
    }
    // Rows the walk did not reach stay visible at the top.
    for (qsizetype i = 0; i < unique.size(); ++i) {
        if (parentOf[i] == -2)
            parentOf[i] = -1;
    }

    QList<LinkRow> tree;
    tree.reserve(unique.size());
    QHash<qsizetype, QString> ids;
    const std::function<void(qsizetype, int)> visit = [&](qsizetype parent, int level) {
        for (qsizetype i = 0; i < unique.size(); ++i) {
            if (parentOf[i] != parent)
                continue;
            LinkRow row = unique[i];
            row.id = QString::number(tree.size() + 1);
            row.pid = ids.value(parent);
            row.level = level;
            ids.insert(i, row.id);
            tree.append(row);
            visit(i, level + 1);
        }
    };
    visit(-1, 0);
    return tree;
}

bool KeyIsIndexed(const QString &owner, const QString &table, const QStringList &keyColumns,
                  const DictionaryRows &indexColumns)
{
    if (keyColumns.isEmpty())
        return false;
    const qsizetype n = keyColumns.size();
    QHash<QString, QSet<QString>> leading; // index -> its columns at positions 1..n
    for (qsizetype i = 0; i < indexColumns.rows.size(); ++i) {
        if (indexColumns.text(i, QStringLiteral("TABLE_OWNER")) != owner
            || indexColumns.text(i, QStringLiteral("TABLE_NAME")) != table
            || indexColumns.value(i, QStringLiteral("COLUMN_POSITION")).toLongLong() > n)
            continue;
        const QString index = indexColumns.text(i, QStringLiteral("INDEX_OWNER")) + u'.'
                              + indexColumns.text(i, QStringLiteral("INDEX_NAME"));
        leading[index].insert(indexColumns.text(i, QStringLiteral("COLUMN_NAME")));
    }
    const QSet<QString> key(keyColumns.cbegin(), keyColumns.cend());
    return std::any_of(leading.cbegin(), leading.cend(), [&key](const QSet<QString> &columns) { return columns == key; });
}

namespace {

QStringList statementsOver(const QString &head, const QString &tail, const QList<QStringList> &tuples)
{
    QStringList statements;
    for (const QString &list : SqlTupleLists(tuples))
        statements.append(head + list + tail);
    return statements;
}

} // namespace

QStringList KeyColumnsStatements(const QList<QStringList> &ownerKeyPairs)
{
    return statementsOver(QStringLiteral("select owner, constraint_name, column_name from sys.all_cons_columns "
                                         "where (owner, constraint_name) in ("),
                          QStringLiteral(") order by 1, 2, position"), ownerKeyPairs);
}

QStringList IndexColumnsStatements(const QList<QStringList> &ownerTablePairs)
{
    return statementsOver(QStringLiteral("select table_owner, table_name, index_owner, index_name, column_name, "
                                         "column_position from sys.all_ind_columns "
                                         "where (table_owner, table_name) in ("),
                          QStringLiteral(")"), ownerTablePairs);
}

QString RecordCountStatement(const QList<CountedTable> &tables)
{
    QStringList parts;
    for (const CountedTable &table : tables)
        parts.append(QStringLiteral("select ") + SqlStringLiteral(table.fullName) + QStringLiteral(" Name, count(*) from ")
                     + GetEngName2(table.owner, table.table));
    return parts.join(QStringLiteral("\nunion all\n"));
}

QString ConstraintStateStatement(const QString &owner, const QString &table, const QString &constraint, bool enable)
{
    return QStringLiteral("ALTER TABLE ") + GetEngName2(owner, table)
           + (enable ? QStringLiteral(" ENABLE CONSTRAINT ") : QStringLiteral(" DISABLE CONSTRAINT "))
           + GetEngName(constraint);
}
