#include "CodeAssistFixture.h"

#include "codeassist/analysis/TableAliases.h"
#include "codeassist/analysis/TablesInScope.h"

namespace {

struct AliasCase
{
    const char *name;
    const char *text; // "<|>" marks the caret
    const char *expected; // "table alias" entries joined by "|"; a WITH entry as "with:alias"
    bool withWith;
};

class Aliases : public CodeAssistFixture, public ::testing::WithParamInterface<AliasCase>
{
protected:
    QString described(int caret, bool &withWith)
    {
        TablesAliasesList list;
        GetAliases(analysis, caret, list, withWith);
        QStringList entries;
        for (const TTablesAliases &entry : list)
            entries.append(entry.FromWith ? QStringLiteral("with:") + entry.Alias
                                          : QString(entry.TableName + u' ' + entry.Alias).trimmed());
        return entries.join(u'|');
    }
};

TEST_P(Aliases, ListTheTablesOfTheStatementAroundTheCaret)
{
    const int caret = load(QString::fromUtf8(GetParam().text));
    bool withWith = !GetParam().withWith;
    EXPECT_EQ(described(caret, withWith), QString::fromUtf8(GetParam().expected));
    EXPECT_EQ(withWith, GetParam().withWith);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Aliases,
    ::testing::Values(
        AliasCase{"Join", "select * from emp e join dept d on d.deptno = e.deptno where e.<|>sal > 0", "emp e|dept d",
                  false},
        AliasCase{"CommaListWithOwnerQuotedNameAndComment",
                  "select * from scott.emp e, \"My Tab\" /* c */ t, dual where <|>1 = 1",
                  "scott.emp e|\"My Tab\" t|dual", false},
        AliasCase{"UpdateTargetThenSubqueryTables",
                  "update emp e set sal = (select max(sal) from bonus b where b.id = e.id) where e.<|>id = 1;",
                  "emp e|bonus b", false},
        AliasCase{"WithCaretOutsideItsBody", "with x as (select a from t1) select * from x a where a.<|>a = 1",
                  "with:x|x a", true},
        AliasCase{"WithCaretInsideItsBody", "with x as (select a from t1 <|>where a > 0) select * from x",
                  "t1|with:x|x", true},
        AliasCase{"SubqueryInFromCaretOutside", "select * from (select a from t1) s, t2 where s.<|>a = 1",
                  "(select a from t1) s|t2", false},
        AliasCase{"SubqueryInFromCaretInside", "select * from (select a from t1 q where q.<|>a = 1) s, t2",
                  "t1 q|t2", false},
        AliasCase{"SubqueryWithoutAliasIsNotListed", "select * from (select 1 a from dual) where <|>a = 1", "", false},
        AliasCase{"CursorHeadFindsItsQuery",
                  "declare\n  cursor c<|>_emp is select * from emp e where e.deptno = 10;\nbegin\n  null;\nend;",
                  "emp e", false},
        AliasCase{"BeginBlockOutsideStatements",
                  "declare\n  x number;\nbegin\n  select 1 into x from dual d;\n  <|>x := 2;\nend;", "", false},
        AliasCase{"StatementInsideARoutine",
                  "create package body k is\n  procedure p is\n  begin\n    delete from emp e where e.<|>id = 1;\n"
                  "  end;\nend;",
                  "emp e", false}),
    [](const ::testing::TestParamInfo<AliasCase> &info) { return std::string(info.param.name); });

TEST_F(Aliases, FollowEveryEdit)
{
    const int caret = load(QStringLiteral("select * from emp e where <|>1 = 1"));
    bool withWith = false;
    EXPECT_EQ(described(caret, withWith), QStringLiteral("emp e"));
    analysis.replace(int(analysis.text().indexOf(QLatin1String("emp"))), 3, u"dept");
    EXPECT_EQ(described(caret + 1, withWith), QStringLiteral("dept e"));
}

TEST_F(CodeAssistFixture, IsAliasFollowsAWithNameToItsQuery)
{
    const int caret = load(QStringLiteral("with x as (select a from t1) select * from x a where a.<|>a = 1"));
    QString table;
    int position = -1;
    ASSERT_TRUE(IsAlias(analysis, caret, QStringLiteral("A"), table, position));
    EXPECT_EQ(table, QStringLiteral("(WITH X AS (SELECT A FROM T1) SELECT * FROM X WHERE 1=0)"));
    EXPECT_EQ(position, analysis.text().indexOf(QLatin1String("from x a")) + 7);

    QString query;
    EXPECT_TRUE(CheckInputWordForAlias(analysis, QStringLiteral("a.col"), caret, query));
    EXPECT_EQ(query, table);
    EXPECT_FALSE(IsAlias(analysis, caret, QStringLiteral("t1"), table, position));
    EXPECT_FALSE(CheckInputWordForAlias(analysis, QStringLiteral("scott.a.col"), caret, query));
}

TEST_F(CodeAssistFixture, TablesInScopeAreListedOnceAndDictionaryViewsAlsoAsSys)
{
    const int caret = load(QStringLiteral("select * from all_tables t, emp, scott.\"Emp\", emp e where <|>1 = 1"));
    std::vector<TTablesItem> tables;
    ASSERT_TRUE(GetTablesListFromCurrPos(analysis, caret, tables));
    QStringList names;
    for (const TTablesItem &item : tables)
        names.append(item.TableOwner + u'.' + item.TableName);
    EXPECT_EQ(names, QStringList({"SYS.ALL_TABLES", "SCOTT.ALL_TABLES", "SCOTT.EMP", "SCOTT.Emp"}));
}

TEST_F(CodeAssistFixture, EmptyTextHasNoAliasesAndNoDeclarations)
{
    load(QString());
    QString table;
    int position = 0;
    EXPECT_FALSE(IsAlias(analysis, 0, QStringLiteral("e"), table, position));
    std::vector<TTablesItem> tables;
    EXPECT_FALSE(GetTablesListFromCurrPos(analysis, 0, tables));
}

} // namespace
