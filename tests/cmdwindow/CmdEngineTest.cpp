/*
 * Runs commands through TCmdEngine against a text console and compares the printed text, the list
 * of errors and the spool files with literal expectations. Single lines and small scripts go in
 * through paste(), which returns what they printed; run() prepares tables, and RumCmdMain() starts
 * script files. The console text holds the echoed commands and the prompts as well as the results,
 * so spaces at line ends count in the comparisons. A setting made in one paste(), such as the
 * array size, still holds in the next one of the same test.
 */
#include "platform/oracle/SqlMonitor.h"
#include "tests/cmdwindow/CmdEngineFixture.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QThread>

namespace {

// A failed ASSERT in this helper leaves only the helper, and the calling test goes on. The file is
// closed when the QFile goes out of scope, so a script is complete on disk before the engine opens
// it.
void writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

// A file that cannot be opened gives "<missing>" instead of an empty string, so a failed
// comparison tells an absent spool file from an empty one.
QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
}

using CmdEngineTest = CmdEngineFixture;

TEST_F(CmdEngineTest, StartShowsTheConnectionAndAPrompt)
{
    // A second engine on the same session gets its own console, so the four lines counted below
    // come from ShowStart() alone.
    TextConsole fresh;
    TCmdEngine other(session, fresh, *host);
    other.ShowStart();
    EXPECT_EQ(fresh.lines.size(), 4);
    EXPECT_TRUE(fresh.lines[0].startsWith(QStringLiteral("Connected to Oracle"))) << fresh.lines[0].toStdString();
    EXPECT_EQ(fresh.lines[1], QStringLiteral("Connected as SCOTT@demo"));
    EXPECT_EQ(fresh.lines[2], QString());
    EXPECT_EQ(fresh.lines[3], QStringLiteral("SQL> "));
}

TEST_F(CmdEngineTest, ScriptOfEveryKindPrintsTheConsoleText)
{
    // One paste covers queries, SET, PROMPT, REM, a three-line UPDATE, EXEC, failures and an
    // ignored command. The order matters: the first query shows a null LOC as blanks, and the
    // second, after SET NULL and SET COLSEP, shows it as "(null)" followed by "|".
    const QString text = paste(QStringLiteral(
        "-- departments\n"
        "select * from dept order by deptno;\n"
        "set feedback on\n"
        "set null (null)\n"
        "set colsep |\n"
        "select loc from dept where deptno = 20;\n"
        "prompt  Done\n"
        "rem nothing\n"
        "update dept\nset loc = 'DALLAS'\nwhere deptno = 20;\n"
        "exec null\n"
        "select * from missing;\n"
        "show sqlcode\n"
        "set heading off\n"
        "select deptno from dept where 1 = 0;\n"
        "set bogus on\n"
        "show user\n"
        "define x = 1\n"));
    // The column separator follows the last column too, which is why rows end in a space, or in
    // "|" after SET COLSEP. An UPDATE over three lines is echoed with the numbers 2 and 3. SHOW
    // SQLCODE prints 942 because the failed query just before it left its code behind, and a
    // failure does not stop the lines after it.
    EXPECT_EQ(text.toStdString(), R"(SQL> -- departments
SQL> select * from dept order by deptno;

DEPTNO      DNAME          LOC           
----------- -------------- ------------- 
10          ACCOUNTING     NEW YORK      
20          RESEARCH                     

2 rows selected
SQL> set feedback on
SQL> set null (null)
SQL> set colsep |
SQL> select loc from dept where deptno = 20;

LOC          |
-------------|
(null)       |

1 row selected
SQL> prompt  Done
  Done
SQL> rem nothing
SQL> update dept
  2  set loc = 'DALLAS'
  3  where deptno = 20;

1 row updated
SQL> exec null

PL/SQL procedure successfully completed
SQL> select * from missing;
ORA-00942: table or view does not exist
SQL> show sqlcode
sqlcode 942
SQL> set heading off
SQL> select deptno from dept where 1 = 0;


no rows selected
SQL> set bogus on
Unknown SET option "bogus on"
SQL> show user
USER is "SCOTT"
SQL> define x = 1
Command "define" ignored.
SQL> )");
    // Errors are collected in the order they were printed. An ignored command counts as one, just
    // as a database error does.
    EXPECT_EQ(console.errors, (QStringList{"ORA-00942: table or view does not exist", "Unknown SET option \"bogus on\"",
                                           "Command \"define\" ignored."}));
}

