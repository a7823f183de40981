#pragma once

#include "platform/oracle/emulator/sql/SqlRewriter.h"
#include "platform/oracle/emulator/sql/StatementKind.h"
#include "platform/oracle/sql/SqlToken.h"

class EmulatorSession;

// CREATE, ALTER and DROP MATERIALIZED VIEW [LOG]. A materialized view is a container table of its
// name holding the query's rows (none when built DEFERRED; a prebuilt table is taken as it is) and a
// catalog row with its build, refresh and rewrite clauses; physical clauses are kept as written.
// A log records its WITH items, filter columns and NEW VALUES; nothing is logged.
void materializedView(EmulatorSession &session, const QString &sql, const SqlTokens &tokens, const StatementKind &kind);

// DBMS_MVIEW.REFRESH of one materialized view: the container table gets the query's rows again.
void refreshMaterializedView(EmulatorSession &session, const QualifiedName &view);
