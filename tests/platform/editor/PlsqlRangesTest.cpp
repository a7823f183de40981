/*
 * Checks which blocks the analysis finds in PL/SQL text and what is derived from them. A table
 * compares the complete list of ranges, written one per line by the fixture, with the expected
 * nesting; separate tests cover range fields, staples, comment runs, disabled rules, lookups by
 * offset or name, and the structure tree. Rules are set on the fixture's definition, which the
 * analyses read, so a test can change a rule and ask again.
 */
#include "PlsqlFixture.h"

#include "platform/editor/plsql/PlsqlStaples.h"

#include <gtest/gtest.h>

namespace {

// Function f is closed by "end f;" and procedure p by a bare "end;", so both ways of ending a
// routine appear in one unit.
const QString kPackageBody = QStringLiteral(
    "create or replace package body pkg is\n"
    "  cursor c(p number) is select * from t where id = p;\n"
    "  function f(a number) return number is\n"
    "    v number;\n"
    "  begin\n"
    "    for r in c(1) loop\n"
    "      v := case when a > 0 then 1 else 0 end;\n"
    "    end loop;\n"
    "    return v;\n"
    "  end f;\n"
    "  procedure p is\n"
    "  begin\n"
    "    null;\n"
    "  end;\n"
    "end pkg;\n"
    "/\n");

// The expected list is complete and ordered by where ranges start, a parent before its children,
// with two blanks for each level. A range that is missing, extra or at the wrong level fails the
// case.
struct RangeCase
{
    const char *name;
    QString text;
    QStringList expected;
};

class PlsqlRanges : public ::testing::TestWithParam<RangeCase>
{
};

TEST_P(PlsqlRanges, FollowTheBlockRules)
{
    PlsqlFixture fixture;
    // Region folding is off by default. Turning it on for the whole table affects just the case
    // whose text has region marks.
    fixture.definition.setRuleEnabled(BlockRuleKind::UserRegion, true);
    EXPECT_EQ(fixture.rangesOf(GetParam().text), GetParam().expected);
}

// The text after ".." is the last token a range includes. In the package body, "end f;" closes the
// function at its name, giving "function..f", and its BEGIN at "end"; the bare "end;" closes both
// the procedure and its BEGIN at the semicolon. A separator covers a single token, hence
// "function..function". A slash on its own line ends the IF and the BEGIN around it together, and
// blocks still unclosed at the end of the text read "open".
INSTANTIATE_TEST_SUITE_P(
    Table, PlsqlRanges,
    ::testing::Values(
        RangeCase{"PackageBodyWithRoutinesCursorAndCaseInSql", kPackageBody,
                  {"package body: package../",
                   "  Cursor start: cursor..;",
                   "    (: (..)",
                   "      variable: p..)",
                   "    Select: select..;",
                   "  Function Separator: function..function",
                   "  function start: function..f",
                   "    (: (..)",
                   "      variable: a..)",
                   "    variable: v..;",
                   "    begin: begin..end",
                   "      (: (..)",
                   "      Loop start: loop..loop",
                   "        Case start: case..;",
                   "  Function Separator: procedure..procedure",
                   "  function start: procedure..;",
                   "    begin: begin..;"}},
        RangeCase{"EndIfClosesWithoutOpeningAnother",
                  QStringLiteral("begin\n  if x then\n    if y then null; end if;\n  end if;\nend;"),
                  {"begin: begin..;", "  if start: if..if", "    if start: if..if"}},
        RangeCase{"SpecificationEntriesEndAtTheirSemicolon",
                  QStringLiteral("create package pkg is\n  procedure p(a in out nocopy number);\n"
                                 "  function f return number;\nend pkg;"),
                  {"function start: procedure..;", "  (: (..)", "    variable: a..)", "function start: function..;"}},
        RangeCase{"UserRegionFoldsBetweenItsMarks",
                  QStringLiteral("--region Helpers\nbegin null; end;\n--endregion\nbegin null; end;"),
                  {"User_Region: --region Helpers..--endregion", "  begin: begin..;", "begin: begin..;"}},
        RangeCase{"TypeInDeclarationSectionButNotCreateType",
                  QStringLiteral("declare\n  type t_rec is record (a number, b date);\n  v t_rec;\nbegin null; end;\n"
                                 "create type t_obj as object (x number);"),
                  {"Type start: type..;", "  (: (..)", "    variable: a..,", "    variable: b..)", "variable: v..;",
                   "begin: begin..;", "(: (..)", "  variable: x..)"}},
        RangeCase{"InsertAllAndSelectAfterParenthesis",
                  QStringLiteral("insert all into t values (1) into u values (2) select * from dual;\n"
                                 "select * from (select 1 from dual) x union select 2 from dual;"),
                  {"Insert start: insert..;", "  (: (..)", "  (: (..)", "Select: select..;", "  (: (..)"}},
        RangeCase{"DdlEndsAtSemicolonAndSlashLineEndsUnits",
                  QStringLiteral("create table t (a number);\nalter table t add b date;\n"
                                 "begin\n  if x then\n/\nbegin null; end;"),
                  {"DDL start: create..;", "  (: (..)", "    variable: a..)", "DDL start: alter..;",
                   "begin: begin../", "  if start: if../", "begin: begin..;"}},
        RangeCase{"ExceptionSectionAndUnclosedBlocksStayOpen",
                  QStringLiteral("begin\n  x := 1;\nexception\n  when others then null;\nend;\nbegin\n  loop"),
                  {"begin: begin..;", "  exception start: exception..end", "begin: begin..open",
                   "  Loop start: loop..open"}},
        RangeCase{"ConstantAndVariablesInDeclarations",
                  QStringLiteral("declare\n  c_max constant number := 10;\n  r emp%rowtype;\n  x t.c%foo;\n"
                                 "begin\n  select a into x from t where b c;\nend;"),
                  {"constant start: c_max..;", "variable: r..;", "begin: begin..;", "  Select: select..;"}}),
    [](const ::testing::TestParamInfo<RangeCase> &info) { return std::string(info.param.name); });

TEST(PlsqlRangesTest, RangesCarryIndexParentLevelAndOffset)
{
    PlsqlFixture fixture;
    PlsqlAnalysis analysis(fixture.definition);
    analysis.setText(QStringLiteral("begin\n  if x then null; end if;\nend;"));
    const std::vector<TextRange> &ranges = analysis.ranges();
    // Must hold before the elements below are indexed.
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[1].index, 1);
    EXPECT_EQ(ranges[1].parent, 0);
    EXPECT_EQ(ranges[1].level, 1);
    // "begin" and the line break take 6 characters and the indent 2, so IF starts at offset 8.
    EXPECT_EQ(ranges[1].startOffset, 8);
    // A range without an enclosing block has -1 as its parent.
    EXPECT_EQ(ranges[0].parent, -1);
}