TEST_F(CmdEngineTest, RowsPastTheFirstPagePrintAndSpoolAsTheFirstPage)
{
    run(QStringLiteral("create table t (id number(9), amount number(12,2), ratio float, hired date, name varchar2(12))"));
    // The seven rows mix the kinds of value: AMOUNT runs from -1999.75 for level 1 to 4001.75 for
    // level 7, and even levels have a time of day while odd ones are at midnight. NAME is null for
    // levels 3 and 6, Cyrillic for 1, 4 and 7, and holds a quote for 2 and 5.
    run(QStringLiteral("insert into t select level, level * 1000.25 - 3000, level / 4, "
                       "case mod(level, 2) when 0 then to_date('2016-03-05 13:04:05', 'yyyy-mm-dd hh24:mi:ss') "
                       "else to_date('2010-01-05', 'yyyy-mm-dd') end, "
                       "decode(mod(level, 3), 0, null, 1, 'Жук ' || level, 'x''y') from dual connect by level <= 7"));
    run(QStringLiteral("commit"));
    const QString file = folder.filePath(QStringLiteral("rows.lst"));
    // Prints the table with the given array size and returns the console text with the spool
    // file's content. SET ARRAYSIZE is pasted separately because its echo holds the number and
    // would make the two texts differ. SPOOL OFF has to come before the file is read, and
    // "replace" lets the second call write over the first one's file.
    const auto printed = [this, &file](int arraySize) {
        paste(QStringLiteral("set arraysize %1").arg(arraySize));
        const QString text = paste(QStringLiteral("set null (null)\nspool ") + file
                                   + QStringLiteral(" replace\nselect * from t order by id;\nspool off"));
        return std::pair(text, readFile(file));
    };
    // Two rows come with the query; the rest arrive page by page.
    const auto [paged, pagedSpool] = printed(2);
    // An array size far above seven takes all rows with the query, so this text is the reference
    // for the paged one.
    const auto [whole, wholeSpool] = printed(5000);
    EXPECT_EQ(paged.toStdString(), whole.toStdString());
    EXPECT_EQ(pagedSpool.toStdString(), wholeSpool.toStdString());
    // Levels 1, 4 and 7 carry the Cyrillic name. If paging lost or repeated a row, this count or
    // the row total below would change.
    EXPECT_EQ(paged.count(QStringLiteral("Жук")), 3);
    EXPECT_EQ(paged.count(QStringLiteral("(null)")), 1 + 2); // the echo of SET NULL, two rows
    EXPECT_TRUE(paged.contains(QStringLiteral("\n7 rows selected"))) << paged.toStdString();
}

TEST_F(CmdEngineTest, ValuesOfEachKindFillTheirColumnsCutOrPadded)
{
    run(QStringLiteral("create table v (id number(9), amount number(12,2), big number, ratio float, at date, "
                       "name varchar2(6))"));
    // BIG has 17 digits and the date a time of day, so both are longer than their columns in the
    // expected output.
    run(QStringLiteral("insert into v values (1, -0.5, 12345678901234567, 0.25, "
                       "to_date('2016-03-05 13:04:05', 'yyyy-mm-dd hh24:mi:ss'), 'Жук')"));
    run(QStringLiteral("insert into v values (-22, 1000, 7, 1.5e10, to_date('2010-01-05', 'yyyy-mm-dd'), 'abcdef')"));
    run(QStringLiteral("insert into v values (333, 12.05, null, -3, to_date('2010-01-05', 'yyyy-mm-dd'), null)"));
    run(QStringLiteral("insert into v values (4444, null, 0, null, null, 'x')"));
    run(QStringLiteral("commit"));
    // With an array size of 1 one row comes with the query and the others from the cursor a page at
    // a time; with 5000 all come with the query.
    for (const int arraySize : {1, 5000}) {
        paste(QStringLiteral("set arraysize %1").arg(arraySize));
        const QString text = paste(QStringLiteral("select * from v order by abs(id);"));
        // A number too wide for its column is shown as 15 "#" signs, since cut digits would read
        // as another number. Text is simply cut: "5 Mar 2016 13:04:05" has 19 characters and loses
        // its last one in a column of 18. Dates at midnight print without a time, nulls as blanks,
        // and ordering by abs(id) puts -22 second.
        EXPECT_EQ(text.toStdString(), R"(SQL> select * from v order by abs(id);

ID          AMOUNT          BIG             RATIO           AT                 NAME   
----------- --------------- --------------- --------------- ------------------ ------ 
1           -0.5            ############### 0.25            5 Mar 2016 13:04:0 Жук    
-22         1000            7               1.5e+10         5 Jan 2010         abcdef 
333         12.05                           -3              5 Jan 2010                
4444                        0                                                  x      

4 rows selected

SQL> )") << arraySize;
    }
}

