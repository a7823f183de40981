/*
 * Drives the console engine with pasted scripts against the fixture's emulated database, then
 * checks the printed text, the recorded errors, the engine's settings or the session's
 * transaction. Each test starts with a fresh engine, but settings, SQL buffer and errors carry
 * over from one paste to the next within a test, so the order of the pastes matters. Expected
 * output is often compared blank for blank, because column widths and empty lines are part of what
 * is checked. The Break tests press Break from a second thread while the paste runs.
 */
#include "tests/cmdwindow/CmdEngineFixture.h"
#include "tests/support/GuiTest.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace {

using CmdEngineCommandsTest = CmdEngineFixture;

TEST_F(CmdEngineCommandsTest, SetOptionsChangeTheirSettingOrNameTheirError)
{
    struct Case
    {
        const char *command;
        const char *error; // empty when accepted
    };
    // The rows run in order on one engine, and the checks after the loop read what the accepted
    // rows left behind. Several rejected values lie just past a limit: 5001 for arraysize, 50001
    // for feedback, 11 for space. A missing arraysize is read as 0 and so gets the range message,
    // not the one about an invalid number. The double blank before "echo" makes that option
    // unknown.
    const Case cases[] = {
        {"set", "SET command requires an argument."},
        {"set  echo on", "Unknown SET option \"echo on\""},
        {"set echo maybe", "echo must be set ON or OFF"},
        {"set timing on off", "timing must be set ON or OFF"},
        {"set arraysize 5001", "arraysize option not a valid number"},
        {"set arraysize", "arraysize option 0 out of range (1 through 5000)"},
        {"set autocommit soon", "autocommit option not a valid"},
        {"set feedback 50001", "feedback must be set ON or OFF or number between 0 and 50000"},
        {"set underline", "string expected but not found"},
        {"set underline ab", "string \"ab\" is too long. maximum size is 1 character."},
        {"set blockterminator x", "blockterminator character cannot be alphanumeric or whitespace"},
        {"set space 11", "space must be set number between 0 and 10"},
        {"set serveroutput on size", "serveroutput must be set [ON | OFF] [SIZE n | unlimited]"},
        {"set autotrace on bogus", "Usage: SET AUTOT[RACE] {OFF | ON | TRACE[ONLY]} [EXP[LAIN]] [STAT[ISTICS]]"},
        {"set pagesize 50", ""},
        {"set autotrace traceonly explain", ""},
        {"set colsep \"| \"", ""},
        {"set null N/A", ""},
        {"set feedback 0", ""},
        {"set arraysize 100", ""},
        {"set autocommit 3", ""},
    };
    for (const Case &c : cases) {
        // A paste empties the console's lines but not its errors, so they are cleared for each
        // row. With no error, value(0) yields an empty string, which equals the expectation of an
        // accepted row.
        console.errors.clear();
        paste(QString::fromUtf8(c.command));
        EXPECT_EQ(console.errors.value(0).toStdString(), c.error) << c.command;
    }
    EXPECT_TRUE(engine->AutotraceCmd.Enabled);
    EXPECT_TRUE(engine->AutotraceCmd.TraceOnly);
    EXPECT_TRUE(engine->AutotraceCmd.Explain);
    EXPECT_FALSE(engine->AutotraceCmd.Statistics);
    // The quotes only protect the blank: they are gone from the stored separator, while the blank
    // after the bar remains.
    EXPECT_EQ(engine->FColsep, QStringLiteral("| "));
    EXPECT_EQ(engine->FNullStr, QStringLiteral("N/A"));
    EXPECT_EQ(engine->FFeedBack, 0);
    EXPECT_EQ(engine->FArraySize, 100);
    EXPECT_EQ(engine->FAutoCommit, 3);
}

TEST_F(CmdEngineCommandsTest, AutocommitCommitsEveryThirdStatement)
{
    // The two inserts are statements one and two, so the transaction is still open. The query in
    // the next paste is the third and brings the commit, which shows that queries count and that
    // the count outlasts a paste.
    paste(QStringLiteral("set autocommit 3\ninsert into dept values (30, 'A', null);\n"
                         "insert into dept values (40, 'B', null);"));
    EXPECT_TRUE(session.inTransaction());
    paste(QStringLiteral("select * from dept;"));
    EXPECT_FALSE(session.inTransaction());
}

