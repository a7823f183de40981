#pragma once

#include "platform/oracle/sql/SqlToken.h"

class EmulatorSession;

// EXPLAIN PLAN [SET STATEMENT_ID = 'id'] [INTO table] FOR statement: the statement is compiled as it
// would run, SQLite's query plan is read and written to the plan table (PLAN_TABLE unless named) in
// Oracle's terms: full scans, index unique and range scans, nested-loop and hash joins, sorts, with
// costs and cardinalities estimated from the tables' row counts.
void runExplainPlan(EmulatorSession &session, const QString &sql, const SqlTokens &tokens);