TEST_F(CmdEngineTest, NestedScriptsRunFromTheirOwnFolderAndEchoWithEchoOn)
{
    const QString sub = folder.filePath(QStringLiteral("sub"));
    ASSERT_TRUE(QDir().mkpath(sub));
    // SET ECHO ON is missing from the expected text because echo was still off when that line was
    // read. "@@child" has neither folder nor extension: it is found beside main.sql, and ".sql" is
    // added.
    writeFile(sub + QStringLiteral("/main.sql"), QStringLiteral("set echo on\nprompt in main\n@@child\nprompt back"));
    writeFile(sub + QStringLiteral("/child.sql"), QStringLiteral("select dname from dept where deptno = 10;\n"));
    console.lines.clear();
    engine->RumCmdMain(QStringLiteral("@") + sub + QStringLiteral("/main"), true);
    EXPECT_EQ(console.text().toStdString(), R"(SQL> prompt in main
 in main
SQL> @@child
SQL> select dname from dept where deptno = 10;

DNAME          
-------------- 
ACCOUNTING     
SQL> prompt back
 back
SQL> )");
    console.lines.clear();
    engine->RumCmdMain(QStringLiteral("@nowhere/none"), true);
    // value(0) gives an empty string when no error was reported, so the comparison fails cleanly
    // instead of reading past the list. The message names the file with the added ".sql".
    EXPECT_EQ(console.errors.value(0), QStringLiteral("unable to open file \"nowhere/none.sql\""));
}

TEST_F(CmdEngineTest, ScriptCallingItselfStopsAtTheNestingLimit)
{
    const QString self = folder.filePath(QStringLiteral("self.sql"));
    writeFile(self, QStringLiteral("@@self"));
    engine->RumCmdMain(QStringLiteral("@") + self, true);
    // Exactly one error is expected: the innermost call reports the limit, and the scripts around
    // it end without adding their own.
    EXPECT_EQ(console.errors, QStringList{QStringLiteral("Maximum nested script depth of 20 exceeded")});
}

TEST_F(CmdEngineTest, SpoolWritesWhatTheConsoleShowedAndReplacesOnlyWhenTold)
{
    const QString file = folder.filePath(QStringLiteral("out.lst"));
    paste(QStringLiteral("spool ") + file + QStringLiteral("\nselect deptno from dept where deptno = 10;\nprompt end\nspool off"));
    // The SPOOL command that opens the file is not in it, but the echo of SPOOL OFF is, because
    // that line is written before the file closes. The prompt that follows is left out.
    EXPECT_EQ(readFile(file).toStdString(), R"(SQL> select deptno from dept where deptno = 10;

DEPTNO      
----------- 
10          

SQL> prompt end
 end
SQL> spool off
)");
    // Without an option an existing file is refused, so the text of the first spool has to
    // survive.
    paste(QStringLiteral("spool ") + file + QStringLiteral("\nprompt again\nspool off"));
    EXPECT_EQ(console.errors.last().left(5), QStringLiteral("File "));
    EXPECT_TRUE(readFile(file).startsWith(QStringLiteral("SQL> select"))) << "an existing spool file stays";

    // "append" keeps the earlier text and adds the new lines after it; "replace", tried next,
    // leaves only its own lines.
    paste(QStringLiteral("spool ") + file + QStringLiteral(" append\nprompt more\nspool off"));
    EXPECT_TRUE(readFile(file).endsWith(QStringLiteral("SQL> prompt more\n more\nSQL> spool off\n")));
    paste(QStringLiteral("spool ") + file + QStringLiteral(" replace\nprompt new\nspool off"));
    EXPECT_EQ(readFile(file), QStringLiteral("SQL> prompt new\n new\nSQL> spool off\n"));
    EXPECT_EQ(paste(QStringLiteral("show spool")), QStringLiteral("SQL> show spool\nspool OFF\nSQL> "));
}

