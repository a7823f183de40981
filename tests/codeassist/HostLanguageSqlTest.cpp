/*
 * Checks that GetOnlySQLText() extracts the bare SQL from a statement written as string literals
 * in Delphi, Java, C#, Visual Basic or PL/SQL code. One parameterised test compares the whole
 * result, line breaks included, for each row of the table.
 */
#include "codeassist/text/HostLanguageSql.h"

#include <gtest/gtest.h>

namespace {

struct HostCase
{
    // Becomes part of the test's name, so it must be unique and made of letters and digits only.
    const char *name;
    const char *source;
    const char *expected;
};

class OnlySqlText : public ::testing::TestWithParam<HostCase>
{
};

TEST_P(OnlySqlText, GivesThePlainSql)
{
    EXPECT_EQ(GetOnlySQLText(QString::fromUtf8(GetParam().source)), QString::fromUtf8(GetParam().expected));
}

// Where literals are joined across source lines, the blank before the closing quote goes and one
// line break takes its place: 'sal ' + 'from' becomes "sal\nfrom". A break already spelled out at
// that spot, as \n, #$D#$A, vbNewLine or chr(10), must not add a second.
INSTANTIATE_TEST_SUITE_P(
    Table, OnlySqlText,
    ::testing::Values(
        HostCase{"Delphi", "  SQL.Text := 'select ename, sal ' +\n    'from emp where job = ''CLERK'' and sal > 0';\n",
                 "select ename, sal\nfrom emp where job = 'CLERK' and sal > 0\n"},
        HostCase{"DelphiLineBreakCodes", "s := 'select 1'#$D#$A'from dual';", "select 1\nfrom dual"},
        HostCase{"Java", "String sql = \"select e.ename, d.dname \" +\r\n        \"from emp e join dept d on d.deptno = e.deptno\";\r\n",
                 "select e.ename, d.dname\nfrom emp e join dept d on d.deptno = e.deptno\n"},
        HostCase{"JavaLineBreakEscapes", "String q = \"select 1\\n\" +\n  \"from dual\\n\";", "select 1\nfrom dual\n"},
        HostCase{"CSharpKeepsTheIndentInsideTheLiteral", "var sql = \"select * \" +\n  \"  from emp\";",
                 "select *\n  from emp\n"},
        HostCase{"VisualBasic", "sql = \"select ename \" & vbNewLine & _\n      \"from emp\"",
                 "select ename\nfrom emp\n"},
        HostCase{"PlsqlConcatenation", "v := 'select 1 ' || chr(10) ||\n 'from dual';", "select 1\nfrom dual\n"},
        HostCase{"BlockKeepsUpToItsLastSemicolon", "cmd.CommandText = \"begin p_run(1); end;\"", "begin p_run(1); end;\n"}),
    [](const ::testing::TestParamInfo<HostCase> &info) { return std::string(info.param.name); });

} // namespace
