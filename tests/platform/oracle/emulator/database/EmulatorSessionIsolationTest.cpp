#include "tests/platform/oracle/emulator/CallOnThread.h"
#include "tests/platform/oracle/emulator/EmulatorFixture.h"

#include "platform/oracle/emulator/sqlite/SqliteStatement.h"

#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <future>

namespace {

// Two sessions of SCOTT on one database: A (the fixture's connection) and B.
class EmulatorSessionIsolationTest : public EmulatorFixture
{
protected:
    void SetUp() override
    {
        EmulatorFixture::SetUp();
        exec(QStringLiteral("create table t (id number primary key, n number)"));
        exec(QStringLiteral("create table u (n number)"));
        exec(QStringLiteral("insert into t values (1, 10)"));
        exec(QStringLiteral("insert into t values (2, 20)"));
        connection->commit();
        other = logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    }

    QVariant valueOn(DriverConnection *on, const QString &sql)
    {
        const QList<DriverRow> rows = query(sql, {}, on);
        return rows.isEmpty() ? QVariant() : rows.first().value(0);
    }

    QVariant sumIn(DriverConnection *on) { return valueOn(on, QStringLiteral("select sum(n) from t")); }

    // Runs `sql` on B on a thread of its own and returns once B waits for a lock.
    std::future<void> startWaitingInB(const QString &sql)
    {
        return startWaitingCall([this, sql] { exec(sql, {}, other.get()); }, [this] { return !database->lockWaits().isEmpty(); });
    }

    // The error code `sql` raises on B at once; 0 when it runs.
    int codeInB(const QString &sql)
    {
        try {
            exec(sql, {}, other.get());
        } catch (const OracleError &error) {
            return error.code();
        }
        return 0;
    }

