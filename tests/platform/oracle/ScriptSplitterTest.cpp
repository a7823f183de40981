#include "platform/oracle/script/ScriptSplitter.h"

#include <gtest/gtest.h>

namespace {

struct Expected
{
    const char *text;
    qsizetype startOffset;
    int startLine;
    int endLine;
    ScriptStatementKind kind = ScriptStatementKind::Sql;
};

constexpr ScriptStatementKind PlSql = ScriptStatementKind::PlSql;
constexpr ScriptStatementKind Line = ScriptStatementKind::LineCommand;

struct Case
{
    const char *name;
    const char *script;
    std::vector<Expected> statements;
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
        const Expected &expected = c.statements[size_t(i)];
        EXPECT_EQ(actual.text().toStdString(), expected.text);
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
             {{"-- lead;\nselect /* ; */ 1 -- ;\nfrom dual", 0, 0, 2}, {"/* tail;\n/ */", 42, 2, 3}}},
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

} // namespace