TEST_F(CmdEngineTest, SpoolReplacesItsFileOnlyWhenItEndsAndRefusesAFileItCannotOpen)
{
    const QString file = folder.filePath(QStringLiteral("keep.lst"));
    writeFile(file, QStringLiteral("old spool\n"));
    // The paste ends without SPOOL OFF, so the spool is still open when the file is read next.
    paste(QStringLiteral("spool ") + file + QStringLiteral(" replace\nprompt new"));
    EXPECT_EQ(readFile(file), QStringLiteral("old spool\n")) << "the old file stays whole while the spool runs";
    paste(QStringLiteral("spool off"));
    EXPECT_EQ(readFile(file), QStringLiteral("SQL> prompt new\n new\nSQL> spool off\n"));

    // A file where a folder should be: refused at once, and nothing is spooled.
    paste(QStringLiteral("spool ") + file + QStringLiteral("/sub/out.lst\nprompt lost"));
    // keep.lst is a file, so no folder "sub" can exist under it. SHOW SPOOL then confirms that the
    // refused command left no spool open.
    EXPECT_EQ(console.errors.last().left(27), QStringLiteral("Cannot write the spool file"));
    EXPECT_EQ(paste(QStringLiteral("show spool")), QStringLiteral("SQL> show spool\nspool OFF\nSQL> "));
}

TEST_F(CmdEngineTest, PasswordOfConnectNeverReachesEchoHistorySpoolOrMonitor)
{
    QStringList monitored;
    SqlMonitor &monitor = SqlMonitor::instance();
    monitor.setActive(true);
    // The monitor is one shared instance, so the guard turns it off again however the test ends.
    // Guards run in reverse order: the connection goes first, while the list it writes to still
    // exists.
    const auto inactive = qScopeGuard([&monitor] { monitor.setActive(false); });
    const QMetaObject::Connection reports = QObject::connect(
        &monitor, &SqlMonitor::statementExecuted, [&monitored](const QString &text) { monitored << text; });
    const auto disconnected = qScopeGuard([&reports] { QObject::disconnect(reports); });
    const QString file = folder.filePath(QStringLiteral("logon.lst"));
    const QString text = paste(QStringLiteral("spool ") + file + QStringLiteral("\nconnect scott/tiger@demo\nspool off"));
    // Without this check the loop below would pass on an empty list and prove nothing.
    EXPECT_FALSE(monitored.isEmpty()) << "the logon's own statements are reported";
    for (const QString &report : std::as_const(monitored))
        EXPECT_FALSE(report.contains(QStringLiteral("tiger"))) << report.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("tiger")));
    // The mask has eight asterisks for a password of five letters, so it does not give away the
    // length.
    EXPECT_TRUE(text.contains(QStringLiteral("SQL> connect scott/********@demo")));
    EXPECT_TRUE(text.contains(QStringLiteral("Connected as scott@demo")));
    EXPECT_FALSE(readFile(file).contains(QStringLiteral("tiger")));
    for (const QString &entry : engine->history().entries())
        EXPECT_FALSE(entry.contains(QStringLiteral("tiger"))) << entry.toStdString();
    // The short form CONN with a wrong password has to reach the server and bring back its logon
    // error.
    paste(QStringLiteral("conn scott/wrong"));
    EXPECT_EQ(console.errors.last().left(9), QStringLiteral("ORA-01017"));
}

} // namespace