    std::unique_ptr<DriverConnection> other;
};

TEST_F(EmulatorSessionIsolationTest, UncommittedChangesAreTheirSessionsOwnUntilCommit)
{
    struct Case
    {
        const char *change;
        double seenByA;
    } const cases[] = {
        {"insert into t values (3, 30)", 60},
        {"update t set n = n + 5 where id = 1", 35},
        {"delete from t where id = 2", 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change);
        exec(QString::fromUtf8(c.change));
        EXPECT_EQ(sumIn(connection.get()), c.seenByA);
        EXPECT_EQ(sumIn(other.get()), 30.0) << "B reads the committed rows";
        EXPECT_FALSE(other->inTransaction());
        EXPECT_EQ(sumIn(connection.get()), c.seenByA) << "A's work comes back after B ran";
        connection->commit();
        EXPECT_EQ(sumIn(other.get()), c.seenByA);
        connection->rollback();
        exec(QStringLiteral("delete from t"));
        exec(QStringLiteral("insert into t values (1, 10)"));
        exec(QStringLiteral("insert into t values (2, 20)"));
        connection->commit();
    }
}

TEST_F(EmulatorSessionIsolationTest, CommitAndRollbackEndOnlyTheirSessionsWork)
{
    exec(QStringLiteral("update t set n = 11 where id = 1"));
    exec(QStringLiteral("insert into u values (1)"), {}, other.get());
    other->commit();
    EXPECT_TRUE(connection->inTransaction());
    EXPECT_EQ(valueOn(connection.get(), QStringLiteral("select count(*) from u")), 1.0);
    exec(QStringLiteral("insert into u values (2)"), {}, other.get());
    other->rollback();
    EXPECT_EQ(sumIn(connection.get()), 31.0) << "B's rollback leaves A's work";
    connection->rollback();
    EXPECT_EQ(sumIn(other.get()), 30.0);
    EXPECT_EQ(valueOn(other.get(), QStringLiteral("select count(*) from u")), 1.0);
}

TEST_F(EmulatorSessionIsolationTest, InsertsIntoOneTableByTwoOpenTransactionsKeepBothRows)
{
    exec(QStringLiteral("insert into t values (3, 30)"));
    exec(QStringLiteral("insert into t values (4, 40)"), {}, other.get());
    other->commit();
    EXPECT_EQ(sumIn(connection.get()), 100.0);
    connection->commit();
    EXPECT_EQ(sumIn(other.get()), 100.0);
    EXPECT_EQ(valueOn(other.get(), QStringLiteral("select count(distinct rowid) from t")), 4.0);
}

TEST_F(EmulatorSessionIsolationTest, SavepointsSurviveAnotherSessionsTurn)
{
    exec(QStringLiteral("update t set n = 11 where id = 1"));
    exec(QStringLiteral("savepoint a"));
    exec(QStringLiteral("update t set n = 21 where id = 2"));
    EXPECT_EQ(sumIn(other.get()), 30.0);
    exec(QStringLiteral("rollback to a"));
    EXPECT_EQ(sumIn(connection.get()), 31.0);
    connection->commit();
    EXPECT_EQ(sumIn(other.get()), 31.0);
}

TEST_F(EmulatorSessionIsolationTest, LogoffRollsBackWorkSetAside)
{
    exec(QStringLiteral("update t set n = 99 where id = 1"), {}, other.get());
    EXPECT_EQ(sumIn(connection.get()), 30.0);
    other.reset();
    exec(QStringLiteral("update t set n = 12 where id = 1"));
    connection->commit();
    EXPECT_EQ(sumIn(connection.get()), 32.0) << "the row was free once B was gone";
}

TEST_F(EmulatorSessionIsolationTest, DdlCommitsOnlyItsOwnSessionsWork)
{
    exec(QStringLiteral("update t set n = 11 where id = 1"));
    exec(QStringLiteral("insert into u values (1)"), {}, other.get());
    exec(QStringLiteral("create table v (n number)"), {}, other.get());
    EXPECT_FALSE(other->inTransaction());
    EXPECT_TRUE(connection->inTransaction());
    EXPECT_EQ(sumIn(other.get()), 30.0);
    connection->rollback();
    EXPECT_EQ(valueOn(connection.get(), QStringLiteral("select count(*) from u")), 1.0);
}

TEST_F(EmulatorSessionIsolationTest, AChangeToALockedRowWaitsForTheOtherTransactionsEnd)
{
    struct Case
    {
        bool commit;
        double expected;
    } const cases[] = {{true, 101}, {false, 11}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.commit ? "commit" : "rollback");
        exec(QStringLiteral("update t set n = 10 where id = 1"), {}, other.get());
        other->commit();
        exec(QStringLiteral("update t set n = 100 where id = 1"));
        std::future<void> waiting = startWaitingInB(QStringLiteral("update t set n = n + 1 where id = 1"));
        EXPECT_EQ(database->lockWaits().size(), 1);
        exec(QStringLiteral("update t set n = 200 where id = 2")); // other rows stay free
        c.commit ? connection->commit() : connection->rollback();
        EXPECT_EQ(errorCodeOf(waiting), 0);
        EXPECT_EQ(valueOn(other.get(), QStringLiteral("select n from t where id = 1")), c.expected);
        other->commit();
    }
}

TEST_F(EmulatorSessionIsolationTest, ACycleOfWaitsRaisesDeadlockInOne)
{
    exec(QStringLiteral("update t set n = 11 where id = 1"));
    exec(QStringLiteral("update t set n = 22 where id = 2"), {}, other.get());
    std::future<void> waiting = startWaitingInB(QStringLiteral("update t set n = 12 where id = 1"));
    EXPECT_EQ(errorOf(QStringLiteral("update t set n = 23 where id = 2")).code(), 60);
    EXPECT_EQ(sumIn(connection.get()), 31.0) << "the failed statement alone is undone";
    connection->commit();
    EXPECT_EQ(errorCodeOf(waiting), 0);
    other->commit();
    EXPECT_EQ(sumIn(connection.get()), 34.0);
}

