#pragma once

#include "platform/oracle/script/ScriptStatement.h"

#include <QList>
#include <QString>

// Splits a script into statements: ";" ends a statement outside literals, quoted names and
// comments; a PL/SQL unit runs on until a line holding only "/"; such a line also ends an SQL
// statement. A client line command (SET, SPOOL, DEFINE, @file, PROMPT, REM, ...) where a statement
// starts ends at its line's end, or at the end of the next line when its line ends in " -". Comments
// before a statement belong to it; comments with no statement after them are a statement of their own.
// Empty statements are dropped; an unclosed literal or comment ends at the end of the text.
class ScriptSplitter
{
public:
    static QList<ScriptStatement> split(const QString &script);
};