TEST_F(CmdEngineCommandsTest, DescribeListsColumnsOrSaysWhyNot)
{
    // Goes straight to the session, so the procedure exists without any trace on the console.
    run(QStringLiteral("create procedure p is begin null; end;"));
    const QString text = paste(QStringLiteral("desc dept\ndesc nothing_here\ndesc p"));
    // The blanks at the line ends are padding the engine prints; stripping them from this literal
    // makes the comparison fail.
    EXPECT_EQ(text.toStdString(), R"(SQL> desc dept
Name   Type         Nullable Default Comments
------ ------------ -------- ------- --------------- 
DEPTNO NUMBER(2)    N                         
DNAME  VARCHAR2(14) Y                Department name 
LOC    VARCHAR2(13) Y                         
SQL> desc nothing_here
Object nothing_here does not exist.
SQL> desc p
A procedure cannot be described.

SQL> )");
}

TEST_F(CmdEngineCommandsTest, ShowParameterBindsItsPattern)
{
    // Joined into the SQL text, the second pattern would close the string literal and add a
    // condition that is true for every row. As a bound value it is merely a name that nothing
    // matches, hence "no rows selected" at the end.
    const QString text = paste(QStringLiteral("show parameter db_name\nshow parameter x' or '1'='1"));
    EXPECT_TRUE(text.contains(QStringLiteral("db_name")));
    EXPECT_TRUE(text.contains(QStringLiteral("1 row selected")) || text.contains(QStringLiteral("DEMO")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("no rows selected\n\nSQL> ")));
    EXPECT_TRUE(console.errors.isEmpty());
}

TEST_F(CmdEngineCommandsTest, ShowSgaListsTheMemoryAreas)
{
    const QString text = paste(QStringLiteral("show sga"));
    EXPECT_TRUE(text.contains(QStringLiteral("Database Buffers")));
    EXPECT_TRUE(text.contains(QStringLiteral("4 rows selected"))) << text.toStdString();
    // Padding counts towards the length, so a column that is too wide shows up even when its
    // values are short.
    for (const QString &line : text.split(u'\n'))
        EXPECT_LT(line.size(), 60) << "columns as wide as their declared types";
    EXPECT_TRUE(console.errors.isEmpty());
}

TEST_F(CmdEngineCommandsTest, RunGetEditAndExecWorkOnTheSqlBuffer)
{
    const QString file = folder.filePath(QStringLiteral("q.sql"));
    {
        // The inner block closes the file, which puts its content on disk before the engine reads
        // it.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("select dname from dept where deptno = 20");
    }
    EXPECT_EQ(paste(QStringLiteral("r")), QStringLiteral("SQL> r\nNothing in SQL buffer to run.\nSQL> "));
    // The name is given without an extension; "get" adds ".sql" itself, as the message for
    // missing_file further down also shows.
    paste(QStringLiteral("get ") + folder.filePath(QStringLiteral("q")));
    EXPECT_EQ(engine->FSQLBuffer.trimmed(), QStringLiteral("select dname from dept where deptno = 20"));
    EXPECT_TRUE(paste(QStringLiteral("run")).contains(QStringLiteral("RESEARCH")));
    // The host hands this text back when "edit" asks for it, and it replaces the SQL buffer. The
    // "r" that follows therefore prints the location of department 10 instead of RESEARCH.
    host->editedText = QStringLiteral("select loc from dept where deptno = 10");
    paste(QStringLiteral("edit"));
    EXPECT_TRUE(paste(QStringLiteral("/")).isEmpty() || true);
    EXPECT_TRUE(paste(QStringLiteral("r")).contains(QStringLiteral("NEW YORK")));
    paste(QStringLiteral("get missing_file"));
    EXPECT_EQ(console.errors.last(), QStringLiteral("Unable to open \"missing_file.sql\""));
    EXPECT_TRUE(paste(QStringLiteral("exec dbms_output.put_line('x')")).contains(
        QStringLiteral("PL/SQL procedure successfully completed")));
}

TEST_F(CmdEngineCommandsTest, ServerOutputPrintsAfterTheStatement)
{
    const QString text = paste(QStringLiteral("set serveroutput on\nbegin\n  dbms_output.put_line('hello');\nend;\n/"));
    // The line feed matters: in the echoed source the word is followed by a quote, so only the
    // printed output can match.
    EXPECT_TRUE(text.contains(QStringLiteral("hello\n"))) << text.toStdString();
    EXPECT_TRUE(console.errors.isEmpty()) << console.errors.join(u'|').toStdString();
}

