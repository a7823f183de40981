#include "FakeSessionFixture.h"

#include "platform/oracle/query/OracleQuery.h"
#include "platform/oracle/session/SessionGuard.h"
#include "platform/oracle/session/SessionRuns.h"
#include "tests/support/GuiTest.h"

#include <QSignalSpy>
#include <functional>
#include <thread>

// A session's runs as the GUI thread sees them, and the guard that stops the GUI thread waiting for
// another thread's call.
class SessionBusyGuardTest : public FakeSessionFixture
{
protected:
    void SetUp() override
    {
        FakeSessionFixture::SetUp();
        session.connect();
    }

    // Starts a worker whose call waits for a break, and returns once the call is inside the server.
    std::thread blockingWorker()
    {
        std::thread worker([this] {
            try {
                session.call(clExecute, [](DriverConnection &connection) {
                    auto cursor = connection.createCursor();
                    cursor->prepare(QStringLiteral("wait for break"));
                    std::vector<BindValue> binds;
                    cursor->execute(binds);
                });
            } catch (const OracleError &) {
                // The break that ends it.
            }
        });
        while (server.callsInside == 0)
            std::this_thread::yield();
        return worker;
    }
};

TEST_F(SessionBusyGuardTest, ARunIsAnnouncedOnceNamedByItsWindowAndEndsWithItsOutermostScope)
{
    QSignalSpy started(&SessionRuns::instance(), &SessionRuns::runStarted);
    QSignalSpy ended(&SessionRuns::instance(), &SessionRuns::runEnded);
    {
        const SessionRunScope run(&session, QStringLiteral("SQL Window - orders.sql"));
        const SessionRunScope statement(&session); // the statement's own worker, nested, names nothing
        EXPECT_TRUE(SessionRuns::instance().isRunning(&session));
        EXPECT_EQ(SessionRuns::instance().holder(&session), QStringLiteral("SQL Window - orders.sql"));
        EXPECT_TRUE(SessionRuns::instance().busyText(&session).contains(QStringLiteral("\"SQL Window - orders.sql\"")));
        OracleSession other;
        EXPECT_FALSE(SessionRuns::instance().isRunning(&other));
    }
    EXPECT_FALSE(SessionRuns::instance().isRunning(&session));
    EXPECT_TRUE(SessionRuns::instance().holder(&session).isEmpty());
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(ended.count(), 0) << "the end is told from the event loop, not from the scope";
    EXPECT_TRUE(ended.wait(30000));
    EXPECT_EQ(ended.count(), 1);
}

using SessionBusyGuardDeathTest = SessionBusyGuardTest;

TEST_F(SessionBusyGuardDeathTest, AGuiThreadCallOnASessionAWorkerHoldsFailsNamingTheCall)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A worker's call for a window's run.
    EXPECT_DEATH(
        {
            qputenv("TESMORA_SESSION_GUARD", "1");
            const SessionRunScope run(&session, QStringLiteral("Test Window - debug"));
            std::thread worker = blockingWorker();
            worker.detach();
            session.commit();
        },
        "GUI thread would wait for the call lock of session scott@orcl \\(commit or rollback.*held by \"Test Window - debug\"");
    // In strict mode, any worker's call, the program's own reads included.
    EXPECT_DEATH(
        {
            qputenv("TESMORA_SESSION_GUARD", "strict");
            std::thread worker = blockingWorker();
            worker.detach();
            session.ping();
        },
        "GUI thread would wait for the call lock of session scott@orcl \\(a service query.*held by a worker");
}

// The program as users run it (no guard): the same call is refused at once with the busy answer,
// which names the window whose run holds the session, and nothing reaches the server meanwhile.
class SessionBusyProgramModeTest : public SessionBusyGuardTest
{
protected:
    void SetUp() override
    {
        SessionBusyGuardTest::SetUp();
        qputenv("TESMORA_SESSION_GUARD", "0");
    }
    void TearDown() override
    {
        qputenv("TESMORA_SESSION_GUARD", "1");
        SessionBusyGuardTest::TearDown();
    }
};

