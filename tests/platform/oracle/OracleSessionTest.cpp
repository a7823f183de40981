/*
 * Checks how a session connects, recovers from lost connections, serializes calls and passes its
 * options to the server, all against the fake backend. Tests script trouble through counters on
 * the server, such as loseNextStatements and failNextLogons, then run statements through
 * session.call. Afterwards they compare the server's records: logons holds the logon attempts and
 * journal the statements that got through. The lost connection handler picks a retry mode for a
 * cause, but the session itself decides whether a repeat is allowed.
 */
#include "FakeSessionFixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <thread>

namespace {

class OracleSessionTest : public FakeSessionFixture
{
protected:
    void run(ConnectionLostCause cause, const QString &sql)
    {
        // The cursor is created inside the callable from the connection handed to it, so a repeat
        // after a reconnect does not reuse a cursor of the lost connection.
        session.call(cause, [&sql](DriverConnection &connection) {
            std::unique_ptr<DriverCursor> cursor = connection.createCursor();
            cursor->prepare(sql);
            std::vector<BindValue> binds;
            cursor->execute(binds);
        });
    }
};

// The handler of the session data module: reconnect only for unknown causes and logons, else
// reconnect and repeat.
RetryMode moduleRule(ConnectionLostCause cause)
{
    return cause == clUnknown || cause == clConnect ? rmReconnect : rmReconnectExecute;
}

struct LossCase
{
    ConnectionLostCause cause;
    bool inTransaction;
    // Whether the session is expected to run the statement again by itself; otherwise the caller
    // must get the error.
    bool repeated;
};

class ConnectionLossTest : public OracleSessionTest, public testing::WithParamInterface<LossCase>
{
};

// moduleRule asks for a repeat for clExecute, clApply, clTransStart and clConnectionApply too, yet
// their cases expect none. The session repeats just the opening, refreshing and service query
// causes, and those only outside a transaction, because the earlier work of a transaction is gone
// with its connection.
TEST_P(ConnectionLossTest, ReconnectsAndRepeatsOnlyWhatIsSafe)
{
    const LossCase c = GetParam();
    session.setConnectionLostHandler(moduleRule);
    session.connect();
    if (c.inTransaction)
        run(clExecute, QStringLiteral("insert into t values (1)"));
    // Drops the insert of the transaction cases, so the journal shows only what happens from the
    // loss onwards.
    server.journal.clear();
    server.loseNextStatements = 1;

    if (c.repeated) {
        run(c.cause, QStringLiteral("select 1 from dual"));
        // One entry although the statement was sent twice: a lost statement is not journaled.
        EXPECT_EQ(server.journal, QStringList{QStringLiteral("select 1 from dual")});
    } else {
        try {
            run(c.cause, QStringLiteral("select 1 from dual"));
            FAIL() << "the loss was not raised";
        } catch (const OracleError &error) {
            EXPECT_EQ(error.code(), OracleError::ConnectionLostCode);
        }
        EXPECT_TRUE(server.journal.isEmpty());
    }
    // One logon from connect and one from the reconnect, which takes place even when the error is
    // raised to the caller.
    EXPECT_EQ(server.logons.size(), 2);
    EXPECT_TRUE(session.isConnected());
    EXPECT_FALSE(session.inTransaction());
}

INSTANTIATE_TEST_SUITE_P(
    Causes, ConnectionLossTest,
    testing::Values(LossCase{clOpen, false, true}, LossCase{clRefresh, false, true},
                    LossCase{clServiceQuery, false, true}, LossCase{clUnknown, false, false},
                    LossCase{clExecute, false, false}, LossCase{clApply, false, false},
                    LossCase{clTransStart, false, false}, LossCase{clConnectionApply, false, false},
                    LossCase{clOpen, true, false}, LossCase{clRefresh, true, false},
                    LossCase{clServiceQuery, true, false}));

TEST_F(OracleSessionTest, RaiseModeLeavesTheSessionDisconnected)
{
    session.setConnectionLostHandler([](ConnectionLostCause) { return rmRaise; });
    session.connect();
    QSignalSpy disconnected(&session, &OracleSession::afterDisconnect);
    server.loseNextStatements = 1;

    EXPECT_THROW(run(clOpen, QStringLiteral("select 1 from dual")), OracleError);
    EXPECT_FALSE(session.isConnected());
    EXPECT_EQ(disconnected.count(), 1);
    EXPECT_EQ(server.logons.size(), 1);
}

TEST_F(OracleSessionTest, RepeatsAtMostOnce)
{
    session.setConnectionLostHandler(moduleRule);
    session.connect();
    // The first loss uses up the single repeat, and the second hits that repeat. The error then
    // reaches the caller, with nothing journaled but the session connected.
    server.loseNextStatements = 2;

    EXPECT_THROW(run(clOpen, QStringLiteral("select 1 from dual")), OracleError);
    EXPECT_TRUE(server.journal.isEmpty());
    EXPECT_TRUE(session.isConnected());
}

TEST_F(OracleSessionTest, LossWhileLoggingOnLogsOnOnceMore)
{
    session.setConnectionLostHandler(moduleRule);
    QSignalSpy connected(&session, &OracleSession::afterConnect);
    // A failed attempt is recorded as well, so one failure followed by a success gives two logons,
    // while afterConnect is emitted only for the success.
    server.failNextLogons = 1;

    session.connect();
    EXPECT_TRUE(session.isConnected());
    EXPECT_EQ(server.logons.size(), 2);
    EXPECT_EQ(connected.count(), 1);

    session.disconnect();
    // Both the first attempt and its one retry fail, so connect raises.
    server.failNextLogons = 2;
    EXPECT_THROW(session.connect(), OracleError);
    EXPECT_FALSE(session.isConnected());
}

TEST_F(OracleSessionTest, BreakFromAnotherThreadEndsTheRunningCall)
{
    session.connect();
    std::optional<int> code;
    // The worker catches the error itself, since an exception leaving a thread's function would
    // terminate the program.
    std::thread worker([&] {
        try {
            run(clExecute, QStringLiteral("wait for break"));
        } catch (const OracleError &error) {
            code = error.code();
        }
    });
    // Waits until the call is inside the server, so that the break meets a running call.
    while (server.callsInside == 0)
        std::this_thread::yield();

    session.breakExec();
    worker.join();

    // Read only after the join, so the two threads do not race on it. An empty optional would fail
    // here too, which covers a call that ended without an error.
    EXPECT_EQ(code, OracleError::CancelledCode);
    EXPECT_TRUE(session.isConnected());
    // The break must not linger: the next call has to run without being cancelled.
    run(clExecute, QStringLiteral("select 1 from dual"));
}

TEST_F(OracleSessionTest, CallsOfSeveralThreadsNeverOverlap)
{
    session.connect();
    // Holding each call for a millisecond makes an overlap likely to show if the session did not
    // serialize its callers.
    server.onExecute = [](const QString &, std::vector<BindValue> &) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([this] {
            for (int i = 0; i < 10; ++i)
                run(clOpen, QStringLiteral("select 1 from dual"));
        });
    for (std::thread &thread : threads)
        thread.join();

    // Four threads with ten calls each.
    EXPECT_EQ(server.journal.size(), 40);
    EXPECT_EQ(server.mostCallsInside, 1);
}

TEST_F(OracleSessionTest, SessionOptionsAreSetAtEveryLogonWithQuotesDoubled)
{
    session.setDateFormat(QStringLiteral("DD.MM.YYYY \"o'clock\""));
    session.setConnectionLostHandler(moduleRule);
    session.connect();
    server.loseNextStatements = 1;
    run(clOpen, QStringLiteral("select 1 from dual"));

    // The quote in o'clock is doubled inside the literal. The statement appears twice, for the
    // first logon and for the reconnect, and both come before the repeated select.
    const QString alter = QStringLiteral("alter session set nls_date_format = 'DD.MM.YYYY \"o''clock\"'");
    EXPECT_EQ(server.journal, QStringList({alter, alter, QStringLiteral("select 1 from dual")}));
}

// A logon made on a trial session becomes this session's without a second logon; this session's
// own options apply to it, and its after-connect work runs.
TEST_F(OracleSessionTest, TakesOverAnotherSessionsConnectionWithItsOwnOptions)
{
    OracleSession trial;
    ConnectParams params = session.connectParams();
    params.userName = QStringLiteral("hr");
    trial.setConnectParams(params);
    trial.connect();
    session.setDateFormat(QStringLiteral("YYYY-MM-DD"));
    int afterConnect = 0;
    QObject::connect(&session, &OracleSession::afterConnect, [&afterConnect] { ++afterConnect; });

    session.takeConnection(trial);
    EXPECT_TRUE(session.isConnected());
    EXPECT_FALSE(trial.isConnected());
    EXPECT_EQ(session.connectParams().userName, QStringLiteral("hr"));
    EXPECT_EQ(afterConnect, 1);
    EXPECT_EQ(server.logons.size(), 1);
    // The trial session had no date format, so its logon journaled nothing; this entry comes from
    // the takeover.
    EXPECT_EQ(server.journal, QStringList{QStringLiteral("alter session set nls_date_format = 'YYYY-MM-DD'")});
    EXPECT_THROW(session.takeConnection(trial), OracleError) << "nothing left to take";
    // The failed takeover leaves this session without the connection it held before.
    EXPECT_FALSE(session.isConnected());
}

TEST_F(OracleSessionTest, OnlyPlainNamesBecomeSavepoints)
{
    session.connect();
    session.savepoint(QStringLiteral("before_load"));
    EXPECT_THROW(session.savepoint(QStringLiteral("x; drop table t")), OracleError);
    EXPECT_THROW(session.rollbackToSavepoint(QStringLiteral("1x")), OracleError);
    // Both rejected names raise before anything is sent, so the journal holds just the valid
    // savepoint.
    EXPECT_EQ(server.journal, QStringList{QStringLiteral("savepoint before_load")});
}

TEST_F(OracleSessionTest, ExpiredPasswordLogonKeepsTheNewPasswordForReconnects)
{
    ConnectParams params = session.connectParams();
    params.newPassword = QStringLiteral("lion");
    session.setConnectParams(params);
    session.setConnectionLostHandler(moduleRule);
    session.connect();
    // Forces a second logon, which must use lion as the current password and no longer ask for a
    // change.
    server.loseNextStatements = 1;
    run(clOpen, QStringLiteral("select 1 from dual"));

    ASSERT_EQ(server.logons.size(), 2);
    EXPECT_EQ(server.logons[1].password, QStringLiteral("lion"));
    EXPECT_TRUE(server.logons[1].newPassword.isEmpty());
}

TEST_F(OracleSessionTest, CallsWhileDisconnectedRaiseNotLoggedOn)
{
    try {
        run(clOpen, QStringLiteral("select 1 from dual"));
        FAIL();
    } catch (const OracleError &error) {
        EXPECT_EQ(error.code(), 1012);
        EXPECT_EQ(error.message(), QStringLiteral("ORA-01012: not logged on"));
    }
    EXPECT_EQ(session.serverVersion(), QString());
}

} // namespace