TEST(PlsqlRangesTest, StaplesSpanClosedBlocksInTheirLevelsColour)
{
    PlsqlFixture fixture;
    // Staples are drawn for rules whose pen is switched on. BEGIN gets no pen here, so its closed
    // block yields none.
    for (BlockRuleKind kind : {BlockRuleKind::IfStart, BlockRuleKind::LoopStart, BlockRuleKind::CursorStart})
        fixture.definition.setRulePen(kind, {true, Qt::black, 2, Qt::SolidLine});
    // The colour is picked by level, modulo the number of colours, and replaces the pen's black:
    // level 1 takes index 1, green, and level 2 wraps around to index 0, red.
    const QList<QColor> colors{Qt::red, Qt::green};
    fixture.definition.setStapleColors(colors);
    PlsqlAnalysis analysis(fixture.definition);
    // The trailing "begin if" leaves an IF without an end, which must not produce a staple
    // although its pen is on.
    const QString text = QStringLiteral("begin\n  loop\n    if x then\n      exit;\n    end if;\n  end loop;\nend;\nbegin if");
    analysis.setText(text);

    const std::vector<BlockStaple> staples = blockStaples(analysis, 0, int(text.size()));
    ASSERT_EQ(staples.size(), 2u) << "BEGIN draws none; the unclosed IF draws none";
    EXPECT_EQ(text.mid(staples[0].startOffset, 4), QStringLiteral("loop"));
    // endOffset is the offset of the last character itself, not one past it: 7 back from the "p"
    // of "end loop" is its "e", and 8 characters give both words.
    EXPECT_EQ(text.mid(staples[0].endOffset - 7, 8), QStringLiteral("end loop"));
    EXPECT_EQ(staples[0].color, QColor(Qt::green)); // level 1
    EXPECT_EQ(staples[1].color, QColor(Qt::red));   // level 2, colours taken in turn
    EXPECT_EQ(staples[1].width, 2);

    // Despite its name this holds an offset. "end if;" has 7 characters, so adding 8 also skips
    // the line break and lands at the start of the "end loop" line.
    const int ifLine = int(text.indexOf(QStringLiteral("end if;")));
    EXPECT_EQ(blockStaples(analysis, ifLine + 8, int(text.size())).size(), 1u) << "only the LOOP reaches past END IF";
    // With the LOOP pen off, the closed IF is the one staple left.
    fixture.definition.setRulePen(BlockRuleKind::LoopStart, {false, Qt::black, 1, Qt::SolidLine});
    EXPECT_EQ(blockStaples(analysis, 0, int(text.size())).size(), 1u);
}

TEST(PlsqlRangesTest, CommentRunsAreOneRangeUntilCode)
{
    PlsqlFixture fixture;
    // Line and block comments join into one run whatever their form. The statement between them
    // ends the run, so "-- four" starts a new range that is both its first and last token. The
    // true argument is needed because describe leaves comment ranges out by default.
    EXPECT_EQ(fixture.rangesOf(QStringLiteral("-- one\n/* two */\n-- three\nx := 1; -- four"), true),
              QStringList({"Comment start: -- one..-- three", "Comment start: -- four..-- four"}));
}

