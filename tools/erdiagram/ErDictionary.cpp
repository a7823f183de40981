/*
 * Reads columns, constraints and constraint columns for a set of objects, then derives from them
 * the relation lines and primary-key columns of a diagram. ReadErDictionary runs the three
 * statements in a fixed order, because the last one asks for constraint names found by the second.
 * ErRelations and ErPrimaryKeyColumns work on that result alone, without the session. Rows are
 * taken apart by position, so a change to a select list must be matched by the row indexes that
 * read it.
 */
#include "tools/erdiagram/ErDictionary.h"

#include "core/sqltext/DdlText.h"
#include "core/sqltext/StatementText.h"
#include "platform/oracle/query/OracleQuery.h"


namespace {

QList<QStringList> erTuples(const QList<ErName> &names)
{
    QList<QStringList> tuples;
    tuples.reserve(names.size());
    for (const ErName &name : names)
        tuples.append({name.owner, name.name});
    return tuples;
}

// The type text of a row of ErColumnsSql.
QString erColumnType(const QVariantList &row)
{
    // The arguments do not follow the select order: they are data_type, data_precision,
    // data_scale, char_col_decl_length, data_length, char_used and char_length.
    const auto text = [&row](int column) { return row[column].toString(); };
    return GetFieldTypeLabel(text(3), text(5), text(6), text(8), text(4), text(9), text(10));
}

// Runs the statement and hands each row's values to `take`.
template<typename Take>
void forEachErRow(OracleSession &session, const QString &sql, Take take)
{
    OracleQuery query(&session);
    query.setSql(sql);
    query.setFieldTextForm({true, false, false});
    query.setFetchAll(true);
    query.open();
    query.fetchAll();
    for (int row = 0; row < query.recordCount(); ++row)
        take(query.valuesAt(row));
}

} // namespace

QString ErTupleCondition(const QString &columns, const QList<QStringList> &tuples)
{
    // Two lists L1 and L2 become ((a, b) in (L1) or (a, b) in (L2)). The outer parentheses let
    // callers combine the condition with "and" or "or" without changing its meaning.
    QStringList parts;
    for (const QString &list : SqlTupleLists(tuples))
        parts.append(u'(' + columns + QStringLiteral(") in (") + list + u')');
    return u'(' + parts.join(QStringLiteral(" or ")) + u')';
}

QString ErColumnsSql(const QList<QStringList> &objects)
{
    // The left join keeps a column that has no comment row. The order by column_id matters because
    // ReadErDictionary appends the rows as they come.
    return QStringLiteral("select c.owner, c.table_name, c.column_name, c.data_type, c.data_length, c.data_precision, "
                          "c.data_scale, c.nullable, c.char_col_decl_length, c.char_used, c.char_length, m.comments "
                          "from sys.all_tab_columns c left join sys.all_col_comments m on m.owner = c.owner "
                          "and m.table_name = c.table_name and m.column_name = c.column_name where ")
           + ErTupleCondition(QStringLiteral("c.owner, c.table_name"), objects)
           + QStringLiteral(" order by c.owner, c.table_name, c.column_id");
}

QString ErKeysSql(const QList<QStringList> &objects)
{
    // The table is joined to itself to find the key that a foreign key references; for other
    // constraint types the r_ columns come back null. The second branch adds foreign keys of other
    // tables, and the parentheses around both branches keep the type filter applying to each.
    return QStringLiteral("select c.owner, c.table_name, c.constraint_type, c.constraint_name, c.status, "
                          "r.owner r_owner, r.table_name r_table, r.constraint_name r_constraint_name "
                          "from sys.all_constraints c left join sys.all_constraints r on r.owner = c.r_owner "
                          "and r.constraint_name = c.r_constraint_name "
                          "where c.constraint_type in ('P', 'U', 'R', 'C') and (")
           + ErTupleCondition(QStringLiteral("c.owner, c.table_name"), objects)
           + QStringLiteral(" or (c.constraint_type = 'R' and ")
           + ErTupleCondition(QStringLiteral("r.owner, r.table_name"), objects) + QStringLiteral("))");
}

