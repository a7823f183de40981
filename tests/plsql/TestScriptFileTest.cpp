#include "plsql/testwindow/TestScriptFile.h"

#include <gtest/gtest.h>

namespace {

// A file in the layout as the window writes it: two parameters, a two-level watch tree, a script
// line that itself begins with "-- ".
const QStringList kFixture = {
    "-- Tesmora Test script", "-- 1", "-- 3",
    "begin",  "-- :n := 1;", "  :n := get_department_name(:d); end;",
    "-- 2",
    "-- d", "-- True", "-- 1", "-- Integer", "-- 50", "-- IN",
    "-- n", "-- True", "-- 3", "-- String", "-- Shipping", "-- IN/OUT",
    "-- 2",
    "-- rec", "-- True", "-- ", "-- 1", "-- ", "-- limit=10<tesmora_new_line>order=asc",
    "-- rec.name", "-- False", "-- hex", "-- 2", "-- 1", "-- ",
};

} // namespace

TEST(TestScriptFileTest, AFileInTheLayoutReadsCompleteAndWritesBackLineForLine)
{
    const TestScriptReadResult read = ReadTestScriptFileLines(kFixture);
    ASSERT_TRUE(read.isTestFile);
    ASSERT_TRUE(read.complete);
    EXPECT_EQ(read.content.script, QStringList({"begin", "-- :n := 1;", "  :n := get_department_name(:d); end;"}));
    ASSERT_EQ(read.content.params.size(), 2u);
    EXPECT_EQ(read.content.params[0].Variable, "d");
    EXPECT_EQ(read.content.params[0].Type, tptInteger);
    EXPECT_EQ(read.content.params[0].Value, "50");
    EXPECT_EQ(read.content.params[0].InOut, "IN");
    ASSERT_EQ(read.content.watches.size(), 2u);
    EXPECT_EQ(read.content.watches[0].ExtVarSettings, "limit=10\r\norder=asc");
    EXPECT_EQ(read.content.watches[1].Parent_ID, "1");
    EXPECT_FALSE(read.content.watches[1].CheckedVar);
    EXPECT_EQ(TestScriptFileLines(read.content), kFixture);
}

TEST(TestScriptFileTest, LineBreaksInValuesAndNamesStayOnOneLine)
{
    TestScriptContent content;
    content.script = {"begin :v := :v; end;"};
    TestParamRow row;
    row.Variable = "v";
    row.Type = tptString;
    row.Value = "first\r\nsecond\nthird";
    content.params = {row};
    TestWatchRow watch;
    watch.VarName = "a\nb";
    content.watches = {watch};
    const QStringList lines = TestScriptFileLines(content);
    EXPECT_EQ(lines.size(), 3 + 1 + 1 + 6 + 1 + 6);
    const TestScriptReadResult read = ReadTestScriptFileLines(lines);
    ASSERT_TRUE(read.complete);
    EXPECT_EQ(read.content.params[0].Value, "first\r\nsecond\r\nthird");
    EXPECT_EQ(read.content.watches[0].VarName, "a\r\nb");
}

TEST(TestScriptFileTest, PlainAndDamagedFiles)
{
    struct Case
    {
        const char *what;
        QStringList lines;
        bool isTestFile;
        bool complete;
        QStringList script;
        size_t params;
    };
    const Case cases[] = {
        {"marker without prefix", {"Tesmora Test script", "1", "1", "x", "0", "0"}, true, true, {"x"}, 0},
        {"non-numeric count", {"-- Tesmora Test script", "-- 1", "-- many", "x"}, false, true,
         {"-- Tesmora Test script", "-- 1", "-- many", "x"}, 0},
        {"other version", {"-- Tesmora Test script", "-- 2", "-- 1", "x", "-- 0", "-- 0"}, false, true,
         {"-- Tesmora Test script", "-- 2", "-- 1", "x", "-- 0", "-- 0"}, 0},
        {"plain script", {"select 1", "from dual"}, false, true, {"select 1", "from dual"}, 0},
        {"short script", {"-- Tesmora Test script", "-- 1", "-- 10", "a", "b", "c", "d", "e"}, true, false,
         {"a", "b", "c"}, 0},
        {"parameters cut short", {"-- Tesmora Test script", "-- 1", "-- 1", "x", "-- 1", "-- p", "-- True"}, true,
         false, {"x"}, 0},
        {"watch count missing", {"-- Tesmora Test script", "-- 1", "-- 1", "x", "-- 1", "-- p", "-- True", "-- 3",
                                 "-- String", "-- v", "-- IN"}, true, false, {"x"}, 1},
        {"negative count", {"-- Tesmora Test script", "-- 1", "-- 1", "x", "-- -1", "-- 0"}, true, false, {"x"}, 0},
    };
    for (const Case &c : cases) {
        const TestScriptReadResult read = ReadTestScriptFileLines(c.lines);
        EXPECT_EQ(read.isTestFile, c.isTestFile) << c.what;
        EXPECT_EQ(read.complete, c.complete) << c.what;
        EXPECT_EQ(read.content.script, c.script) << c.what;
        EXPECT_EQ(read.content.params.size(), c.params) << c.what;
    }
}
