#include "DemoMainSession.h"
#include "tests/support/StalledCall.h"

#include "core/errors/SilentAbort.h"
#include "objects/operations/ObjectTools.h"
#include "platform/oracle/session/SessionRuns.h"

// Test Database Link: the read of the far side, which a dead link holds for the network's timeout,
// runs on a worker while the program stays responsive, and Break ends it.
class SessionBusyLinkTest : public DemoMainSession
{
};

TEST_F(SessionBusyLinkTest, ALinkThatDoesNotAnswerIsTestedOnAWorkerAndBreakEndsTheTest)
{
    StalledCall::stallNext(*database, QStringLiteral("@FAR_AWAY")); // a dead link
    // The GUI thread serves events while the link is read, the session held by the test's name.
    bool sessionHeldMeanwhile = false;
    StalledCall::breakWhenShown(dm->OraSessionMain, QStringLiteral("Test Database Link"), sessionHeldMeanwhile);
    const QString report = CheckValidDBLink(QStringLiteral("FAR_AWAY"));

    EXPECT_TRUE(sessionHeldMeanwhile);
    EXPECT_TRUE(report.contains(QStringLiteral("Connection  : Failed"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("ORA-01013"))) << report.toStdString();
    EXPECT_FALSE(SessionRuns::instance().isRunning(&dm->OraSessionMain));
    EXPECT_TRUE(dm->OraSessionMain.isConnected());
}

TEST_F(SessionBusyLinkTest, ATestWhileAnotherRunHoldsTheSessionIsRefusedAtOnceNamingIt)
{
    const SessionRunScope run(&dm->OraSessionMain, QStringLiteral("SQL Window - long.sql"));
    EXPECT_THROW(CheckValidDBLink(QStringLiteral("FAR_AWAY")), SilentAbort);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.last(), SessionRuns::instance().busyText(&dm->OraSessionMain));
}
