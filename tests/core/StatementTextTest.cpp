/*
 * Checks the text functions that examine and adjust a statement as a plain string, without a full
 * parse. They cut comments, find the first word to tell queries from blocks and DDL, and fix the
 * end of a command. Others comment out an INTO clause and bring hints into one form. Most tests
 * are tables of input and exact output, where blanks and line breaks count.
 */
#include "core/sqltext/StatementText.h"

#include <gtest/gtest.h>

namespace {

TEST(StatementTextTest, LineCommentsAreCutOutsideQuotesOnly)
{
    // The line break after a cut comment stays as it was, LF or CRLF. Counting by line also means
    // that a literal running over two lines does not protect dashes at the start of the second.
    const std::pair<const char *, const char *> cases[] = {
        {"select 1 -- one\nfrom dual -- two", "select 1 \nfrom dual "},
        {"select '--not a comment' from dual", "select '--not a comment' from dual"},
        {"select \"a--b\" from t -- gone", "select \"a--b\" from t "},
        // Quotes count within each line: an apostrophe in one line's block comment leaves the next
        // line's literal whole and still cuts its comment.
        {"/* don't */\nwhere username = 'a--b' -- c", "/* don't */\nwhere username = 'a--b' "},
        {"insert into t values ('line 1\n-- line 2')", "insert into t values ('line 1\n"},
        {"select 'it''s' -- x\r\nfrom dual", "select 'it''s' \r\nfrom dual"},
    };
    for (const auto &[sql, expected] : cases)
        EXPECT_EQ(Delete__Comments(sql), expected) << sql;
}

TEST(StatementTextTest, LeadingCommentsAndClearedCommand)
{
    EXPECT_EQ(DeleteCommentsLeft("  -- a\n /* b */\n\t-- c\r\nselect 1"), "select 1");
    // A block comment without an end swallows the rest of the text.
    EXPECT_EQ(DeleteCommentsLeft("/* never closed select 1"), "");
    EXPECT_EQ(DeleteCommentsLeft("-- only a comment"), "");
    // Comments, blanks and opening brackets go first, then the text is lowered and cut to ten
    // characters: "select * f".
    EXPECT_EQ(GetClearCmd("-- c\n  ((SELECT * FROM dual"), "select * f");
}

TEST(StatementTextTest, StatementKinds)
{
    struct Case
    {
        const char *cmd;
        bool select, transaction, createOrDrop;
    };
    // The keyword must be a whole word with something after it: a tab or line break will do, but
    // "select" alone and "selected_rows" are not queries.
    const Case cases[] = {
        {"-- header\n   (select 1 from dual)", true, false, false},
        {"select", false, false, false},
        {"  ((SeLeCt\t1 from dual))", true, false, false},
        {"EXECUTE\np", false, true, false},
        {"selected_rows", false, false, false},
        {"WITH x as (select 1 from dual) select * from x", true, false, false},
        {"/* c */ begin null; end;", false, true, false},
        {"exec p", false, true, false},
        {"execute p", false, true, false},
        {"call p()", false, true, false},
        {"create table t (a int)", false, false, true},
        {"drop\ntable t", false, false, true},
        {"update t set a = 1", false, false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(cmdIsSelect(QString::fromUtf8(c.cmd)), c.select) << c.cmd;
        EXPECT_EQ(cmdForInitTransaction(c.cmd), c.transaction) << c.cmd;
        EXPECT_EQ(cmdIsCreateOrDrop(c.cmd), c.createOrDrop) << c.cmd;
    }
    // A star ends the word as a blank does. The comparison respects letter case, so mixed-case
    // text has to be lowered beforehand.
    EXPECT_TRUE(IsFirstWord("select*", "select"));
    EXPECT_FALSE(IsFirstWord("Select 1", "select"));
}

TEST(StatementTextTest, WordsAndEnds)
{
    // A blank ends the word even inside double quotes, while dots and the quotes themselves belong
    // to it.
    EXPECT_EQ(GetFirstWordWithDots("  scott.\"My Pkg\".proc(1)"), "scott.\"My");
    EXPECT_EQ(GetFirstWordWithDots("emp%rowtype"), "emp");
    EXPECT_EQ(EndCommand("select 1 from dual"), "select 1 from dual;");
    EXPECT_EQ(EndCommand("end;"), "end;");
    // A closing slash counts as an end, so no semicolon is added after it.
    EXPECT_EQ(EndCommand("end;\n/"), "end;\n/");
    EXPECT_EQ(EndCommand(""), "");
    // Goes from the semicolon to the end of the text; the blank before it stays, and without a
    // semicolon nothing is trimmed.
    EXPECT_EQ(FixSelectEnd("select 1 from dual ;  \n"), "select 1 from dual ");
    EXPECT_EQ(FixSelectEnd("select 1 from dual  "), "select 1 from dual  ");
}

TEST(StatementTextTest, IntoClauseIsCommentedOut)
{
    // The comment covers the clause up to FROM, including BULK COLLECT. A comment end inside the
    // clause is split into "* /", otherwise it would close the new comment too early. The INTO of
    // an INSERT is left alone.
    const std::pair<const char *, const char *> cases[] = {
        {"select a, b into x, y from t", "select a, b /*  into x, y */  from t"},
        {"SELECT count(*)\nINTO n\nFROM t", "SELECT count(*) /* \nINTO n */ \nFROM t"},
        {"select a bulk collect into l from t", "select a /*  bulk collect into l */  from t"},
        {"select a into /*x*/ l from(t)", "select a /*  into /*x* / l */  from(t)"},
        {"select a from t", "select a from t"},
        {"insert into t select * from s", "insert into t select * from s"},
    };
    for (const auto &[sql, expected] : cases)
        EXPECT_EQ(CommentInto(sql), expected) << sql;
}

TEST(StatementTextTest, HintsAreNormalised)
{
    // Bare text, a block hint and a line hint give the same form with one blank after it, and an
    // empty hint gives an empty string.
    const std::pair<const char *, const char *> cases[] = {
        {"append", "/*+ append */ "},
        {" /*+ parallel(t 4) */ ", "/*+ parallel(t 4) */ "},
        {"-- + no_append", "/*+ no_append */ "},
        {"  ", ""},
        {"/*+ */", ""},
    };
    for (const auto &[hint, expected] : cases)
        EXPECT_EQ(GetHintsStr(hint), expected) << hint;
}

} // namespace
