/*
 * Checks the functions that recognize, cut, complete, split and mask command text, and the command
 * history. The tests need neither a session nor a console: literal text goes in, and the returned
 * text, lists or flags are compared. Most of them walk a table of cases and stream the input into
 * the failure message, so that a failing row can be told from its neighbours.
 */
#include "cmdwindow/CmdCommandText.h"
#include "cmdwindow/CmdHistory.h"

#include <gtest/gtest.h>

namespace {

// An empty command stands for both expectations at once: the function returns false and leaves the
// word empty.
struct Recognition
{
    const char *line;
    const char *command; // empty: no console command
};

TEST(CmdCommandText, RecognizesConsoleCommandsByTheirFirstWordOnly)
{
    // The word comes back in lower case, without leading blanks and without a closing semicolon or
    // slash: "\tSPOOL out" gives "spool". "@@sub" and "@script.sql" both give "@", so the word
    // alone does not tell them apart. "setting" shows that the whole word must match, and the
    // update that a later line starting with "set" does not count.
    const Recognition cases[] = {
        {"set timing on", "set"},
        {"\tSPOOL out", "spool"},
        {"desc;", "desc"},
        {"run/", "run"},
        {"@script.sql", "@"},
        {"@@sub", "@"},
        {"@", "@"},
        {"#", "#"},
        {"conn scott/tiger@demo", "conn"},
        {"spoo out", ""},          // only the table's spellings
        {"select 1 from dual", ""},
        {"setting = 1", ""},
        {"", ""},
        {"update t\nset a = 1", ""},
    };
    for (const Recognition &c : cases) {
        // Declared inside the loop so that no word from an earlier row can be left over when an
        // empty one is expected.
        QString word;
        const bool console = IsSQLPLusCommand(QString::fromUtf8(c.line), word);
        EXPECT_EQ(console, *c.command != 0) << c.line;
        EXPECT_EQ(word.toStdString(), c.command) << c.line;
    }
}

TEST(CmdCommandText, CutsParametersKeepingQuotedBlanksAndCase)
{
    // Unquoted words are lowered and a closing semicolon is dropped, while the one inside "a;b"
    // stays. Only one blank separates parameters, so a second one becomes part of the next: "set
    // echo" gives " echo". Quotes stay around their text.
    const std::pair<const char *, QStringList> cases[] = {
        {"SET Timing ON;", {"set", "timing", "on"}},
        {"set  echo on", {"set", " echo", "on"}},
        {"set colsep \"| \"", {"set", "colsep", "\"| \""}},
        {"set null 'N/A'", {"set", "null", "'N/A'"}},
        {"prompt a;b", {"prompt", "a;b"}},
    };
    for (const auto &[line, expected] : cases)
        EXPECT_EQ(ParseCmdToParams(QString::fromUtf8(line)), expected) << line;
    EXPECT_EQ(ParseCmdToParams(QStringLiteral("SET Null Nothing"), false), (QStringList{"SET", "Null", "Nothing"}));
}

TEST(CmdCommandText, CompleteCommandsEndWithSemicolonOrASlashLine)
{
    // Text starting with begin, declare or the creation of a procedure or function holds
    // semicolons of its own, so only a slash alone on a line completes it. A slash after other
    // text on the line does not count.
    const std::pair<const char *, bool> cases[] = {
        {"select * from t;", true},
        {"select 1 from dual", false},
        {"begin null; end;", false},
        {"DECLARE x number; begin null; end;", false},
        {"create or replace procedure p is begin null; end;", false},
        {"create function f return number is begin return 1; end;", false},
        {"create table t (n number);", true},
        {"begin null; end;\r\n/", true},
        {"select 1 from dual /", false},
        {"beginning;", true},
    };
    for (const auto &[text, complete] : cases) {
        const QString s = QString::fromUtf8(text);
        // The first argument is the last character of the text, so a case must not be empty:
        // back() needs at least one character.
        EXPECT_EQ(CanExecStatement(s.back(), s), complete) << text;
    }
}

TEST(CmdCommandText, LineNumberPrefixIsFiveCharactersAtLeast)
{
    // Both prefixes are as wide as the prompt "SQL> ", which keeps continuation lines aligned with
    // the first. In the echo below, the prompt takes the place of number 1 and numbering starts at
    // 2.
    EXPECT_EQ(GetLineNumberAsString(2), QStringLiteral("  2  "));
    EXPECT_EQ(GetLineNumberAsString(1000), QStringLiteral("1000 "));
    EXPECT_EQ(CmdEcho(QStringLiteral("select *\nfrom t;")), QStringLiteral("SQL> select *\r\n  2  from t;"));
}

struct Split
{
    const char *name;
    const char *script;
    std::vector<std::pair<const char *, bool>> commands; // text, console
};

TEST(CmdCommandText, SplitsScriptsTakingConsoleLinesOnlyWhereAStatementStarts)
{
    // In the update, "set sal = 0" stays SQL because the statement is still open. After "mgr is
    // null;" has closed the query, "connect scott/tiger" is a console command. Semicolons and the
    // block's slash line remain in the text.
    const Split cases[] = {
        {"UpdateWithSetLineStaysWhole",
         "update emp\nset sal = 0\nwhere empno = 1;",
         {{"update emp\nset sal = 0\nwhere empno = 1;", false}}},
        {"ConnectByAndStartWithStayInTheQuery",
         "select * from emp\nconnect by prior empno = mgr\nstart with mgr is null;\nconnect scott/tiger",
         {{"select * from emp\nconnect by prior empno = mgr\nstart with mgr is null;", false},
          {"connect scott/tiger", true}}},
        {"CreateDatabaseLinkConnectToIsSql",
         "create database link l\nconnect to scott identified by tiger using 'x';",
         {{"create database link l\nconnect to scott identified by tiger using 'x';", false}}},
        {"ConsoleCommandBetweenQueries",
         "select 1 from dual;\nset timing on\nselect 2 from dual;",
         {{"select 1 from dual;", false}, {"set timing on", true}, {"select 2 from dual;", false}}},
        {"BlockKeepsItsSlash",
         "begin\n  null;\nend;\n/\nexec p",
         {{"begin\n  null;\nend;\n/", false}, {"exec p", true}}},
        {"UnknownClientCommandIsNoConsoleCommand", "whenever sqlerror exit", {{"whenever sqlerror exit", false}}},
    };
    for (const Split &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<CmdScriptCommand> commands = SplitCmdScript(QString::fromUtf8(c.script));
        // The sizes must agree before the loop indexes the list, or a short result would be read
        // past its end.
        ASSERT_EQ(commands.size(), qsizetype(c.commands.size()));
        for (size_t i = 0; i < c.commands.size(); ++i) {
            EXPECT_EQ(commands[qsizetype(i)].text.toStdString(), c.commands[i].first);
            EXPECT_EQ(commands[qsizetype(i)].console, c.commands[i].second);
        }
    }
}

TEST(CmdCommandText, LeadingCommentsBecomePromptLines)
{
    const QList<CmdScriptCommand> commands
        = SplitCmdScript(QStringLiteral("-- first\n/* second */ select 1 from dual;"));
    ASSERT_EQ(commands.size(), 1);
    EXPECT_EQ(commands[0].comments, QStringLiteral("SQL> -- first\r\nSQL> /* second */\r\n"));
    EXPECT_EQ(commands[0].text, QStringLiteral("select 1 from dual;"));
}

TEST(CmdCommandText, ConnectPasswordIsMasked)
{
    // The mask has eight asterisks for both "tiger" and "secret", so it does not show the
    // password's length. What follows the password is kept.
    EXPECT_EQ(MaskConnectPassword(QStringLiteral("conn scott/tiger@demo")), QStringLiteral("conn scott/********@demo"));
    EXPECT_EQ(MaskConnectPassword(QStringLiteral("CONNECT sys/secret as sysdba")),
              QStringLiteral("CONNECT sys/******** as sysdba"));
    EXPECT_EQ(MaskConnectPassword(QStringLiteral("conn scott")), QStringLiteral("conn scott"));
    EXPECT_EQ(MaskConnectPassword(QStringLiteral("select 'a/b' from dual")), QStringLiteral("select 'a/b' from dual"));
}

TEST(CmdHistory, KeepsFiftyDistinctCommandsAndWalksThem)
{
    CmdHistory history;
    EXPECT_EQ(history.GetCommandFromBuffer(false), QStringLiteral("SQL> "));
    // Each command is added twice in a row but stored once. The 51st pushes out the oldest, so the
    // first entry is number 2.
    for (int i = 1; i <= 51; ++i) {
        history.AddCmdToBuffer(QStringLiteral("select %1 from dual").arg(i));
        history.AddCmdToBuffer(QStringLiteral("select %1 from dual").arg(i));
    }
    ASSERT_EQ(history.entries().size(), 50);
    EXPECT_EQ(history.entries().first(), QStringLiteral("select 2 from dual"));
    history.AddCmdToBuffer(QStringLiteral("select *\r\nfrom t"));
    // False steps towards older commands, true towards newer ones. Continuation lines are indented
    // by the prompt's width and a semicolon is added.
    EXPECT_EQ(history.GetCommandFromBuffer(false), QStringLiteral("SQL> select *\r\n     from t;"));
    EXPECT_EQ(history.GetCommandFromBuffer(false), QStringLiteral("SQL> select 51 from dual;"));
    EXPECT_EQ(history.GetCommandFromBuffer(true), QStringLiteral("SQL> select *\r\n     from t;"));
    // A step beyond the newest command stays on it.
    EXPECT_EQ(history.GetCommandFromBuffer(true), QStringLiteral("SQL> select *\r\n     from t;"));
}

} // namespace