QString ErKeyColumnsSql(const QList<QStringList> &keys)
{
    // The order by position makes the first entry of each list the key's first column, which
    // ErRelations relies on.
    return QStringLiteral("select owner, constraint_name, column_name, position from sys.all_cons_columns where ")
           + ErTupleCondition(QStringLiteral("owner, constraint_name"), keys)
           + QStringLiteral(" order by owner, constraint_name, position");
}

ErDictionaryRead ReadErDictionary(OracleSession &session, const QList<ErName> &objects)
{
    ErDictionaryRead read;
    // Returns before any statement is built, since ErTupleCondition needs at least one tuple.
    if (objects.isEmpty())
        return read;
    const QList<QStringList> tuples = erTuples(objects);
    forEachErRow(session, ErColumnsSql(tuples), [&read](const QVariantList &row) {
        const QString datatype = erColumnType(row);
        read.columns[{row[0].toString(), row[1].toString()}].append(
            {row[2].toString(), datatype, row[7].toString() == u"Y", row[11].toString()});
    });
    forEachErRow(session, ErKeysSql(tuples), [&read](const QVariantList &row) {
        read.keys.append({{row[0].toString(), row[1].toString()},
                          row[2].toString(),
                          row[3].toString(),
                          {row[5].toString(), row[6].toString()},
                          row[7].toString()});
    });
    // One constraint can turn up twice, as a table's own primary key and as the target of a
    // foreign key. The set drops the repeat, while the list keeps the order of first sight.
    QList<ErName> keyNames;
    QSet<ErName> seen;
    const auto addKey = [&keyNames, &seen](const ErName &key) {
        // The name is empty when the left join found no referenced constraint; there is nothing to
        // look up then.
        if (!key.name.isEmpty() && !seen.contains(key)) {
            seen.insert(key);
            keyNames.append(key);
        }
    };
    for (const ErKeyRow &key : std::as_const(read.keys)) {
        // Check constraints stay in read.keys, but their columns are not fetched.
        if (key.type == u"C")
            continue;
        addKey({key.table.owner, key.name});
        if (key.type == u"R")
            addKey({key.referencedTable.owner, key.referencedKeyName});
    }
    // With only check constraints, or none at all, the third statement would have an empty
    // condition.
    if (keyNames.isEmpty())
        return read;
    forEachErRow(session, ErKeyColumnsSql(erTuples(keyNames)), [&read](const QVariantList &row) {
        read.keyColumns[{row[0].toString(), row[1].toString()}].append(row[2].toString());
    });
    return read;
}

QList<ErRelation> ErRelations(const ErDictionaryRead &read, const QSet<ErName> &shown)
{
    QList<ErRelation> relations;
    for (const ErKeyRow &key : read.keys) {
        // A self-reference passes when its table is shown, as both ends are the same name.
        if (key.type != u"R" || !shown.contains(key.table) || !shown.contains(key.referencedTable))
            continue;
        // A key on (A, B) that references (X, Y) is represented by A and X. Where a key's columns
        // were not read, the chained value() calls give an empty name.
        relations.append({key.table, key.referencedTable, key.name,
                          read.keyColumns.value({key.table.owner, key.name}).value(0),
                          read.keyColumns.value({key.referencedTable.owner, key.referencedKeyName}).value(0)});
    }
    return relations;
}

QHash<ErName, QSet<QString>> ErPrimaryKeyColumns(const ErDictionaryRead &read)
{
    QHash<ErName, QSet<QString>> keys;
    for (const ErKeyRow &key : read.keys) {
        if (key.type != u"P")
            continue;
        const QStringList columns = read.keyColumns.value({key.table.owner, key.name});
        // A table without a primary key gets no entry, while one whose key columns were not read
        // gets an empty set.
        keys[key.table].unite(QSet<QString>(columns.cbegin(), columns.cend()));
    }
    return keys;
}
