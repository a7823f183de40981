/*
 * Checks the searching and replacing of text inside SQL: escaping for LIKE, whole-word
 * replacement, and finding words and positions. Positions count from 1, but the functions report a
 * miss differently: FindText and InStr give -1, PosToLeft gives 0.
 */
#include "core/sqltext/TextSearch.h"

#include <gtest/gtest.h>

namespace {

TEST(TextSearchTest, LikePatternMatchesTheTextLiterally)
{
    // Escapes the two wildcards and the backslash itself, matching the character named in
    // LikeEscapeClause. Apostrophes are left as they are.
    EXPECT_EQ(PrepareFindTextForEscape("EMP_100%"), "EMP\\_100\\%");
    EXPECT_EQ(PrepareFindTextForEscape("C:\\dir"), "C:\\\\dir");
    EXPECT_EQ(PrepareFindTextForEscape("x' or '1'='1"), "x' or '1'='1");
    EXPECT_EQ(LikeEscapeClause, u" escape '\\'");
}

TEST(TextSearchTest, WholeWordReplacement)
{
    // A name followed by a dot is a qualifier and stays, and emp_x is another word. Inserted text
    // is not searched again, so "emp emp" does not grow.
    const std::tuple<const char *, const char *, const char *, const char *> cases[] = {
        {"select * from emp where emp.id=1", "emp", "scott.emp", "select * from scott.emp where emp.id=1"},
        {"select * from emp_x, EMP", "emp", "e", "select * from emp_x, e"},
        {"a=EMP!", "emp", "e", "a=e!"},
        {"(emp)", "emp", "emp emp", "(emp emp)"},
        {"emp", "emp", "x", "x"},
        {"a b", "b", "x", "a b"},
        {"text", "", "x", "text"},
    };
    for (const auto &[text, from, to, expected] : cases)
        EXPECT_EQ(StrictReplaceForQuery(text, from, to), expected) << text;
}

TEST(TextSearchTest, FindText)
{
    struct Case
    {
        const char *source, *sub;
        bool caseSensitive, wholeWord;
        int startFrom, expected;
    };
    // An underscore or dollar sign belongs to the word, so the whole-word search passes the id at
    // 6 in "user_id = id" and finds the one at 11. A start of 0 works like 1.
    const Case cases[] = {
        {"abc", "abc", false, false, 1, 1},
        {"user_id = id", "id", false, true, 1, 11},
        {"user_id = id", "id", false, false, 1, 6},
        {"User_ID", "id", true, false, 1, -1},
        {"User_ID", "id", false, false, 0, 6},
        {"abcabc", "abc", false, false, 2, 4},
        {"abcabc", "abc", false, false, 5, -1},
        {"abc", "", false, false, 1, -1},
        {"ab", "abc", false, false, 1, -1},
        {"$id id", "id", false, true, 1, 5},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FindText(c.source, c.sub, c.caseSensitive, c.wholeWord, c.startFrom), c.expected)
            << c.source << " / " << c.sub;
}

TEST(TextSearchTest, PositionsToTheLeftAndNthOccurrence)
{
    // Matches begin at 1, 4 and 7, and one must begin strictly before the given position: 5 finds
    // 4, but 4 finds 1.
    EXPECT_EQ(PosToLeft("ab", "ab ab ab", 5), 4);
    EXPECT_EQ(PosToLeft("ab", "ab ab ab", 4), 1);
    EXPECT_EQ(PosToLeft("ab", "ab ab ab", 2147483647), 7);
    EXPECT_EQ(PosToLeft("ab", "ab ab ab", 1), 0);
    EXPECT_EQ(PosToLeft("", "ab", 2), 0);

    EXPECT_EQ(InStr("a,b,c", ",", 0, 2), 4);
    EXPECT_EQ(InStr("a,b,c", ",", 1, 1), 2);
    // The search begins after the given position, so the comma at 2 is passed over. Occurrence 0
    // returns the start unchanged.
    EXPECT_EQ(InStr("a,b,c", ",", 2, 1), 4);
    EXPECT_EQ(InStr("a,b,c", ",", 0, 3), -1);
    EXPECT_EQ(InStr("a,b,c", ",", 3, 0), 3);
}

TEST(TextSearchTest, WordsAtAPosition)
{
    EXPECT_EQ(GetWordEngAtWj("select", 1), "select");
    // Blanks at the position are skipped, and the word ends before the digit.
    EXPECT_EQ(GetWordEngAtWj("x :=   value1;", 5), "value");
    EXPECT_EQ(GetWordEngAtWj(QString(600, u'a'), 1).size(), 500);
    EXPECT_EQ(GetVariableAtWj("where a = :p_id.x$# + 1", 10), ":p_id.x$#");
    EXPECT_TRUE(ExistWordWithStartText("emp", "emp"));
    EXPECT_TRUE(ExistWordWithStartText("select emp from dual", "emp"));
    EXPECT_FALSE(ExistWordWithStartText("select xemp from dual", "emp"));
}

} // namespace
