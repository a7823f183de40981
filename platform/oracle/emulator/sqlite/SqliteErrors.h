#pragma once

#include "platform/oracle/driver/OracleError.h"

#include <optional>

struct sqlite3;
class RewrittenSql;

// The Oracle error for SQLite's last error on `db` while running `sql`, with its offset in the
// statement as the program wrote it.
OracleError oracleErrorFromSqlite(sqlite3 *db, const RewrittenSql &sql);

// ORA-01114 naming the database file and SQLite's cause when SQLite's last error on `db` is a full disk or
// an I/O error (a file that could not be written); nullopt for any other.
std::optional<OracleError> databaseFileError(sqlite3 *db);

// `text` followed by SQLite's own words for its last failure on `db` ("database or disk is full",
// "attempt to write a readonly database"), so that a message about the database file names its cause;
// `text` alone when the last call on `db` succeeded.
QString withSqliteCause(const QString &text, sqlite3 *db);