TEST_F(SessionBusyProgramModeTest, AGuiThreadCallBehindAWindowsRunIsRefusedAtOnceNamingTheWindow)
{
    std::thread worker;
    {
        const SessionRunScope run(&session, QStringLiteral("SQL Window - long.sql"));
        worker = blockingWorker();
        const std::function<void()> guiCalls[] = {
            [this] { session.commit(); },
            [this] { session.ping(); },
            [this] { session.call(clOpen, [](DriverConnection &) { ADD_FAILURE() << "ran behind the run"; }); },
        };
        for (const auto &guiCall : guiCalls) {
            try {
                guiCall();
                ADD_FAILURE() << "the call was not refused";
            } catch (const SessionBusyError &error) {
                EXPECT_EQ(error.message(), SessionRuns::instance().busyText(&session));
                EXPECT_TRUE(error.message().contains(QStringLiteral("\"SQL Window - long.sql\" is running on it")));
                EXPECT_FALSE(error.isConnectionLoss());
            }
        }
        session.breakExec();
        worker.join();
    }
    // The run over, the same calls go through.
    EXPECT_NO_THROW(session.commit());
    EXPECT_TRUE(session.isConnected());
}

// Closing or freeing a query is not a call that the GUI thread waits for or is refused (out of a
// destructor a refusal would end the program): behind another thread's call, the cursor is handed to
// that call, which frees it as it ends.
using SessionStress = SessionBusyGuardTest;

TEST_F(SessionStress, AQueryClosedOrFreedBehindAnotherThreadsRunGoesOnAndItsCursorIsFreedAsTheRunsCallEnds)
{
    ColumnInfo column;
    column.name = QStringLiteral("N");
    column.type = OracleType::Number;
    server.columns = {column};
    server.rows = {DriverRow{1}, DriverRow{2}};
    OracleQuery closed(&session);
    auto destroyed = std::make_unique<OracleQuery>(&session);
    for (OracleQuery *query : {&closed, destroyed.get()}) {
        query->setSql(QStringLiteral("select n from t"));
        query->setFetchRows(1);
        query->open();
    }
    std::thread worker;
    {
        const SessionRunScope run(&session, QStringLiteral("Test Window - debug"));
        worker = blockingWorker();
        closed.close();
        destroyed.reset();
        EXPECT_EQ(server.cursorsFreed, 0) << "freed beside the run's call";
        session.breakExec();
        worker.join();
    }
    EXPECT_EQ(server.cursorsFreed, 3) << "the two queries' and the run's own";
    EXPECT_EQ(server.cursorsFreedDuringACall, 0);
    // The closed query opens again as usual.
    closed.open();
    EXPECT_TRUE(closed.isActive());
}

TEST_F(SessionBusyGuardTest, WorkForABusySessionWaitsForTheEndOfItsRunOnceAndGoesWithItsContext)
{
    OracleSession other;
    QStringList done;
    SessionRuns &runs = SessionRuns::instance();
    runs.whenFree(&session, &session, [&done] { done << QStringLiteral("at once"); });
    EXPECT_EQ(done, QStringList{QStringLiteral("at once")});

    auto context = std::make_unique<QObject>();
    {
        const SessionRunScope run(&session, QStringLiteral("SQL Window"));
        runs.whenFree(&session, &session, [&done] { done << QStringLiteral("after the run"); });
        runs.whenFree(&session, context.get(), [&done] { done << QStringLiteral("for a closed window"); });
        {
            const SessionRunScope elsewhere(&other, QStringLiteral("SQL Window 2"));
        }
        {
            const SessionRunScope statement(&session);
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(done, QStringList{QStringLiteral("at once")}) << "an end that was not the run's end";
        context.reset();
    }
    EXPECT_EQ(done, QStringList{QStringLiteral("at once")}) << "the end is told from the event loop, not from the scope";
    EXPECT_TRUE(GuiTest::waitFor([&done] { return done.size() > 1; }, 30000));
    {
        const SessionRunScope next(&session, QStringLiteral("SQL Window"));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(done, (QStringList{QStringLiteral("at once"), QStringLiteral("after the run")}));
}
