#pragma once

class OracleQuery;
class OracleSql;

// Operations on Oracle queries. The Safe ones show an error's message and end the action
// (ShowError); an error without a message passes on.
struct TOraDataSetHelper
{
    static void OpenSafe(OracleQuery &query);
    static void ExecuteSafe(OracleQuery &query);
    // Runs the query again when it is open, else opens it.
    static void OpenRefresh(OracleQuery &query);
    static void OpenIfClose(OracleQuery &query);
    // Replaces the text by its compacted form (comments and redundant blanks removed).
    static void MinSQL(OracleQuery &query);
};

// Operations on Oracle SQL statements.
struct TOraSQLHelper
{
    static void ExecuteSafe(OracleSql &sql);
    static void MinSQL(OracleSql &sql);
};
