#pragma once

struct sqlite3;

// Oracle's + - / and || for SQL, which the rewriter writes as calls (OperatorPlan):
// ORA_ADD and ORA_SUBTRACT add days to a date and subtract dates, ORA_DIVIDE refuses a zero divisor
// (ORA-01476), ORA_CONCAT (and CONCAT) take NULL as empty text. Numbers compute as SQLite's do;
// text that is no number is ORA-01722; a date past year 9999 is ORA-01841.
void registerOracleOperators(sqlite3 *db);
