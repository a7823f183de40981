#pragma once

#include "objects/operations/DictionaryRows.h"

#include <QList>
#include <QString>
#include <QVariant>

// One foreign key of the links window: a key of another table that references the table ("links to
// table"), or one of the table's own keys with the table it references ("links from table"). Owner and
// table name the other table; names are as the dictionary spells them.
struct LinkRow
{
    QString owner;
    QString tableName;
    QString constraintName;
    QString status;
    QString deleteRule;
    QString rConstraintName; // "-" for a key referencing the table
    QString validated;
    QVariant numRows;
    // Extended mode: the table the key hangs under, "OWNER.TABLE", as the query gives it; after
    // BuildLinkTree the row's own id and its parent row's id (empty at the top) and its depth.
    QString pidTable;
    QString id;
    QString pid;
    int level = 0;

    QString fullTableName() const { return (owner + u'.' + tableName).toLower(); }
};

struct LinkRows
{
    QList<LinkRow> toTable;
    QList<LinkRow> fromTable;
};

// Splits the rows of the links query (plain or extended) into the two lists, in the query's order.
LinkRows SplitLinkRows(const DictionaryRows &rows);

// Turns the referencing keys of the extended query into a tree under the table `rootTable`
// ("OWNER.TABLE"): each row gets an id of its own and hangs under the first row that reached its
// parent table, so a table met again on another path or referencing itself never becomes its own
// parent and the tree has no cycle. Rows repeated by the hierarchy (same key under the same table)
// stay once. The result lists parents before their children, depth first.
QList<LinkRow> BuildLinkTree(const QList<LinkRow> &rows, const QString &rootTable);

// One column of an index: TABLE_OWNER, TABLE_NAME, INDEX_OWNER, INDEX_NAME, COLUMN_NAME, COLUMN_POSITION.
// A key of n columns counts as indexed when one index of its table holds all n columns at positions
// 1..n, in any order.
bool KeyIsIndexed(const QString &owner, const QString &table, const QStringList &keyColumns,
                  const DictionaryRows &indexColumns);

// The statements that read the columns of the keys, (owner, key name) pairs, in IN lists the server takes.
QStringList KeyColumnsStatements(const QList<QStringList> &ownerKeyPairs);
// The statements that read the index columns of the tables, (owner, table) pairs.
QStringList IndexColumnsStatements(const QList<QStringList> &ownerTablePairs);

// A table to count: its FullTableName, by which the count comes back, and its dictionary names.
struct CountedTable
{
    QString fullName;
    QString owner;
    QString table;
};

// "select 'fullname' Name, count(*) from OWNER.TABLE" per table, joined by "union all" on lines of
// their own; the names are quoted where they must be.
QString RecordCountStatement(const QList<CountedTable> &tables);

// ALTER TABLE owner.table ENABLE (DISABLE) CONSTRAINT key, the names quoted where they must be.
QString ConstraintStateStatement(const QString &owner, const QString &table, const QString &constraint, bool enable);
