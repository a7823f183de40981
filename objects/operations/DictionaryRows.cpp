#include "objects/operations/DictionaryRows.h"

#include "platform/oracle/query/OracleQuery.h"
#include "shell/datamodules/QueryParams.h"
#include "shell/datamodules/TDM.h"

QVariant DictionaryRows::value(qsizetype row, const QString &column) const
{
    const qsizetype index = columns.indexOf(column.toUpper());
    return index < 0 || row < 0 || row >= rows.size() ? QVariant() : rows[row].value(index);
}

QString DictionaryRows::text(qsizetype row, const QString &column) const
{
    return value(row, column).toString();
}

DictionaryRows ReadDictionaryRows(const QString &sql, const QStringList &names, const QVariantList &values)
{
    return ReadRows(DM->OraSessionMain, sql, names, values);
}

namespace {

DictionaryRows readAll(OracleQuery &query)
{
    query.setFetchAll(true);
    query.open();
    DictionaryRows result;
    for (const ColumnInfo &column : query.columns())
        result.columns.append(column.name.toUpper());
    for (query.first(); !query.eof(); query.next()) {
        QVariantList row;
        row.reserve(result.columns.size());
        for (int i = 0; i < result.columns.size(); ++i)
            row.append(query.value(i));
        result.rows.append(row);
    }
    query.close();
    return result;
}

} // namespace

DictionaryRows ReadRows(OracleSession &session, const QString &sql, const QStringList &names, const QVariantList &values)
{
    OracleQuery query(&session);
    query.setSql(sql);
    SetQueryParams(query.command(), names, values);
    return readAll(query);
}

DictionaryRows ReadRows(OracleSession &session, const SqlCommand &command)
{
    OracleQuery query(&session);
    query.command() = command;
    return readAll(query);
}
