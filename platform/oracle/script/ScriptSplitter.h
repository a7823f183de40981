#pragma once

#include "platform/oracle/script/ScriptStatement.h"

#include <QList>
#include <QString>

// Splits a script into statements: ";" ends a statement outside literals, quoted names and
// comments; a PL/SQL unit runs on until a line holding only "/"; such a line also ends an SQL
// statement; PROMPT, REM and REMARK end at their line's end. Comments before a statement belong to
// it. Empty statements are dropped; an unclosed literal or comment ends at the end of the text.
class ScriptSplitter
{
public:
    static QList<ScriptStatement> split(const QString &script);
};
