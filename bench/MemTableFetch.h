#pragma once

#include "platform/data/MemTable.h"
#include "platform/oracle/query/OracleQuery.h"

#include <QElapsedTimer>

// The anchor of the benchmarks that show rows: every row of `sql` fetched into a memory table the
// fast way (typed, straight into its columns).
inline void fetchIntoMemTable(OracleSession &session, const QString &sql, MemTable &table)
{
    OracleQuery query(&session);
    query.setSql(sql);
    query.setFetchRows(1000);
    query.open();
    for (const FieldDef &def : query.fieldDefs())
        table.addField(def);
    table.open();
    MemTableLoader loader(table);
    query.fetchAllInto(loader);
}

// Seconds the anchor takes.
inline double memTableFetchSeconds(OracleSession &session, const QString &sql)
{
    QElapsedTimer timer;
    timer.start();
    MemTable table;
    fetchIntoMemTable(session, sql, table);
    return double(timer.nsecsElapsed()) / 1e9;
}
