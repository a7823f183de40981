#include "platform/oracle/script/ScriptSplitter.h"

#include <gtest/gtest.h>

namespace {

struct ExpectedStatement
{
    const char *text;
    qsizetype startOffset;
    int startLine;
    int endLine;
    ScriptStatementKind kind = ScriptStatementKind::Sql;
};

constexpr ScriptStatementKind PlSql = ScriptStatementKind::PlSql;
constexpr ScriptStatementKind Line = ScriptStatementKind::LineCommand;
constexpr ScriptStatementKind Comment = ScriptStatementKind::Comment;

struct Case
{
    const char *name;
    const char *script;
    std::vector<ExpectedStatement> statements;
};

class ScriptSplitterTest : public testing::TestWithParam<Case>
{
};

TEST_P(ScriptSplitterTest, SplitsIntoStatementsWithOffsetsAndLines)
{
    const Case &c = GetParam();
    const QString script = QString::fromUtf8(c.script);
    const QList<ScriptStatement> statements = ScriptSplitter::split(script);

    ASSERT_EQ(statements.size(), qsizetype(c.statements.size()));
    for (qsizetype i = 0; i < statements.size(); ++i) {
        SCOPED_TRACE(i);
        const ScriptStatement &actual = statements[i];
        const ExpectedStatement &expected = c.statements[size_t(i)];
        EXPECT_EQ(actual.text(script).toStdString(), expected.text);
        EXPECT_EQ(actual.startOffset, expected.startOffset);
        EXPECT_EQ(actual.startLine, expected.startLine);
        EXPECT_EQ(actual.endLine, expected.endLine);
        EXPECT_EQ(actual.kind, expected.kind);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ScriptSplitterTest,
    testing::Values(
        Case{"Semicolons", "select 1 from dual;\nselect 2 from dual;",
             {{"select 1 from dual", 0, 0, 0}, {"select 2 from dual", 20, 1, 1}}},
        Case{"NestedBlocksEndAtSlashLine",
             "declare\n  procedure p is begin null; end;\nbegin\n  begin p; end;\nend;\n/\nselect 1 from dual;",
             {{"declare\n  procedure p is begin null; end;\nbegin\n  begin p; end;\nend;", 0, 0, 4, PlSql},
              {"select 1 from dual", 71, 6, 6}}},
        Case{"StoredUnitsArePlSqlOtherCreatesAreNot",
             "create or replace noneditionable package body p is\n  procedure a is begin null; end;\nend;\n/\n"
             "create or replace view v as select 1 a from dual;\ncreate type t as object (a number);\n/",
             {{"create or replace noneditionable package body p is\n  procedure a is begin null; end;\nend;", 0, 0, 2,
               PlSql},
              {"create or replace view v as select 1 a from dual", 92, 4, 4},
              {"create type t as object (a number);", 142, 5, 5, PlSql}}},
        Case{"SlashLineEndsSqlTooAndMayHaveBlanks", "select 1 from dual\n  /  \nbegin null; end;\n/",
             {{"select 1 from dual", 0, 0, 0}, {"begin null; end;", 25, 2, 2, PlSql}}},
        Case{"SlashThatIsDivisionDoesNotEnd", "select 10\n/2 from dual;", {{"select 10\n/2 from dual", 0, 0, 1}}},
        Case{"QuotesHideTerminators",
             "select q'[a;b]', nq'!c;d!', Q'{e'}', 'f;''g', \"h;i\" from dual;\ninsert into t values ('\n/\n');",
             {{"select q'[a;b]', nq'!c;d!', Q'{e'}', 'f;''g', \"h;i\" from dual", 0, 0, 0},
              {"insert into t values ('\n/\n')", 63, 1, 3}}},
        Case{"CommentsEverywhere",
             "-- lead;\nselect /* ; */ 1 -- ;\nfrom dual; /* tail;\n/ */",
             {{"-- lead;\nselect /* ; */ 1 -- ;\nfrom dual", 0, 0, 2}, {"/* tail;\n/ */", 42, 2, 3, Comment}}},
        Case{"CommentsWithoutStatementAreCommentStatements", "select 1 from dual;\n/* a */ ;\n-- done\n",
             {{"select 1 from dual", 0, 0, 0}, {"/* a */", 20, 1, 1, Comment}, {"-- done", 30, 2, 2, Comment}}},
        // A "/" alone on the line after a comment ends it; one on the comment's own line ends
        // nothing, and the statement after it is never taken for a comment (which is not run).
        Case{"SlashAfterCommentsEndsThemOnlyOnItsOwnLine", "/* a */\n/\n/* b */ /\nselect 1 from dual;",
             {{"/* a */", 0, 0, 0, Comment}, {"/* b */ /\nselect 1 from dual", 10, 2, 3}}},
        Case{"LineCommandsBeforeCreateTable", "SET ECHO OFF\n\nREM tables\nCREATE TABLE t (a NUMBER);\n",
             {{"SET ECHO OFF", 0, 0, 0, Line}, {"REM tables", 14, 2, 2, Line}, {"CREATE TABLE t (a NUMBER)", 25, 3, 3}}},
        Case{"LineCommandsBeforeStoredUnitKeepItsBodyWhole",
             "set define off\nspool install.log\ncreate or replace procedure p is\nbegin\n  null;\nend;\n/\n",
             {{"set define off", 0, 0, 0, Line}, {"spool install.log", 15, 1, 1, Line},
              {"create or replace procedure p is\nbegin\n  null;\nend;", 33, 2, 5, PlSql}}},
        Case{"ScriptCallsAndDefinesBeforeBlock", "define owner = demo\n@@tables.sql\n@ views\nbegin\n  null;\nend;\n/",
             {{"define owner = demo", 0, 0, 0, Line}, {"@@tables.sql", 20, 1, 1, Line}, {"@ views", 33, 2, 2, Line},
              {"begin\n  null;\nend;", 41, 3, 5, PlSql}}},
        Case{"SetOnALaterLineBelongsToTheStatement", "update t\nset a = 1;\nset feedback off\nselect 1\nfrom dual;",
             {{"update t\nset a = 1", 0, 0, 1}, {"set feedback off", 20, 2, 2, Line}, {"select 1\nfrom dual", 37, 3, 4}}},
        Case{"SetTransactionAndSetRoleAreSql", "set transaction read only;\nSET ROLE all;\nset constraints all deferred;",
             {{"set transaction read only", 0, 0, 0}, {"SET ROLE all", 27, 1, 1}, {"set constraints all deferred", 41, 2, 2}}},
        Case{"AbbreviationsAndHyphenContinuation",
             "col name format a20 -\n  heading 'Name'\nsho err\nexec p(1);\nprompt -----\nwhenever sqlerror exit 1\n"
             "select 1 from dual;",
             {{"col name format a20 -\n  heading 'Name'", 0, 0, 1, Line}, {"sho err", 39, 2, 2, Line},
              {"exec p(1);", 47, 3, 3, Line}, {"prompt -----", 58, 4, 4, Line}, {"whenever sqlerror exit 1", 71, 5, 5, Line},
              {"select 1 from dual", 96, 6, 6}}},
        Case{"CommandWordsFoldBeyondAsciiAndLongWordsAreNoCommands",
             "\u017Fet echo on\nspool_and_a_very_long_name = 1;\nset rolex on\n",
             {{"\u017Fet echo on", 0, 0, 0, Line}, {"spool_and_a_very_long_name = 1", 12, 1, 1},
              {"set rolex on", 44, 2, 2, Line}}},
        Case{"DocumentBlockAndItsEndMarkAreLineCommands", "doc\n#\nselect 1 from dual;",
             {{"doc", 0, 0, 0, Line}, {"#", 4, 1, 1, Line}, {"select 1 from dual", 6, 2, 2}}},
        Case{"PromptAndRemEndAtTheirLine",
             "prompt one; two\nREM x;\nremark\nremove_me from t;",
             {{"prompt one; two", 0, 0, 0, Line}, {"REM x;", 16, 1, 1, Line}, {"remark", 23, 2, 2, Line},
              {"remove_me from t", 30, 3, 3}}},
        Case{"EmptyStatementsAreDropped", ";;\n ; select 1 from dual;;\n/\n", {{"select 1 from dual", 6, 1, 1}}},
        Case{"CrLfLines", "select 1 from dual\r\n/\r\nbegin null; end;\r\n/\r\nselect 2 from dual",
             {{"select 1 from dual", 0, 0, 0}, {"begin null; end;", 23, 2, 2, PlSql},
              {"select 2 from dual", 44, 4, 4}}},
        Case{"UnclosedStringRunsToTheEnd", "select 'abc; from dual;\nselect 2",
             {{"select 'abc; from dual;\nselect 2", 0, 0, 1}}},
        Case{"UnclosedCommentAndQQuoteRunToTheEnd", "select 1 /* x;\n/\nselect q'[2;",
             {{"select 1 /* x;\n/\nselect q'[2;", 0, 0, 2}}},
        Case{"BlockWithoutSlashRunsToTheEnd", "begin null; end;\nselect 1 from dual;",
             {{"begin null; end;\nselect 1 from dual;", 0, 0, 1, PlSql}}},
        Case{"OnlyBlanksAndTerminators", " \n;\n/\n ", {}}),
    [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

// The scan tests the text 64 characters at a time: shifted by every amount, a script whose
// literals, comments, "''", "--", "\r\n" and lone "\r" come to straddle a block's edge splits
// into the same statements, shifted.
TEST(ScriptSplitterBlocks, ConstructsAcrossBlockEdgesSplitAlike)
{
    const QString tail = QStringLiteral("select 'a''b;c' from dual; -- x;\r\n"
                                        "select q'[;']' from t; /* ; */\r\n"
                                        "begin\n  null;\nend;\n/\r\n"
                                        "prompt a;b\r"
                                        "select \"a;b\" from t;");
    const ExpectedStatement expected[] = {
        {"select 'a''b;c' from dual", 0, 0, 0},
        {"-- x;\r\nselect q'[;']' from t", 0, 0, 1},
        {"/* ; */\r\nbegin\n  null;\nend;", 0, 1, 4, PlSql},
        {"prompt a;b", 0, 6, 6, Line},
        {"select \"a;b\" from t", 0, 7, 7},
    };
    for (int shift = 0; shift <= 70; ++shift) {
        SCOPED_TRACE(shift);
        const QString script = QString(shift, u' ') + tail;
        const QList<ScriptStatement> statements = ScriptSplitter::split(script);
        ASSERT_EQ(statements.size(), qsizetype(std::size(expected)));
        for (qsizetype i = 0; i < statements.size(); ++i) {
            const ScriptStatement &actual = statements[i];
            const ExpectedStatement &want = expected[i];
            EXPECT_EQ(actual.text(script).toStdString(), want.text);
            EXPECT_EQ(actual.startOffset, shift + tail.indexOf(QString::fromUtf8(want.text)));
            EXPECT_EQ(actual.startLine, want.startLine);
            EXPECT_EQ(actual.endLine, want.endLine);
            EXPECT_EQ(actual.kind, want.kind);
        }
    }
}

} // namespace