TEST_F(EmulatorSessionIsolationTest, AWaitForASessionOfTheSameThreadRaisesDeadlockAtOnce)
{
    exec(QStringLiteral("update t set n = 11 where id = 1"));
    try {
        exec(QStringLiteral("update t set n = 12 where id = 1"), {}, other.get());
        ADD_FAILURE() << "the wait could never end";
    } catch (const OracleError &error) {
        EXPECT_EQ(error.code(), 60);
    }
    EXPECT_EQ(sumIn(other.get()), 30.0);
}

// The program runs statements on pooled threads: the thread that served the holder may serve the waiter next.
TEST_F(EmulatorSessionIsolationTest, AWaitOnAPooledThreadThatServedTheHolderWaits)
{
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    std::promise<void> held;
    pool.start([&] {
        exec(QStringLiteral("update t set n = 11 where id = 1"));
        held.set_value();
    });
    held.get_future().wait();
    std::promise<int> served;
    std::future<int> waiting = served.get_future();
    pool.start([&] { served.set_value(codeInB(QStringLiteral("update t set n = n + 1 where id = 1"))); });
    while (database->lockWaits().isEmpty() && waiting.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        QThread::yieldCurrentThread();
    connection->commit();
    EXPECT_EQ(waiting.get(), 0);
    other->commit();
    EXPECT_EQ(sumIn(connection.get()), 32.0);
}

TEST_F(EmulatorSessionIsolationTest, BreakEndsAWait)
{
    exec(QStringLiteral("update t set n = 11 where id = 1"));
    std::future<void> waiting = startWaitingInB(QStringLiteral("delete from t where id = 1"));
    other->breakCall();
    EXPECT_EQ(errorCodeOf(waiting), OracleError::CancelledCode);
    EXPECT_TRUE(database->lockWaits().isEmpty());
    connection->commit();
    EXPECT_EQ(sumIn(other.get()), 31.0);
}

TEST_F(EmulatorSessionIsolationTest, LockedRowsRefuseNoWaitLocksAndLeaveOtherRowsAndReadsFree)
{
    struct Case
    {
        const char *holdInA;
        const char *inB;
        int code;
    } const cases[] = {
        {"select * from t where id = 1 for update", "select * from t where id = 1 for update nowait", 54},
        {"select * from t where id = 1 for update", "select * from t where id = 2 for update nowait", 0},
        {"select * from t where id = 1 for update", "select n from t where id = 1", 0},
        {"select * from t where id = :id for update of n", "lock table t in exclusive mode nowait", 54},
        {"select a.n from t a join t b on b.id = a.id + 1 for update of a.n", "select * from t where id = 2 for update nowait", 0},
        {"select a.n from t a join t b on b.id = a.id + 1 for update of a.n", "select * from t where id = 1 for update nowait", 54},
        {"lock table t in row exclusive mode", "select * from t where id = 2 for update nowait", 54},
        {"declare cursor c is select id from t where id = 1 for update; begin for r in c loop null; end loop; end;",
         "update t set n = 0 where id = 1", 60},
        {"update t set n = 11 where id = 1", "select * from t for update nowait", 54},
        {"update t set n = 11 where id = 1", "lock table u in exclusive mode nowait", 0},
        {"update t set n = n where id = 1", "select * from t where id = 1 for update nowait", 54},
        {"update t set n = n where id = 1", "select * from t where id = 2 for update nowait", 0},
        {"update t set n = n where id = 1", "update t set n = 0 where id = 1", 60},
        {"select * from t where id = 1 for update", "select * from t for update skip locked", 3001},
        {"select * from t where id = 1 for update", "select * from t for update wait", 30005},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.holdInA) + " / " + c.inB);
        exec(QString::fromUtf8(c.holdInA), {{QStringLiteral("id"), 1}});
        EXPECT_TRUE(connection->inTransaction()) << "a lock begins a transaction";
        EXPECT_EQ(codeInB(QString::fromUtf8(c.inB)), c.code);
        connection->rollback();
        other->rollback();
    }
    EXPECT_EQ(sumIn(other.get()), 30.0);
}

