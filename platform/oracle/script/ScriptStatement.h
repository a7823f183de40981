#pragma once

#include <QString>

enum class ScriptStatementKind {
    Sql,
    PlSql,       // a block, or CREATE of a stored unit: ";" does not end it, a "/" line does
    LineCommand, // PROMPT, REM or REMARK: a client command, never sent to a server
};

// One statement of a script as the splitter found it. Offsets are 0-based character positions in
// the script, lines 0-based; `endOffset` is one past the statement's last character, so the
// terminator (";" or a "/" line), if any, follows at or after it.
struct ScriptStatement
{
    QString text;
    qsizetype startOffset = 0;
    qsizetype endOffset = 0;
    int startLine = 0;
    int endLine = 0;
    ScriptStatementKind kind = ScriptStatementKind::Sql;

    bool operator==(const ScriptStatement &) const = default;
};
