#include "platform/oracle/sql/MacroExpansion.h"
#include "platform/oracle/sql/SqlPlaceholders.h"

#include <gtest/gtest.h>

namespace {

QStringList bindNames(const char *sql)
{
    return SqlPlaceholders::names(SqlPlaceholders::binds(QString::fromUtf8(sql)));
}

QStringList macroNames(const char *sql)
{
    return SqlPlaceholders::names(SqlPlaceholders::macros(QString::fromUtf8(sql)));
}

TEST(SqlPlaceholdersTest, FindsBindsInTextOrderOnceEach)
{
    EXPECT_EQ(bindNames("select * from t where a = :a and b = :B and c = :A or d = :1"),
              QStringList({"a", "B", "1"}));
    EXPECT_EQ(bindNames("begin :x := 1; y := :z; end;"), QStringList({"x", "z"}));
}

TEST(SqlPlaceholdersTest, SkipsLiteralsCommentsAssignmentsAndCasts)
{
    EXPECT_EQ(bindNames("select ':n1', q'[:n2]', \"A:n3\" -- :n4\n /* :n5 */ , a::text, "
                        "to_char(d, 'HH24:MI') from t where x = :yes"),
              QStringList({"yes"}));
}

TEST(SqlPlaceholdersTest, DdlHasNoBinds)
{
    EXPECT_TRUE(bindNames("/* c */ CREATE trigger tr before insert on t for each row begin :new.a := :old.a; end;")
                    .isEmpty());
    EXPECT_TRUE(bindNames("alter table t add (c varchar2(10) default ':x')").isEmpty());
}

TEST(SqlPlaceholdersTest, FindsMacrosOutsideLiterals)
{
    EXPECT_EQ(macroNames("select &cols from &&tab where x = 'A&B' -- &no\n and &Cols = 1"),
              QStringList({"cols", "tab"}));
}

TEST(MacroExpansionTest, ReplacesMacrosAndPointsErrorOffsetsBack)
{
    const QString sql = QStringLiteral("select &c from &t where &missing x = 1");
    const MacroExpansion expansion(sql, {{QStringLiteral("C"), QStringLiteral("a, b")},
                                         {QStringLiteral("T"), QStringLiteral("dual")}});

    EXPECT_EQ(expansion.sql(), QStringLiteral("select a, b from dual where  x = 1"));
    const auto original = [&](const char *expandedWord) {
        return expansion.originalOffset(expansion.sql().indexOf(QLatin1StringView(expandedWord)));
    };
    EXPECT_EQ(original("select"), 0);
    EXPECT_EQ(original("b from"), sql.indexOf(QLatin1StringView("&c")));
    EXPECT_EQ(original("from"), sql.indexOf(QLatin1StringView("from")));
    EXPECT_EQ(original("where"), sql.indexOf(QLatin1StringView("where")));
    EXPECT_EQ(original("x ="), sql.indexOf(QLatin1StringView("x =")));
    EXPECT_EQ(expansion.originalOffset(-1), -1);
}

} // namespace
