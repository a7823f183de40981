#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

enum class ScriptStatementKind {
    Sql,
    PlSql,       // a block, or CREATE of a stored unit: ";" does not end it, a "/" line does
    LineCommand, // a client command (SET, SPOOL, DEFINE, @file, PROMPT, REM, ...): ends at its line, never sent to a server
    Comment,     // nothing but comments: nothing to send
};

// One statement of a script as the splitter found it. Offsets are 0-based character positions in
// the script, lines 0-based; `endOffset` is one past the statement's last character, so the
// terminator (";" or a "/" line), if any, follows at or after it. The statement shares the
// script's text instead of copying it: splitting a large script doubles no memory.
struct ScriptStatement
{
    QString script;
    qsizetype startOffset = 0;
    qsizetype endOffset = 0;
    int startLine = 0;
    int endLine = 0;
    ScriptStatementKind kind = ScriptStatementKind::Sql;

    QStringView view() const { return QStringView(script).sliced(startOffset, endOffset - startOffset); }
    QString text() const { return view().toString(); }
};

// A statement list grows by moving memory, not by moving each statement.
Q_DECLARE_TYPEINFO(ScriptStatement, Q_RELOCATABLE_TYPE);
