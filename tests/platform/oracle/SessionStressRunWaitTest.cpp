#include "platform/oracle/session/OracleSession.h"
#include "platform/oracle/session/SessionRunWait.h"
#include "platform/oracle/session/SessionRuns.h"
#include "tests/support/GuiTest.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Two windows' runs on two sessions, the second started from the event loop the first one's frame
// turns (as a second window's F8 is). The first run's worker ends while the second still runs above
// its frame: the first session is free at once, and its frame holds it again when it goes on.
TEST(SessionStressRunWait, AFramesMarkEndsWithItsWorkerUnderAnotherRunsLoopAndHoldsAgainWhenTheFrameGoesOn)
{
    OracleSession lower;
    OracleSession upper;
    SessionRuns &runs = SessionRuns::instance();
    bool queuedForLower = false;
    bool upperRan = false;
    {
        const SessionRunScope lowerRun(&lower, QStringLiteral("Lower window"));
        const SessionRunScope lowerStatement(&lower); // the statement's own scope, in the same frames
        SessionRunWait lowerWait(&lower);
        runs.whenFree(&lower, &lowerWait, [&] { queuedForLower = true; });
        QTimer::singleShot(0, &lowerWait, [&] {
            const SessionRunScope upperRun(&upper, QStringLiteral("Upper window"));
            SessionRunWait upperWait(&upper);
            QTimer::singleShot(0, &upperWait, [&] {
                lowerWait.finish();
                EXPECT_FALSE(runs.isRunning(&lower)) << "the lower run's mark outlived its worker";
                EXPECT_TRUE(runs.isRunning(&upper));
                EXPECT_TRUE(GuiTest::waitFor([&] { return queuedForLower; }, 30000));
                upperWait.finish();
            });
            EXPECT_TRUE(upperWait.exec());
            EXPECT_TRUE(runs.isRunning(&upper)) << "the upper frame goes on inside its run";
            upperRan = true;
        });
        EXPECT_TRUE(lowerWait.exec());
        EXPECT_TRUE(upperRan);
        EXPECT_TRUE(runs.isRunning(&lower)) << "the lower frame goes on inside its run";
        EXPECT_EQ(runs.holder(&lower), QStringLiteral("Lower window"));
    }
    EXPECT_FALSE(runs.isRunning(&lower));
    EXPECT_FALSE(runs.isRunning(&upper));
}

// A worker that ends with no other loop above its frame's leaves the mark to the frame, which goes
// on at once; one that ends before the wait starts is not waited for.
TEST(SessionStressRunWait, AWorkerEndingInItsOwnLoopLeavesTheMarkToItsFrame)
{
    OracleSession session;
    SessionRuns &runs = SessionRuns::instance();
    const SessionRunScope run(&session, QStringLiteral("Window"));
    {
        SessionRunWait wait(&session);
        QTimer::singleShot(0, &wait, [&] {
            wait.finish();
            EXPECT_TRUE(runs.isRunning(&session));
        });
        EXPECT_TRUE(wait.exec());
        EXPECT_TRUE(runs.isRunning(&session));
    }
    SessionRunWait ended(&session);
    ended.finish();
    EXPECT_TRUE(ended.exec());
    SessionRunWait moment(&session);
    EXPECT_FALSE(moment.exec(QEventLoop::AllEvents, 0)) << "a wait given no time returns without the worker's end";
    EXPECT_TRUE(runs.isRunning(&session));
}

} // namespace
