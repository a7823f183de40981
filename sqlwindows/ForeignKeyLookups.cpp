/*
 * Finds the single-column foreign keys of a table and builds the statement that reads the rows
 * each may refer to. LookupTableName() turns the written table into the exact owner and name that
 * SingleColumnForeignKeys() binds, and each key found can go to LookupRowsStatement().
 */
#include "sqlwindows/ForeignKeyLookups.h"

#include "platform/oracle/query/OracleQuery.h"

namespace {

// The columns of both constraints are joined without pairing positions, so a two-column key yields
// 2 x 2 = 4 rows and fails the count; max() merely carries the single value through the grouping.
// Grouping by constraint name keeps two keys to the same table apart.
const QString foreignKeysSql = QStringLiteral(
    "select max(c.column_name) as column_name, t2.owner, t2.table_name, max(c2.column_name) as key_column_name\n"
    "from sys.all_constraints t, sys.all_constraints t2, sys.all_cons_columns c, sys.all_cons_columns c2\n"
    "where t.owner = :o\n"
    "and t.table_name = :n\n"
    "and t.constraint_type = 'R'\n"
    "and t2.owner = t.r_owner\n"
    "and t2.constraint_name = t.r_constraint_name\n"
    "and c.owner = t.owner\n"
    "and c.constraint_name = t.constraint_name\n"
    "and c2.owner = t2.owner\n"
    "and c2.constraint_name = t2.constraint_name\n"
    "group by t2.owner, t2.table_name, t.constraint_name\n"
    "having count(*) = 1");

QString quoted(const QString &name)
{
    return u'"' + QString(name).replace(u'"', QLatin1String("\"\"")) + u'"';
}

QString dictionaryName(const QString &written)
{
    const QString name = written.trimmed();
    // Thus emp becomes EMP, while "Emp" stays Emp. The length check keeps a lone quote from being
    // taken for a pair.
    if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
        return name.mid(1, name.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    return name.toUpper();
}

} // namespace

std::pair<QString, QString> LookupTableName(const QString &tableAsWritten, const QString &userName)
{
    // The first "." outside quotes splits owner and table.
    bool inQuotes = false;
    // A doubled quote flips the flag twice, so it stays inside the name. "a.b".c splits into a.b
    // and C.
    for (qsizetype i = 0; i < tableAsWritten.size(); ++i) {
        if (tableAsWritten.at(i) == u'"')
            inQuotes = !inQuotes;
        else if (tableAsWritten.at(i) == u'.' && !inQuotes)
            return {dictionaryName(tableAsWritten.left(i)), dictionaryName(tableAsWritten.mid(i + 1))};
    }
    return {userName.toUpper(), dictionaryName(tableAsWritten)};
}

QList<ForeignKeyLookup> SingleColumnForeignKeys(OracleQuery &query, const QString &owner, const QString &table)
{
    query.close();
    query.setSql(foreignKeysSql);
    query.paramByName(QStringLiteral("o")).value = owner;
    query.paramByName(QStringLiteral("n")).value = table;
    query.open();
    QList<ForeignKeyLookup> keys;
    for (int row = 0; row < query.recordCount(); ++row)
        keys.append({query.valueAt(row, 0).toString(), query.valueAt(row, 1).toString(), query.valueAt(row, 2).toString(),
                     query.valueAt(row, 3).toString()});
    query.close();
    return keys;
}

QString LookupRowsStatement(const ForeignKeyLookup &key)
{
    // The limit is 500 + 2 = 502, so at most 501 rows come back. Oracle applies rownum before the
    // sort, so a cut-off result is an arbitrary set of rows; that does no harm, as a list that
    // long is not offered.
    return QStringLiteral("select * from ") + quoted(key.refOwner) + u'.' + quoted(key.refTable)
        + QStringLiteral(" where rownum < %1 order by ").arg(MaxLookupRows + 2) + quoted(key.refColumn);
}
