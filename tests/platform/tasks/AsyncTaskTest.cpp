/*
 * Exercises AsyncTask from start to end: a body on another thread hands steps back through
 * invoke(), and a completion follows them. The step closures run on the task object's own thread,
 * so the log they fill needs no lock. Two tests let waitFor() run until isRunning() turns false
 * and then compare the log; the third destroys the task without waiting, to see what becomes of
 * the queued steps.
 */
#include "core/errors/Error.h"
#include "platform/tasks/AsyncTask.h"
#include "tests/support/GuiTest.h"

#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(AsyncTask, StepsRunOnTheTaskThreadInOrderThenTheCompletion)
{
    AsyncTask task;
    QStringList log;
    bool stepsOnOwnThread = true;
    QThread *bodyThread = nullptr;
    task.start(
        [&](AsyncTask &self) {
            bodyThread = QThread::currentThread();
            for (int i = 0; i < 100; ++i)
                self.invoke([&, i] {
                    // Once a step runs on a wrong thread, the flag stays false for the rest of the
                    // loop.
                    stepsOnOwnThread = stepsOnOwnThread && QThread::currentThread() == task.thread();
                    log << QString::number(i);
                });
        },
        [&](const AsyncTask::Outcome &outcome) { log << (outcome.failed() ? QStringLiteral("failed") : QStringLiteral("done")); });
    EXPECT_TRUE(task.isRunning());
    ASSERT_TRUE(GuiTest::waitFor([&] { return !task.isRunning(); }));
    // The 100 steps plus one entry from the completion.
    ASSERT_EQ(log.size(), 101);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(log.at(i), QString::number(i));
    EXPECT_EQ(log.last(), QStringLiteral("done"));
    EXPECT_TRUE(stepsOnOwnThread);
    EXPECT_NE(bodyThread, task.thread());
}

TEST(AsyncTask, AFailureReachesTheCompletionAfterTheStepsHandedOutBeforeIt)
{
    AsyncTask task;
    QStringList log;
    AsyncTask::Outcome seen;
    task.start(
        [&](AsyncTask &self) {
            self.invoke([&] { log << QStringLiteral("step"); });
            // Thrown after the step is queued, so the log proves that the failure doesn't overtake
            // it.
            throw Error(QStringLiteral("ORA-00942: table or view does not exist"));
        },
        [&](const AsyncTask::Outcome &outcome) {
            log << QStringLiteral("completion");
            seen = outcome;
        });
    ASSERT_TRUE(GuiTest::waitFor([&] { return !task.isRunning(); }));
    EXPECT_EQ(log, (QStringList{QStringLiteral("step"), QStringLiteral("completion")}));
    EXPECT_TRUE(seen.failed());
    EXPECT_EQ(seen.errorClass, QStringLiteral("Error"));
    EXPECT_EQ(seen.errorMessage, QStringLiteral("ORA-00942: table or view does not exist"));
}

TEST(AsyncTask, DestroyingTheTaskWaitsForItsBodyAndDropsWhatIsStillQueued)
{
    // Atomic because the body writes it from its own thread.
    std::atomic<bool> bodyEnded = false;
    int stepsRun = 0;
    bool completed = false;
    {
        AsyncTask task;
        task.start(
            [&](AsyncTask &self) {
                for (int i = 0; i < 10; ++i)
                    self.invoke([&] { ++stepsRun; });
                bodyEnded = true;
            },
            [&](const AsyncTask::Outcome &) { completed = true; });
    }
    EXPECT_TRUE(bodyEnded);
    // Gives leftover queued calls their chance to run; without this the zero below would prove
    // little.
    QCoreApplication::processEvents();
    EXPECT_EQ(stepsRun, 0);
    EXPECT_FALSE(completed);
}

} // namespace