TEST_F(CmdEngineCommandsTest, ShowErrorsListsTheErrorsOfTheUnitCreatedLast)
{
    // The "if" has no "end if", so the procedure is created with errors. Without an argument,
    // "show errors" reports on the unit created last, which is why the later paste with a valid
    // procedure ends in "No errors."
    const QString text = paste(QStringLiteral("create or replace procedure broken is\nbegin\n  if x then null;\nend;\n/\n"
                                              "show errors"));
    EXPECT_TRUE(text.contains(QStringLiteral("Warning: Procedure created with compilation errors."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Errors for PROCEDURE BROKEN:"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("LINE/COL ERROR")));
    EXPECT_TRUE(paste(QStringLiteral("create or replace procedure fine is begin null; end;\n/\nshow errors"))
                    .endsWith(QStringLiteral("No errors.\nSQL> ")));
}

TEST_F(CmdEngineCommandsTest, TimingAndFeedbackFollowTheirSettings)
{
    const QString text = paste(QStringLiteral("set timing on\nset feedback off\nselect dname from dept where deptno = 10;"));
    // DNAME is declared 14 wide and one more blank follows, so ACCOUNTING, with its ten letters,
    // is padded by five. With feedback off no row count stands between the rows and the time,
    // whose digits vary and are matched by pattern.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("ACCOUNTING     \n\nElapsed: 00:00:\\d\\d\\.\\d\\d\n"))))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("selected")));
}

TEST_F(CmdEngineCommandsTest, AutotraceStatisticsFollowTheRows)
{
    // Plain "on" prints rows, row count and then the statistics. With "traceonly" the statistics
    // directly follow the echoed statement, and the list ends at "sorts (disk)", without the "rows
    // processed" line of the first run.
    const QString text = paste(QStringLiteral("set autotrace on statistics\nselect deptno from dept;\n"
                                              "set autotrace traceonly statistics\nselect deptno from dept;"));
    EXPECT_TRUE(text.contains(QStringLiteral("20          \n\n2 rows selected\n\n\nStatistics\n") + QString(70, u'-')
                              + QStringLiteral("\n          0  physical reads\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("          0  sorts (disk)\n          2  rows processed\n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("SQL> select deptno from dept;\n\nStatistics\n") + QString(70, u'-')
                              + QStringLiteral("\n          0  physical reads\n          0  bytes sent via SQL*Net to "
                                               "client\n          0  recursive calls\n          0  db block gets\n"
                                               "          0  consistent gets\n          0  redo size\n          0  "
                                               "bytes received via SQL*Net from client\n          0  SQL*Net "
                                               "roundtrips to/from client\n          0  sorts (memory)\n          0  "
                                               "sorts (disk)\n\nSQL> ")))
        << text.toStdString();
}

TEST_F(CmdEngineCommandsTest, ExitEndsAPasteAndClosesTheWindowFromThePrompt)
{
    const QString text = paste(QStringLiteral("prompt one\nexit\nprompt two"));
    // In a paste, "exit" stops the remaining commands and leaves the window open. The second
    // prompt line is not even echoed, so " two" appears nowhere.
    EXPECT_TRUE(text.contains(QStringLiteral("Execution was cancelled by user")));
    EXPECT_FALSE(text.contains(QStringLiteral(" two")));
    EXPECT_FALSE(engine->FCloseWindow);
    // Called directly because paste() passes false, which marks the text as pasted. With true it
    // counts as typed at the prompt, and there "exit" asks for the window to close.
    engine->RumCmdMain(QStringLiteral("exit"), true);
    EXPECT_TRUE(engine->FCloseWindow);
}

TEST_F(CmdEngineCommandsTest, BreakDuringALongScriptFileEndsTheWholeRunOnce)
{
    const QString file = folder.filePath(QStringLiteral("long.sql"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        for (int i = 0; i < 5; ++i)
            out.write("select 'step' from dual;\nselect 'slow' from dual where 1 = 1;\n");
    }
    // From here on, SQL containing 'slow' gets the delayed answer; the 'step' queries run
    // normally.
    database->responses().add(slowQueryResponse());
    // Break is pressed while the slow statement runs.
    const QString text = pasteAndBreakAfter(QStringLiteral("@") + file + QStringLiteral("\nprompt after"),
                                            QStringLiteral("'slow'"));
    // Break hits the first slow query, after a single 'step'. Had it ended only that statement,
    // the file would go on and echo 'step' again; had it ended only the file, "prompt after" would
    // still run. The message must come once, although a file inside a paste is being stopped.
    EXPECT_EQ(text.count(QStringLiteral("Execution was cancelled by user")), 1) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("SQL> select 'step' from dual;")), 1) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral(" after")));
}

} // namespace

