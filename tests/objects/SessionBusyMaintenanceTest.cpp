/*
 * Checks that long maintenance statements hold the session under their command's name, can be
 * broken, and are refused while another run holds it. A test first makes the demo database stall
 * on a statement and arms a break for when the named run is shown, then makes the call. The
 * outcome is read from the thrown SilentAbort, the messages and the state of the session.
 */
#include "DemoMainSession.h"
#include "tests/support/StalledCall.h"

#include "core/errors/SilentAbort.h"
#include "core/sqltext/ObjectMenuStatements.h"
#include "objects/operations/ObjectChanges.h"
#include "platform/oracle/session/SessionRuns.h"
#include "shell/datamodules/BreakableCall.h"

// The object browser's maintenance statements (truncate, analyze, rebuild), which may run for
// minutes on a large object, run on a worker with Break: the program stays responsive, the session
// is held under the command's name, and a break ends the statement with its error shown.
class SessionBusyMaintenance : public DemoMainSession
{
};

TEST_F(SessionBusyMaintenance, ALongStatementRunsOnAWorkerAndBreakEndsItWithTheStatementShown)
{
    const struct
    {
        const char *holder;
        QString statement;
    } commands[] = {
        {"Truncate", TruncateStatement(QStringLiteral("TABLE"), QStringLiteral("DEMO"), QStringLiteral("EMPLOYEES"), false)},
        {"Analyze", AnalyzeStatement(QStringLiteral("TABLE"), QStringLiteral("DEMO"), QStringLiteral("EMPLOYEES"))},
        {"Rebuild", RebuildStatement(QStringLiteral("INDEX"), QStringLiteral("DEMO"), QStringLiteral("EMP_EMP_ID_PK"))},
    };
    for (const auto &command : commands) {
        SCOPED_TRACE(command.holder);
        // The stall is found by regular expression, so the statement is escaped to match
        // literally.
        StalledCall::stallNext(*database, QRegularExpression::escape(command.statement));
        // The count below expects only this command's message.
        messages.clear();
        bool heldMeanwhile = false;
        // Armed before the call, because ExecuteWithBreak does not return until the statement has
        // ended.
        StalledCall::breakWhenShown(dm->OraSessionMain, QString::fromLatin1(command.holder), heldMeanwhile);
        EXPECT_THROW(ExecuteWithBreak(dm->OraSessionMain, QString::fromLatin1(command.holder), QStringLiteral("Working..."),
                                      command.statement),
                     SilentAbort);
        EXPECT_TRUE(heldMeanwhile);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.first().startsWith(command.statement)) << messages.first().toStdString();
        EXPECT_TRUE(messages.first().contains(QStringLiteral("ORA-01013"))) << messages.first().toStdString();
        // The broken run must release the session, or the next command in the loop would be
        // refused.
        EXPECT_FALSE(SessionRuns::instance().isRunning(&dm->OraSessionMain));
        // Removes this command's scripted response so that it cannot affect the next one.
        database->responses().clear();
    }
}

TEST_F(SessionBusyMaintenance, AStatementWhileAnotherRunHoldsTheSessionIsRefusedAtOnceAndNotRun)
{
    ScriptedResponse counted;
    counted.pattern = QRegularExpression(QStringLiteral("^analyze"), QRegularExpression::CaseInsensitiveOption);
    // The response can be used once, so it serves as a probe: if the statement ran, it would be
    // used up and the match at the end would fail.
    counted.times = 1;
    database->responses().add(counted);
    {
        // Holds the session until the end of this block, as a running SQL window would.
        const SessionRunScope run(&dm->OraSessionMain, QStringLiteral("SQL Window - long.sql"));
        EXPECT_THROW(ExecuteWithBreak(dm->OraSessionMain, QStringLiteral("Analyze"), QStringLiteral("Analyzing..."),
                                      AnalyzeStatement(QStringLiteral("TABLE"), QStringLiteral("DEMO"), QStringLiteral("EMPLOYEES"))),
                     SilentAbort);
    }
    ASSERT_FALSE(messages.isEmpty());
    // The refusal names the run that holds the session, not the refused command.
    EXPECT_EQ(messages.last(), SessionRuns::busyTextFor(QStringLiteral("SQL Window - long.sql")));
    EXPECT_TRUE(database->responses().matches(QStringLiteral("analyze table demo.employees compute statistics")))
        << "the statement ran although the session was refused";
}

TEST_F(SessionBusyMaintenance, DeleteAllRecordsRunsOnAWorkerAndBreakEndsItWithNothingCommitted)
{
    StalledCall::stallNext(*database, QStringLiteral("^delete from DEMO\\.EMPLOYEES"));
    // Answers the confirmation with yes, so the delete reaches the stalled call.
    answer = mrYes;
    bool heldMeanwhile = false;
    StalledCall::breakWhenShown(dm->OraSessionMain, QStringLiteral("Delete all records"), heldMeanwhile);
    EXPECT_THROW(DeleteAllRecordsCmd(QStringLiteral("TABLE"), QStringLiteral("DEMO"), QStringLiteral("EMPLOYEES"), true, dm->OraSessionMain),
                 SilentAbort);
    EXPECT_TRUE(heldMeanwhile);
    ASSERT_FALSE(messages.isEmpty());
    // Only the last message is compared, since others may come before the error.
    EXPECT_TRUE(messages.last().contains(QStringLiteral("ORA-01013"))) << messages.last().toStdString();
    // A broken delete must not also report its rows as deleted.
    EXPECT_TRUE(messages.filter(QStringLiteral("deleted")).isEmpty()) << "a broken delete was reported done";
}
