/*
 * Tests the conditions that decide whether a word matching a block rule really opens a block. A
 * table runs short PL/SQL texts through the standard checks and counts the ranges of one rule; the
 * other tests look at routine nesting and install their own hooks with setBlockCheck. A hook reads
 * the token at refIdx, and its return value accepts or refuses the match, which can change ranges
 * as well as token kinds.
 */
#include "PlsqlFixture.h"

#include <gtest/gtest.h>

namespace {

// The colon closes the rule name, so a longer name that merely begins with it is not counted. The
// match may sit anywhere in the line because describe indents nested ranges.
int countOf(const QStringList &ranges, const char *rule)
{
    return int(ranges.filter(QString::fromLatin1(rule) + u':').size());
}

struct CheckCase
{
    const char *name;
    const char *text;
    const char *rule;
    int expected;
};

class StandardBlockChecks : public ::testing::TestWithParam<CheckCase>
{
};

TEST_P(StandardBlockChecks, DecideTheirRulesMatches)
{
    PlsqlFixture fixture;
    EXPECT_EQ(countOf(fixture.rangesOf(QString::fromUtf8(GetParam().text)), GetParam().rule), GetParam().expected);
}

// The union case holds four SELECT words but expects 2: those after UNION and after the
// parenthesis open nothing. The trigger case counts "Select" because that rule also covers UPDATE.
INSTANTIATE_TEST_SUITE_P(
    Table, StandardBlockChecks,
    ::testing::Values(
        CheckCase{"SelectAfterBeginStartsAStatement", "begin select 1 into x from dual; end;", "Select", 1},
        CheckCase{"SelectAfterUnionOrParenthesisDoesNot",
                  "select 1 from dual union select 2 from dual; select * from (select 1 from dual);", "Select", 2},
        CheckCase{"SelectAfterParenthesisAndCommentDoesNot", "select * from (/* c */ select 1 from dual);", "Select",
                  1},
        CheckCase{"TriggerTimingIsNoStatement", "create trigger t before update or delete on x for each row begin null; end;",
                  "Select", 0},
        CheckCase{"RowtypeAndInOutNocopyAreDeclarations",
                  "procedure p(a in out nocopy number) is r emp%rowtype; begin null; end;", "variable", 2},
        CheckCase{"DottedTypeWithOtherAttributeIsNot", "declare x t.c%foo; y number; begin null; end;", "variable", 1},
        CheckCase{"WordAfterWhereIsNeverADeclaration", "begin delete t where a b; null; null; end;", "variable", 0}),
    [](const ::testing::TestParamInfo<CheckCase> &info) { return std::string(info.param.name); });

TEST(BlockChecksTest, ProcedureBodyEndsAtItsEndNotAtTheFirstStatement)
{
    PlsqlFixture fixture;
    const QStringList ranges =
        fixture.rangesOf(QStringLiteral("package body k is procedure p is v number; begin x := 1; end; end;\n/"));
    // Two leading blanks stand for one level: the procedure lies in the package body, its BEGIN
    // one level deeper.
    EXPECT_TRUE(ranges.contains(QStringLiteral("  function start: procedure..;"))) << ranges.join(u'\n').toStdString();
    EXPECT_TRUE(ranges.contains(QStringLiteral("    begin: begin..;"))) << ranges.join(u'\n').toStdString();
}

TEST(BlockChecksTest, HooksSeeTheTokensAndMayRefuse)
{
    PlsqlFixture fixture;
    PlsqlAnalysis analysis(fixture.definition);
    analysis.setText(QStringLiteral("begin select 1 into x from dual; update t set a = 1; end;"));
    EXPECT_EQ(countOf(PlsqlFixture::describe(analysis), "Select"), 2);

    // Installed after the first analysis: the next lookup analyses again with it.
    QStringList seen;
    // Refusing "update" drops its range, yet the word still lands in seen, which shows the hook
    // was asked once for each candidate, in text order.
    fixture.definition.setBlockCheck(u"Select", [&seen](const BlockCheck &check) {
        seen.append(check.tokenText(check.refIdx).toString());
        return check.tokenText(check.refIdx) != u"update";
    });
    EXPECT_EQ(PlsqlFixture::describe(analysis), QStringList({"begin: begin..;", "  Select: select..;"}));
    EXPECT_EQ(seen, QStringList({"select", "update"}));
}

TEST(BlockChecksTest, ReservedWordHookDecidesTheTokenKind)
{
    PlsqlFixture fixture;
    // The front rule is the one for reserved words. Once refused, "loop" becomes an identifier (7)
    // and can no longer open a loop range.
    fixture.definition.setBlockCheck(fixture.definition.rules().front().name,
                                     [](const BlockCheck &check) { return check.tokenText(check.refIdx) != u"loop"; });
    EXPECT_EQ(fixture.tokensOf(QStringLiteral("loop begin")), QStringList({"loop:7", "begin:2"}));
    EXPECT_EQ(fixture.rangesOf(QStringLiteral("loop begin")), QStringList({"begin: begin..open"}));
}

} // namespace
