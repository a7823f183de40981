#pragma once

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/sql/StatementKind.h"

// A list of expressions holds at most 1,000 (ORA-01795).
constexpr int MaxListExpressions = 1000;
// A string literal in SQL holds at most 4,000 bytes (ORA-01704).
constexpr int MaxSqlLiteralBytes = 4000;
// The error of a statement nested deeper than SQLite's parser stack takes, naming the limit (about 90
// parentheses; a little less in a WHERE clause than in a select list).
OracleError nestingTooDeep(int offset);

// What Oracle's parser refuses before it reads a statement's meaning: a NUL character (ORA-00911),
// an unterminated literal, quoted name or comment (ORA-01756, ORA-01740, ORA-01742), and in SQL
// parentheses that do not pair (ORA-00907, ORA-00933), a string literal over 4,000 bytes
// (ORA-01704), an IN list of more expressions than a list
// holds (ORA-01795) and names it cannot take (checkedIdentifier). A PL/SQL block or unit leaves its
// parentheses and names to the PL/SQL compiler. Raises the first such error at its offset.
// `tokens`: all of the statement's, blanks and comments too.
void checkReadable(const QString &sql, const SqlTokens &tokens, const StatementKind &kind);

// A name token's name: ORA-01741 when it is empty (""), ORA-00972 when longer than 128 bytes.
QString checkedIdentifier(const SqlToken &token);
