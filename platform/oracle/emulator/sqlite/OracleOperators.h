#pragma once

struct sqlite3;

// Oracle's + - / and || for SQL, which the rewriter writes as calls (OperatorPlan):
// ORA_ADD and ORA_SUBTRACT add days to a date and subtract dates, ORA_DIVIDE refuses a zero divisor
// (ORA-01476), ORA_CONCAT (and CONCAT) take NULL as empty text. Numbers compute as SQLite's do;
// text that is no number is ORA-01722; a date past year 9999 is ORA-01841. ORA_CHAIN(operators,
// a, b, ...) joins its operands left to right by the operators, one character each (+ - * / and |
// for ||), as those calls nested would, so that a long chain is one call: * multiplies as SQLite does.
void registerOracleOperators(sqlite3 *db);