TEST(PlsqlRangesTest, DisabledRulesMakeNoRanges)
{
    PlsqlFixture fixture;
    const QString text = QStringLiteral("--region R\ncreate package body p is\n procedure a is begin null; end;\nend;\n--endregion");
    EXPECT_EQ(fixture.rangesOf(text).filter(QStringLiteral("User_Region")).size(), 0); // off by default
    // rangesOf builds a new analysis on each call, so the changed rule applies to the second call
    // without any further step.
    fixture.definition.setRuleEnabled(BlockRuleKind::FunctionSeparator, false);
    EXPECT_EQ(fixture.rangesOf(text).filter(QStringLiteral("Separator")).size(), 0);
}

TEST(PlsqlRangesTest, LookupsByOffsetAndName)
{
    PlsqlFixture fixture;
    PlsqlAnalysis analysis(fixture.definition);
    const QString text = QStringLiteral("begin\n  if x then\n    y := 1;\n  end if;\nend;");
    analysis.setText(text);
    const int y = int(text.indexOf(u'y'));
    EXPECT_EQ(analysis.tokenText(analysis.tokenAtOrBefore(y)), u"y");
    // An offset between two tokens belongs to the token before it, here the last one on the
    // previous line.
    EXPECT_EQ(analysis.tokenText(analysis.tokenAtOrBefore(y - 1)), u"then"); // in the gap before y
    EXPECT_EQ(analysis.tokenAtOrBefore(0), 0);
    analysis.setText(QStringLiteral("  ") + text);
    // Offset 1 lies in the leading blanks, before the first token, so there is nothing to return
    // and the answer is -1.
    EXPECT_EQ(analysis.tokenAtOrBefore(1), -1);
    // Puts the unshifted text back, because y was computed from it.
    analysis.setText(text);

    EXPECT_EQ(analysis.ranges()[size_t(analysis.innermostRangeAt(y))].rule->name, QStringLiteral("if start"));
    // The offset of the semicolon, just after the "if" that is the last token of the IF range.
    const int afterEndIf = int(text.indexOf(QStringLiteral("if;"))) + 2;
    const auto currentBlock = [](const BlockRule &rule) { return rule.currentBlock; };
    // nearestRange still answers with the IF block here, not with the BEGIN around it. The
    // predicate limits the choice to rules flagged as currentBlock.
    EXPECT_EQ(analysis.ranges()[size_t(analysis.nearestRange(afterEndIf, currentBlock))].rule->name,
              QStringLiteral("if start"));
    // An offset beyond the text gives -1, which must not be used as an index into ranges.
    EXPECT_EQ(analysis.innermostRangeAt(int(text.size()) + 5), -1);

    // Rule names are found whatever their case: the upper-case and lower-case spellings both
    // succeed, and an unknown name gives a null pointer.
    ASSERT_NE(fixture.definition.rule(u"FUNCTION END ;"), nullptr);
    EXPECT_EQ(fixture.definition.rule(u"function end ;")->kind, BlockRuleKind::FunctionEndSemicolon);
    EXPECT_EQ(fixture.definition.rule(u"no such rule"), nullptr);
    // Other tests rely on the reserved-word rule being first when they fetch it with front().
    EXPECT_EQ(fixture.definition.rules().front().name, QStringLiteral("PL/SQL Reserved words"));
}

TEST(PlsqlRangesTest, StructureTreeGroupsDeclarationsUnderTheirRoutine)
{
    PlsqlFixture fixture;
    PlsqlAnalysis analysis(fixture.definition);
    // Holds a variable, a constant, a parameter and a local type, so that grouping is checked in
    // the package as well as inside a routine.
    analysis.setText(QStringLiteral("create or replace package body pkg is\n"
                                    "  g_count number;\n  c_max constant number := 5;\n"
                                    "  procedure p(a number) is\n    type t_list is table of number;\n"
                                    "  begin null; end p;\nend pkg;\n/"));
    const std::vector<StructureNode> tree = analysis.structureTree();
    ASSERT_EQ(tree.size(), 1u);
    EXPECT_EQ(tree[0].text, QStringLiteral("package body pkg"));
    // Flattens three levels below the package into indented lines, so that one comparison covers
    // both order and nesting.
    QStringList lines;
    for (const StructureNode &node : tree[0].children) {
        lines.append(node.text);
        for (const StructureNode &child : node.children) {
            lines.append(QStringLiteral("  ") + child.text);
            for (const StructureNode &grandChild : child.children)
                lines.append(QStringLiteral("    ") + grandChild.text);
        }
    }
    // Parameter a is listed under the procedure's Variables. The constant is shown with its type
    // but without its value, while the variables show their name alone.
    EXPECT_EQ(lines, QStringList({"Variables", "  g_count", "Constants", "  c_max number", "procedure p",
                                  "  Variables", "    a", "  Types", "    type t_list"}));
}

} // namespace
