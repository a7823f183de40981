#include "../EmulatorFixture.h"

#include "platform/oracle/session/SessionGuard.h"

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
                const SessionGuard::RunCall run(true); // a window's run on another Demo session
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
