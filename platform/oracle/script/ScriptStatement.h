#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

enum class ScriptStatementKind : quint8 {
    Sql,
    PlSql,       // a block, or CREATE of a stored unit: ";" does not end it, a "/" line does
    LineCommand, // a client command (SET, SPOOL, DEFINE, @file, PROMPT, REM, ...): ends at its line, never sent to a server
    Comment,     // nothing but comments: nothing to send
};

// One statement of a script as the splitter found it. Offsets are 0-based character positions in
// the script, lines 0-based; `endOffset` is one past the statement's last character, so the
// terminator (";" or a "/" line), if any, follows at or after it. The statement holds only its
// place: its text is read from the script it was split from, so a large script's statements copy
// no text and share no counted reference.
struct ScriptStatement
{
    // The kind shares the start offset's word, which leaves offsets up to 2^61: a statement takes
    // 24 bytes, and a long script's list is written by the hundred thousand.
    qsizetype startOffset : 62 = 0;
    ScriptStatementKind kind : 2 = ScriptStatementKind::Sql;
    qsizetype endOffset = 0;
    int startLine = 0;
    int endLine = 0;

    // `script` is the text the statement was split from.
    QStringView view(QStringView script) const { return script.sliced(startOffset, endOffset - startOffset); }
    QString text(QStringView script) const { return view(script).toString(); }
};

static_assert(sizeof(ScriptStatement) == 24);
static_assert(int(ScriptStatementKind::Comment) < 4, "every kind fits in two bits");

// A statement list grows by moving memory, not by moving each statement.
Q_DECLARE_TYPEINFO(ScriptStatement, Q_PRIMITIVE_TYPE);
