#include "core/errors/Error.h"
#include "platform/tasks/WorkerThreads.h"
#include "tests/support/GuiTest.h"

#include <QSemaphore>
#include <QThread>
#include <gtest/gtest.h>

namespace {

constexpr int kWaitMs = 60000;

// More waiting tasks than the machine has processors, as a two-processor laptop meets them: sessions
// that wait for a call lock, logons that wait for the Demo's database lock.
int manyWaiters()
{
    return 4 * std::max(2, QThread::idealThreadCount());
}

TEST(WorkerThreads, TasksWaitingForALaterTaskAllEndWhenItRuns)
{
    QSemaphore released;
    QList<QFuture<bool>> waiters;
    for (int i = 0; i < manyWaiters(); ++i)
        waiters << runOnWorker([&released] { return released.tryAcquire(1, kWaitMs); });
    // Starts only when a thread is free for it: a pool as large as the processors would never get here.
    QFuture<void> releaser = runOnWorker([&released, count = int(waiters.size())] { released.release(count); });
    ASSERT_TRUE(GuiTest::waitFor([&] { return std::all_of(waiters.cbegin(), waiters.cend(), [](const auto &f) { return f.isFinished(); }); },
                                 kWaitMs + 10000));
    for (const QFuture<bool> &waiter : waiters)
        EXPECT_TRUE(waiter.result()) << "a waiting task held the thread its release needed";
    releaser.waitForFinished();
}

TEST(WorkerThreads, AThreadWaitingForAFutureNeverRunsItsWorkItself)
{
    QSemaphore released;
    QList<QFuture<void>> busy;
    for (int i = 0; i < manyWaiters(); ++i)
        busy << runOnWorker([&released] { released.tryAcquire(1, kWaitMs); });
    for (int i = 0; i < 50; ++i) {
        // A queued QtConcurrent task is taken over by the thread that waits for it: the GUI thread
        // would run session work.
        QFuture<QThread *> ranOn = runOnWorker([] { return QThread::currentThread(); });
        EXPECT_NE(ranOn.result(), QThread::currentThread());
    }
    released.release(int(busy.size()));
    for (QFuture<void> &task : busy)
        task.waitForFinished();
}

TEST(WorkerThreads, WhatTheWorkThrowsReachesWhoeverReadsTheResult)
{
    QFuture<int> failed = runOnWorker([]() -> int { throw Error(QStringLiteral("ORA-00942: table or view does not exist")); });
    try {
        failed.result();
        FAIL() << "the failure was lost";
    } catch (const Error &error) {
        EXPECT_EQ(error.message(), QStringLiteral("ORA-00942: table or view does not exist"));
    }
}

} // namespace
