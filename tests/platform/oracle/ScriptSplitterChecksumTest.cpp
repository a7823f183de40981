#include "platform/oracle/script/ScriptSplitter.h"

#include <gtest/gtest.h>

namespace {

// A script of every kind of statement, literal, comment and line end, in varying lengths so that
// each construct falls at every offset of the splitter's character blocks.
QString largeScript()
{
    const QStringList pieces = {
        QStringLiteral("select %1 from dual;\n"),
        QStringLiteral("insert into t values (%1, 'it''s; %1', q'[a ; b / c]', \"Q;\"); -- note;\r\n"),
        QStringLiteral("update t set s = 'x' /* ; %1 */ where id = %1\n/\n"),
        QStringLiteral("begin\n  null; -- %1\r\nend;\r\n/\r\n"),
        QStringLiteral("create or replace package body p%1 is\n  procedure a is begin null; end;\nend;\n/\n"),
        QStringLiteral("prompt step %1; still the prompt\n"),
        QStringLiteral("REM %1 ; remark\rselect 'ű;가' from dual;\r"),
        QStringLiteral("\t\n  ;;  \n"),
        QStringLiteral("delete from t where s = nq'{%1}' and r = 'q'\n;\n"),
        QStringLiteral("declare v number := %1 / 2; begin null; end;\n  /  \n"),
    };
    QString script;
    for (int i = 0; i < 3000; ++i)
        script += QString(pieces[(i * 3 + i / 10) % pieces.size()]).replace(QStringLiteral("%1"), QString(i % 37, u'x'));
    return script + QStringLiteral("select 'unclosed");
}

quint64 checksum(const QList<ScriptStatement> &statements)
{
    quint64 hash = 14695981039346656037ull;
    const auto mix = [&hash](qint64 value) {
        hash ^= quint64(value);
        hash *= 1099511628211ull;
    };
    for (const ScriptStatement &statement : statements) {
        mix(statement.startOffset);
        mix(statement.endOffset);
        mix(statement.startLine);
        mix(statement.endLine);
        mix(qint64(statement.kind));
    }
    return hash;
}

} // namespace

// Offsets, lines and kinds of a large script's statements, fixed before the splitter was made fast:
// a faster split must give exactly the same.
TEST(ScriptSplitterChecksum, LargeScriptSplitsExactlyAsBefore)
{
    const QList<ScriptStatement> statements = ScriptSplitter::split(largeScript());
    EXPECT_EQ(statements.size(), 3001);
    EXPECT_EQ(checksum(statements), 10710614772658528192ull);
}
