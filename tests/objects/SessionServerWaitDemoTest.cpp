#include "DemoMainSession.h"
#include "tests/support/StalledCall.h"

#include "platform/oracle/query/OracleQuery.h"
#include "shell/datamodules/SessionRoutines.h"

// GUI-thread calls the Demo keeps waiting, each the way the program makes it: the event loop keeps
// turning, the Break dialog shows, and Break ends the call with ORA-01013 as a failed call ends.
class SessionServerWaitDemo : public DemoMainSession
{
};

TEST_F(SessionServerWaitDemo, EachGuiThreadCallTheServerKeepsWaitingLeavesTheLoopTurningAndBreakEndsIt)
{
    OracleSession other;
    other.setConnectParams(DemoDatabase::logonParams(QStringLiteral("demo")));
    OracleQuery grid(&dm->OraSessionMain);
    grid.setSql(QStringLiteral("select * from departments"));
    const struct
    {
        const char *what;
        const char *stalled;
        std::function<void()> command;
    } commands[] = {
        {"a statement", "^analyze table", [] { ExecuteSQLCommandDM(QStringLiteral("analyze table demo.employees compute statistics")); }},
        {"a read", "count\\(\\*\\) from jobs", [] { SelectSQLCommandDM(QStringLiteral("select count(*) from jobs")); }},
        {"a grid's open", "from departments", [&grid] { grid.open(); }},
        {"a logon", "^LOGON DEMO$", [&other] { other.connect(); }},
    };
    for (const auto &command : commands) {
        SCOPED_TRACE(command.what);
        StalledCall::stallNext(*database, QString::fromLatin1(command.stalled));
        QString dialog;
        GuiTest::whenShown<QProgressDialog>([&dialog](QProgressDialog *progress) {
            dialog = progress->labelText();
            progress->findChild<QPushButton *>()->click();
        });
        std::optional<int> code;
        const StalledCall::LoopWatch loop;
        try {
            command.command();
        } catch (const OracleError &error) {
            code = error.code();
        }
        EXPECT_LT(loop.longestPauseMs(), 300) << "the event loop stood still";
        EXPECT_EQ(code, OracleError::CancelledCode);
        EXPECT_TRUE(dialog.startsWith(QStringLiteral("Waiting for the server"))) << dialog.toStdString();
        database->responses().clear();
    }
    EXPECT_FALSE(other.isConnected());
    EXPECT_NO_THROW(ExecuteSQLCommandDM(QStringLiteral("analyze table demo.employees compute statistics")))
        << "the session works after the breaks";
}
