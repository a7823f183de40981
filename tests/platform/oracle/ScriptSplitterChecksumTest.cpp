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

// Client line commands in full and abbreviated, SQL that begins with the same words, and the
// characters a fast scan may treat differently: spaces beyond ASCII (which skip like blanks but do
// not count as a line's blanks), letters beyond ASCII inside words, form feeds, lone "\r" line ends.
QString lineCommandScript()
{
    const QStringList pieces = {
        QStringLiteral("set echo off\n"),
        QStringLiteral("SET TRANSACTION read only;\nset  role all;\n"),
        QStringLiteral("-- lead %1\nset define off\r\n"),
        QStringLiteral("col c format a%1 -\r\n  heading 'x' -\n\tand more\n"),
        QStringLiteral("@@sub%1.sql\n@ other\n"),
        QStringLiteral("doc\n%1 text\n#\n"),
        QStringLiteral("update t\nset a = 1 /* %1 */\n/\n"),
        QStringLiteral("create editionable function f%1 return number is begin return 1; end;\n/\n"),
        QStringLiteral("exec p('%1;');\nexecu p;\nexe p;\n"),
        QStringLiteral("set\u00e4 x = 1;\nsetx = 2;\nset\u00a0echo on\n"),
        QStringLiteral("\u00a0\u3000set echo on\n\u2028rem x %1\n"),
        QStringLiteral("/\u00a0\nselect %1 from dual\n\t/\t\n"),
        QStringLiteral("/*/ %1 */ select 1 from dual;\r"),
        QStringLiteral("rem ; %1\rprompt %1 -\nnext line\n"),
        QStringLiteral("whenever sqlerror exit 1\nvar x number\nprint x\nwhen x then;\n"),
        QStringLiteral("\f\v;\nstart x%1\nsta x\n"),
        QStringLiteral("sho\terr\r\nshow\r\n"),
        QStringLiteral("select seq'x', q\"y\" from t%1; nq'<a;>' ;\n"),
        QStringLiteral("create /*x*/ or -- y\n replace trigger t%1 before insert on t begin null; end;\n/\n"),
        QStringLiteral("discon\nconn a/b@c\ndisc\nquit\nexit;\ndescribe t\ndesc t\n"),
        QStringLiteral("define x = '%1'\nundef x\nundefine x\nacc x\nbreak on x\ncompute sum of a on b\n"),
        QStringLiteral("ttitle left 'a'\nbtitle off\nclear breaks\nhost ls\nho ls\nr\nrun\nru\n"),
        QStringLiteral("spool off\npause\npau %1\nget f\ned\nedit f\ntiming start\nquery x;\nview x;\n"),
    };
    QString script;
    for (int i = 0; i < 2000; ++i)
        script += QString(pieces[(i * 7 + i / 23) % pieces.size()]).replace(QStringLiteral("%1"), QString(i % 29, u'y'));
    return script + QStringLiteral("set echo");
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

TEST(ScriptSplitterChecksum, LineCommandScriptSplitsExactlyAsBefore)
{
    const QList<ScriptStatement> statements = ScriptSplitter::split(lineCommandScript());
    EXPECT_EQ(statements.size(), 5444);
    EXPECT_EQ(checksum(statements), 11147871736459542725ull);
}

// Statements shorter than the splitter reckons on outgrow the list it reserves, here one large
// enough to start at a huge page's boundary: every statement survives the list's growth intact.
TEST(ScriptSplitterChecksum, ShortStatementsOutgrowTheReservedList)
{
    const QString statement = QStringLiteral("select 1 from dual where x = 'a;b';\n");
    constexpr int count = 160'000;
    const QList<ScriptStatement> statements = ScriptSplitter::split(statement.repeated(count));
    ASSERT_EQ(statements.size(), count);
    const qsizetype length = statement.size();
    for (int i = 0; i < count; ++i) {
        const ScriptStatement &actual = statements[i];
        if (actual.startOffset != length * i || actual.endOffset != length * (i + 1) - 2 || actual.startLine != i
            || actual.endLine != i)
            FAIL() << "statement " << i << " is wrong";
    }
}
