#include "DemoMainSession.h"

#include "core/errors/SilentAbort.h"
#include "objects/operations/ObjectTools.h"
#include "platform/oracle/session/SessionRuns.h"
#include "tests/support/GuiTest.h"

#include <QProgressDialog>
#include <QPushButton>

// Test Database Link: the read of the far side, which a dead link holds for the network's timeout,
// runs on a worker while the program stays responsive, and Break ends it.
class SessionBusyLinkTest : public DemoMainSession
{
};

TEST_F(SessionBusyLinkTest, ALinkThatDoesNotAnswerIsTestedOnAWorkerAndBreakEndsTheTest)
{
    ScriptedResponse deadLink;
    deadLink.pattern = QRegularExpression(QStringLiteral("@FAR_AWAY"), QRegularExpression::CaseInsensitiveOption);
    deadLink.delayMs = 600000; // the network's timeout
    deadLink.times = 1;
    database->responses().add(deadLink);

    bool sessionHeldMeanwhile = false;
    GuiTest::whenShown<QProgressDialog>([&](QProgressDialog *progress) {
        // The GUI thread serves events while the link is read, the session held by the test's name.
        sessionHeldMeanwhile = SessionRuns::instance().holder(&dm->OraSessionMain) == u"Test Database Link";
        progress->findChild<QPushButton *>()->click(); // Break
    });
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
