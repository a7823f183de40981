#include "../EmulatorFixture.h"

#include "platform/oracle/driver/LogonBreak.h"
#include "platform/oracle/session/SessionGuard.h"
#include "platform/oracle/session/SessionRuns.h"

#include <atomic>
#include <optional>
#include <latch>
#include <thread>

// The Demo's sessions take turns on one database lock: the GUI thread must not wait there either.
using SessionBusyDemoLockDeathTest = EmulatorFixture;

TEST_F(SessionBusyDemoLockDeathTest, AGuiThreadCallBehindAnotherSessionsWorkerFailsNamingTheLock)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            qputenv("TESMORA_SESSION_GUARD", "1");
            std::latch held(1);
            std::thread worker([this, &held] {
                const SessionGuard::RunCall run(QStringLiteral("SQL Window - long")); // a window's run on another Demo session
                const EmulatorDatabase::Lock lock(*database, nullptr);
                held.count_down();
                std::latch(1).wait(); // holds it until the process ends
            });
            worker.detach();
            held.wait();
            auto cursor = connection->createCursor();
            cursor->prepare(QStringLiteral("begin null; end;"));
            std::vector<BindValue> none;
            cursor->execute(none);
        },
        "GUI thread would wait for the Demo database lock");
}

// The program as users run it (no guard, as in this folder): the GUI thread's call behind another
// session's run is refused at once, naming the window whose run the lock's holder serves; a logon
// waiting for its turn on the lock is ended by a break.
class SessionBusyDemoLockTest : public EmulatorFixture
{
protected:
    // Holds the database lock on a worker, for `runHolder`'s run (empty: the program's own read),
    // from its return until `release` counts down.
    std::thread holdLock(const QString &runHolder)
    {
        std::latch held(1);
        std::thread worker([this, &held, runHolder] {
            const SessionGuard::RunCall call(runHolder);
            const EmulatorDatabase::Lock lock(*database, nullptr);
            held.count_down();
            release.wait();
        });
        held.wait();
        return worker;
    }

    std::latch release{1};
};

TEST_F(SessionBusyDemoLockTest, AGuiThreadCallBehindAnotherSessionsRunIsRefusedNamingItsWindow)
{
    std::thread worker = holdLock(QStringLiteral("SQL Window - long.sql"));
    auto cursor = connection->createCursor();
    try {
        cursor->prepare(QStringLiteral("begin null; end;"));
        std::vector<BindValue> none;
        cursor->execute(none);
        ADD_FAILURE() << "the call waited for the lock";
    } catch (const SessionBusyError &error) {
        EXPECT_EQ(error.message(), SessionRuns::busyTextFor(QStringLiteral("SQL Window - long.sql")));
    }
    release.count_down();
    worker.join();
    EXPECT_NO_THROW(exec(QStringLiteral("begin null; end;"))) << "the session works once the run ends";
}

TEST_F(SessionBusyDemoLockTest, ABreakEndsALogonWaitingForTheDatabaseLock)
{
    std::thread holder = holdLock({});
    LogonBreak logonBreak;
    std::atomic<bool> ended = false;
    std::optional<OracleError> logonError;
    std::thread logonThread([&] {
        ConnectParams params;
        params.userName = QStringLiteral("SCOTT");
        params.password = QStringLiteral("tiger");
        params.server = QStringLiteral("test");
        try {
            driver.connect(params, logonBreak);
        } catch (const OracleError &error) {
            logonError = error;
        }
        ended = true;
    });
    // The lock stays held, so only the break can end the logon; it is repeated until the logon has
    // installed its break and taken it.
    while (!ended) {
        logonBreak.breakLogon();
        std::this_thread::yield();
    }
    logonThread.join();
    ASSERT_TRUE(logonError.has_value());
    EXPECT_TRUE(logonError->isCancelled()) << logonError->message().toStdString();
    release.count_down();
    holder.join();
    EXPECT_NE(logon(QStringLiteral("SCOTT"), QStringLiteral("tiger")), nullptr);
}
