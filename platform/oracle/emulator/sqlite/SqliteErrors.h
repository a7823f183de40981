#pragma once

#include "platform/oracle/driver/OracleError.h"

struct sqlite3;
class RewrittenSql;

// The Oracle error for SQLite's last error on `db` while running `sql`, with its offset in the
// statement as the program wrote it.
OracleError oracleErrorFromSqlite(sqlite3 *db, const RewrittenSql &sql);
