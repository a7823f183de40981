/*
 * Wraps opening, executing and text compaction of Oracle queries and statements. The Safe methods
 * pass the call to RunShowingErrors; the others let exceptions reach the caller.
 */
#include "core/data/TOraDataSetHelper.h"

#include "core/data/ShowingErrors.h"
#include "core/texts/SqlCompaction.h"
#include "platform/oracle/query/OracleQuery.h"
#include "platform/oracle/statement/OracleSql.h"

void TOraDataSetHelper::OpenSafe(OracleQuery &query)
{
    RunShowingErrors([&query] { query.open(); });
}

void TOraDataSetHelper::ExecuteSafe(OracleQuery &query)
{
    RunShowingErrors([&query] { query.execute(); });
}

void TOraDataSetHelper::OpenRefresh(OracleQuery &query)
{
    // No isActive() test is made here; refresh() has to deal with a closed query as well.
    query.refresh();
}

void TOraDataSetHelper::OpenIfClose(OracleQuery &query)
{
    if (!query.isActive())
        query.open();
}

void TOraDataSetHelper::MinSQL(OracleQuery &query)
{
    query.setSql(SqlCompaction::MinimizeSQL(query.sql()));
}

void TOraSQLHelper::MinSQL(OracleSql &sql)
{
    // The text is read through command() but written back through setSql() of the statement
    // itself.
    sql.setSql(SqlCompaction::MinimizeSQL(sql.command().sql()));
}

void TOraSQLHelper::ExecuteSafe(OracleSql &sql)
{
    RunShowingErrors([&sql] { sql.execute(); });
}
