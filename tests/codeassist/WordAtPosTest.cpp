#include "codeassist/text/WordAtPos.h"

#include <gtest/gtest.h>

namespace {

struct WordCase
{
    const char *name;
    const char *line; // "<|>" marks the 1-based position: the character after it
    bool collection;
    const char *expected;
};

class FullWordFromText : public ::testing::TestWithParam<WordCase>
{
};

TEST_P(FullWordFromText, ReadsTheDottedNameAtThePosition)
{
    QString line = QString::fromUtf8(GetParam().line);
    const int position = int(line.indexOf(QLatin1String("<|>"))) + 1;
    line.remove(QLatin1String("<|>"));
    EXPECT_EQ(GetFullWordFromText(line, position, GetParam().collection), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Table, FullWordFromText,
    ::testing::Values(
        WordCase{"MiddleOfThreeParts", "x := scott.pk<|>g.member(1);", false, "scott.pkg.member"},
        WordCase{"FirstOfThreeParts", "x := sc<|>ott.pkg.member;", false, "scott.pkg.member"},
        WordCase{"DotBetweenQuotedNames", "select * from \"Scott\"<|>.\"My Tab\" t", false, "\"Scott\".\"My Tab\""},
        WordCase{"QuotedSecondPart", "select * from scott.\"My<|>Tab\" t", false, "scott.\"MyTab\""},
        WordCase{"CollectionIndexEndsTheName", "v := t_ta<|>b(i).field;", true, "t_tab(i)"},
        WordCase{"NoIndexWithoutCollection", "v := t_ta<|>b(i).field;", false, "t_tab"},
        WordCase{"OneLetterAliasAtLineStart", "e.en<|>ame, e.sal", false, "e.ename"},
        WordCase{"OneLetterOwnerBeforeTheCaret", "e<|>.ename", false, "e.ename"},
        WordCase{"OpeningParenthesisReadsTheWordAfter", "nvl<|>(comm, 0)", false, "comm"},
        WordCase{"ClosingParenthesisReadsTheWordBefore", "nvl(comm<|>)", false, "comm"},
        WordCase{"DotReadsTheWordBefore", "emp<|>.sal", false, "emp.sal"},
        WordCase{"PositionPastTheLine", "emp.sal<|>", false, ""},
        WordCase{"EmptyLine", "<|>", false, ""}),
    [](const ::testing::TestParamInfo<WordCase> &info) { return std::string(info.param.name); });

TEST(TextAtPos, PositionsOutsideTheLineLeaveTheCallersBounds)
{
    int start = 7;
    int stop = 9;
    EXPECT_EQ(GetTextAtPos(QStringLiteral("abc"), 0, 3, start, stop), QString());
    EXPECT_EQ(GetTextAtPos(QStringLiteral("abc"), 4, 3, start, stop), QString());
    EXPECT_EQ(GetTextAtPos(QStringLiteral("abc"), 2, 10, start, stop), QStringLiteral("abc")); // Len beyond the line
    EXPECT_EQ(start, 1);
    EXPECT_EQ(stop, 3);
}

} // namespace
