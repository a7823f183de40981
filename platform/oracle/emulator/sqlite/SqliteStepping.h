#pragma once

struct sqlite3;
struct sqlite3_stmt;

// sqlite3_step, remembering for the calling thread which connection it is inside a step of. Code that
// a step calls back (a PL/SQL function in a query, a trigger) must not hand that connection to another
// session, while statements merely left open between two fetches may stay open across others' turns.
int stepSqlite(sqlite3_stmt *statement);

// Whether the calling thread is inside a step on `db`.
bool isSteppingOn(const sqlite3 *db);