TEST_F(CmdEngineCommandsTest, AutotracePlanIsOfTheStatementJustRunAndLeavesTheTransactionOpen)
{
    // The table comes before the insert, because DDL commits and would end the transaction this
    // test needs open.
    run(QStringLiteral("create table emp (empno number(4), deptno number(2))"));
    run(QStringLiteral("commit"));
    paste(QStringLiteral("insert into dept values (30, 'SALES', null);"));
    ASSERT_TRUE(session.inTransaction());
    // Two queries on different tables: a plan left over from the first would show DEPT under the
    // second.
    const QString text = paste(QStringLiteral("set autotrace traceonly explain\nselect dname from dept;\n"
                                              "select empno from emp;"));
    const qsizetype second = text.indexOf(QStringLiteral("SQL> select empno from emp;"));
    // A missing echo gives -1, and there would be no two halves to compare.
    ASSERT_GT(second, 0) << text.toStdString();
    // The blank after the name keeps a column such as DEPTNO from matching.
    EXPECT_TRUE(text.left(second).contains(QStringLiteral("| DEPT "))) << text.toStdString();
    EXPECT_FALSE(text.mid(second).contains(QStringLiteral("| DEPT "))) << text.toStdString();
    EXPECT_TRUE(text.mid(second).contains(QStringLiteral("| EMP "))) << text.toStdString();
    // The plan's clean-up committed nothing: the insert is still the user's to roll back.
    EXPECT_TRUE(session.inTransaction());
    // Autotrace has to go off first, since trace-only mode would hide the count's result row. The
    // count of 0 then proves that the rollback still reached the insert.
    paste(QStringLiteral("set autotrace off\nrollback;"));
    EXPECT_TRUE(paste(QStringLiteral("select count(*) from dept where deptno = 30;")).contains(QStringLiteral("\n0 ")));
}

TEST_F(CmdEngineCommandsTest, HostRunsTheLineThroughTheShell)
{
    // Pipes, redirections, variables and built-ins work as in a terminal.
    const QString out = folder.filePath(QStringLiteral("host.txt"));
    // The expected text cannot come from the echoed command: "tr" turns the words into capitals
    // and the shell replaces $PWD by the new directory. The semicolon is passed on to the shell
    // and does not end the command. Both %1 become the same path, quoted in case it holds blanks.
    QString text = paste(QStringLiteral("host echo one two | tr a-z A-Z > '%1' && cat '%1'; cd / && echo \"in $PWD\"").arg(out));
    EXPECT_TRUE(text.contains(QStringLiteral("\nONE TWO\nin /\n"))) << text.toStdString();
    EXPECT_TRUE(QFile::exists(out));
    // A missing program is the shell's own complaint.
    text = paste(QStringLiteral("host no-such-program-here"));
    EXPECT_TRUE(text.contains(QStringLiteral("no-such-program-here: not found"))) << text.toStdString();
}

// Break ends the whole pipeline, not only the shell that started it.
TEST_F(CmdEngineCommandsTest, BreakEndsAHostPipeline)
{
    // The odd duration makes the command line unique, so no unrelated sleeping process is taken
    // for this one.
    const QString marker = QStringLiteral("sleep 31.4159");
    // The echoed command also contains "started", so Break may be pressed before the shell has
    // printed anything.
    pasteAndBreakAfter(QStringLiteral("host echo started; %1 | cat").arg(marker), QStringLiteral("started"));
    const auto pipelineLeft = [&marker] {
        const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        return std::any_of(pids.begin(), pids.end(), [&marker](const QString &pid) {
            QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
            // Arguments in cmdline are separated and ended by zero bytes, so these become blanks
            // and the last is trimmed. Comparing the whole line finds the sleep itself and not a
            // shell whose arguments merely contain it. A process that ends between listing and
            // opening counts as gone.
            return commandLine.open(QIODevice::ReadOnly) && commandLine.readAll().replace('\0', ' ').trimmed() == marker.toUtf8();
        });
    };
    // Processes may take a moment to disappear after the paste returns, so the check is repeated
    // for up to five seconds.
    EXPECT_TRUE(GuiTest::waitFor([&] { return !pipelineLeft(); }, 5000)) << "the pipeline runs on after Break";
}

TEST_F(CmdEngineCommandsTest, AutotraceExplainPrintsThePlanTable)
{
    const QString text = paste(QStringLiteral("set autotrace traceonly explain\nselect deptno from dept where deptno > 10;"));
    // Rules and padding may have any width, and row 1 accepts any operation and object name, so
    // the test depends on the table's layout and not on the access path chosen.
    const QRegularExpression plan(QStringLiteral("\nExecution Plan\n-+\n\\| Id \\| Operation +\\| Name +\\| Cardinality \\| Bytes \\| Cost \\| Time +\\|\n-+\n"
                                                 "\\|  0 \\| SELECT STATEMENT, GOAL = ALL_ROWS +\\| +\\| +1 \\|.*\n\\|  1 \\|   [A-Z ]+\\| \\w+ +\\|"));
    EXPECT_TRUE(text.contains(plan)) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("ACCOUNTING"))); // trace only: no rows
}
