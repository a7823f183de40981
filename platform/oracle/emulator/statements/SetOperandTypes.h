#pragma once

class RewrittenSql;
struct sqlite3;

// The branches of a UNION, INTERSECT or MINUS give their columns one type each: a number where another
// branch gives text or a date raises ORA-01790, as Oracle checks before it runs the query. Only what is
// certain is compared: literals and the columns of the users' tables.
void checkSetOperandTypes(sqlite3 *db, const RewrittenSql &query);
