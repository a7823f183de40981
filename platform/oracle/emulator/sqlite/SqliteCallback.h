#pragma once

#include "platform/oracle/driver/OracleError.h"

#include <exception>

struct sqlite3_context;

// The Oracle error for any exception the emulator's code throws: an OracleError as it is, running out
// of memory ORA-04030, anything else ORA-00600.
OracleError oracleErrorOf(std::exception_ptr error);

// Reports `error` as the result of a function SQLite called, in Oracle's words.
void failSqliteCall(sqlite3_context *context, std::exception_ptr error) noexcept;

// Runs the body of a function SQLite calls (a SQL function, an aggregate's step or result): no
// exception may unwind through SQLite's C frames, so each one becomes the function's error.
template<typename Body>
void guardedSqliteCall(sqlite3_context *context, Body &&body) noexcept
{
    try {
        body();
    } catch (...) {
        failSqliteCall(context, std::current_exception());
    }
}