TEST_F(EmulatorSessionIsolationTest, AChangeToARowLockedForUpdateWaitsForTheLocksEnd)
{
    exec(QStringLiteral("select * from t where id = 1 for update"));
    std::future<void> waiting = startWaitingInB(QStringLiteral("update t set n = n + 1 where id = 1"));
    exec(QStringLiteral("update t set n = 50 where id = 1"));
    connection->commit();
    EXPECT_EQ(errorCodeOf(waiting), 0);
    other->commit();
    EXPECT_EQ(valueOn(connection.get(), QStringLiteral("select n from t where id = 1")), 51.0);
}

TEST_F(EmulatorSessionIsolationTest, WaitNEndsWhenTheDatabaseClockPassesItOrTheHolderEnds)
{
    database->clock().stop();
    exec(QStringLiteral("update t set n = 11 where id = 1"));
    std::future<void> timingOut = startWaitingInB(QStringLiteral("select n from t where id = 1 for update wait 3"));
    database->clock().advance(std::chrono::seconds(2));
    EXPECT_EQ(timingOut.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    database->clock().advance(std::chrono::seconds(2));
    EXPECT_EQ(errorCodeOf(timingOut), 30006);
    EXPECT_FALSE(other->inTransaction());

    std::future<void> served = startWaitingInB(QStringLiteral("select n from t where id = 1 for update wait 3"));
    connection->commit();
    EXPECT_EQ(errorCodeOf(served), 0);
    EXPECT_EQ(codeInB(QStringLiteral("update t set n = 12 where id = 1")), 0) << "B holds the row now";
    EXPECT_EQ(errorOf(QStringLiteral("select * from t where id = 1 for update nowait")).code(), 54);
    other->commit();
}

TEST_F(EmulatorSessionIsolationTest, DdlOnATableAnotherTransactionHoldsFailsAtOnce)
{
    exec(QStringLiteral("update t set n = 11 where id = 1"));
    EXPECT_EQ(codeInB(QStringLiteral("alter table t add (m number)")), 54);
    EXPECT_EQ(codeInB(QStringLiteral("truncate table t")), 54);
    EXPECT_EQ(codeInB(QStringLiteral("drop table t")), 54);
    EXPECT_EQ(codeInB(QStringLiteral("truncate table u")), 0);
    connection->commit();
    EXPECT_EQ(codeInB(QStringLiteral("alter table t add (m number)")), 0);
}

TEST_F(EmulatorSessionIsolationTest, AnAutonomousTransactionCommitsOnlyItsOwnWork)
{
    exec(QStringLiteral("create procedure note_it(v number) as pragma autonomous_transaction; "
                        "begin insert into u values (v); commit; end;"));
    exec(QStringLiteral("update t set n = 11 where id = 1"));
    exec(QStringLiteral("savepoint before_call"));
    exec(QStringLiteral("update t set n = 21 where id = 2"));
    exec(QStringLiteral("begin note_it(7); end;"));
    EXPECT_EQ(valueOn(other.get(), QStringLiteral("select count(*) from u")), 1.0) << "its commit is seen at once";
    EXPECT_EQ(sumIn(other.get()), 30.0) << "the caller's work stays its own";
    exec(QStringLiteral("rollback to before_call"));
    EXPECT_EQ(sumIn(connection.get()), 31.0) << "the caller's savepoint survives the call";
    connection->rollback();
    EXPECT_EQ(sumIn(connection.get()), 30.0);
    EXPECT_EQ(valueOn(connection.get(), QStringLiteral("select count(*) from u")), 1.0);
}

TEST_F(EmulatorSessionIsolationTest, ASavedCopyHoldsTheCommittedRowsAndOpensWithThem)
{
    exec(QStringLiteral("update t set n = 11 where id = 1"));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("saved.sqlite"));
    database->saveCopy(path);
    EXPECT_EQ(sumIn(connection.get()), 31.0) << "the open work stays open";
    const auto saved = EmulatorDatabase::openFile(path);
    EXPECT_EQ(selectSqliteValue(saved->handle(), QStringLiteral("SELECT sum(n) FROM \"SCOTT.T\"")).toDouble(), 30.0);
}

} // namespace
