#include "tests/platform/oracle/emulator/CallOnThread.h"
#include "tests/platform/oracle/emulator/EmulatorFixture.h"

namespace {

// Sessions of SCOTT on one database: A (the fixture's connection), B and C, B and C calling from
// threads of their own while A watches them in V$SESSION_WAIT.
class EmulatorSessionWaitsTest : public EmulatorFixture
{
protected:
    void SetUp() override
    {
        EmulatorFixture::SetUp();
        b = logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        c = logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    }

    QVariant sidOf(DriverConnection *on)
    {
        return query(QStringLiteral("select sys_context('userenv', 'sid') from dual"), {}, on).value(0).value(0);
    }

    // Runs `sql` on `on` from a thread of its own and returns once V$SESSION_WAIT, read by C, shows it
    // waiting for `event`.
    std::future<void> startWaiting(DriverConnection *on, const QString &sql, const QString &event)
    {
        const QVariant sid = sidOf(on);
        return startWaitingCall([this, on, sql] { exec(sql, {}, on); }, [&] {
            const QList<DriverRow> rows =
                query(QStringLiteral("select event from v$session_wait where sid = :sid"), {{QStringLiteral("sid"), sid}}, c.get());
            return !rows.isEmpty() && rows.first().value(0) == event;
        });
    }

    static bool isRunning(std::future<void> &running)
    {
        return running.wait_for(std::chrono::seconds(0)) == std::future_status::timeout;
    }

    // A block on `on` that prints what it found with DBMS_OUTPUT.
    static QString printing(const char *body)
    {
        return QStringLiteral("declare m varchar2(200); s integer; n varchar2(30); d date; x number; "
                              "begin dbms_output.enable; %1 end;").arg(QString::fromUtf8(body));
    }

    std::unique_ptr<DriverConnection> b;
    std::unique_ptr<DriverConnection> c;
};

TEST_F(EmulatorSessionWaitsTest, ASleepingSessionHoldsNoLockOthersWait)
{
    exec(QStringLiteral("create table t (n number)"));
    std::future<void> sleeping = startWaiting(b.get(), QStringLiteral("begin dbms_lock.sleep(10); end;"), QStringLiteral("PL/SQL lock timer"));
    EXPECT_EQ(value(QStringLiteral("select status from v$session where sid = :sid"), {{QStringLiteral("sid"), sidOf(b.get())}}),
              QStringLiteral("ACTIVE"));
    exec(QStringLiteral("insert into t values (1)"));
    connection->commit();
    EXPECT_EQ(value(QStringLiteral("select count(*) from t")), 1.0);
    EXPECT_TRUE(isRunning(sleeping)) << "A's work did not wait for B's sleep";
    b->breakCall();
    EXPECT_EQ(errorCodeOf(sleeping), OracleError::CancelledCode);
}

TEST_F(EmulatorSessionWaitsTest, ACursorLeftOpenInATransactionKeepsNoSessionWaitingBehindASleep)
{
    exec(QStringLiteral("create table t (n number)"));
    exec(QStringLiteral("insert into t values (1)"));
    exec(QStringLiteral("insert into t values (2)"));
    auto open = connection->createCursor();
    open->prepare(QStringLiteral("select n from t"));
    std::vector<BindValue> none;
    open->execute(none);
    QList<DriverRow> fetched;
    ASSERT_EQ(open->fetch(1, fetched), 1);

    std::future<void> sleeping = startWaiting(b.get(), QStringLiteral("begin dbms_lock.sleep(100); end;"), QStringLiteral("PL/SQL lock timer"));
    exec(QStringLiteral("create table u (n number)"), {}, c.get());
    exec(QStringLiteral("insert into u values (1)"), {}, c.get());
    c->commit();
    EXPECT_TRUE(isRunning(sleeping)) << "C's work did not wait for B's sleep";
    EXPECT_EQ(open->fetch(10, fetched), 1) << "A's cursor goes on where it stopped";
    b->breakCall();
    EXPECT_EQ(errorCodeOf(sleeping), OracleError::CancelledCode);
    connection->rollback();
}

TEST_F(EmulatorSessionWaitsTest, BreakEndsEveryKindOfWaitAndTheSessionGoesOn)
{
    exec(QStringLiteral("create table t (n number)"));
    exec(QStringLiteral("insert into t values (1)"));
    connection->commit();
    exec(QStringLiteral("begin dbms_alert.register('ANY'); end;"), {}, b.get());
    struct Case
    {
        const char *sql;
        const char *event;
    } const cases[] = {
        {"begin dbms_lock.sleep(100); end;", "PL/SQL lock timer"},
        {"declare n varchar2(30); m varchar2(100); s integer; begin dbms_alert.waitany(n, m, s, 100); end;",
         "wait for unread message on broadcast channel"},
        {"declare m varchar2(100); s integer; begin dbms_alert.waitone('ANY', m, s); end;", "wait for unread message on broadcast channel"},
        {"declare s integer; begin s := dbms_pipe.receive_message('NOBODY_SENDS'); end;", "pipe get"},
        {"update t set n = 2", "enq: TX - row lock contention"},
    };
    exec(QStringLiteral("update t set n = 3"));
    for (const Case &wait : cases) {
        SCOPED_TRACE(wait.sql);
        std::future<void> waiting = startWaiting(b.get(), QString::fromUtf8(wait.sql), QString::fromUtf8(wait.event));
        b->breakCall();
        EXPECT_EQ(errorCodeOf(waiting), OracleError::CancelledCode);
        EXPECT_EQ(query(QStringLiteral("select 1 from dual"), {}, b.get()).size(), 1);
    }
    connection->rollback();
}

TEST_F(EmulatorSessionWaitsTest, AnAlertArrivesAtItsCommitNotAtItsRollbackAndAWaitTimesOutOnTheClock)
{
    database->clock().stop();
    exec(QStringLiteral("begin dbms_alert.register('Prices'); end;"), {}, b.get());
    std::future<void> waiting =
        startWaiting(b.get(), printing("dbms_alert.waitone('PRICES', m, s, 60); dbms_output.put_line(s || ':' || m);"),
                     QStringLiteral("wait for unread message on broadcast channel"));
    exec(QStringLiteral("begin dbms_alert.signal('prices', 'rolled back'); end;"));
    EXPECT_TRUE(connection->inTransaction()) << "a signal is the transaction's work";
    connection->rollback();
    exec(QStringLiteral("begin dbms_alert.signal('prices', 'first'); dbms_alert.signal('prices', 'last'); end;"));
    EXPECT_TRUE(isRunning(waiting)) << "not before the commit";
    connection->commit();
    EXPECT_EQ(errorCodeOf(waiting), 0);
    EXPECT_EQ(::printedLines(*b), QStringLiteral("0:last"));

    waiting = startWaiting(b.get(), printing("dbms_alert.waitany(n, m, s, 3); dbms_output.put_line(s || ':' || n || ':' || m);"),
                           QStringLiteral("wait for unread message on broadcast channel"));
    database->clock().advance(std::chrono::seconds(2));
    EXPECT_TRUE(isRunning(waiting));
    database->clock().advance(std::chrono::seconds(2));
    EXPECT_EQ(errorCodeOf(waiting), 0);
    EXPECT_EQ(::printedLines(*b), QStringLiteral("1::"));

    exec(QStringLiteral("begin dbms_alert.removeall; end;"), {}, b.get());
    EXPECT_EQ(errorOf(QStringLiteral("declare n varchar2(30); m varchar2(100); s integer; begin dbms_alert.waitany(n, m, s, 0); end;"))
                  .code(),
              20000)
        << "A registered nothing";
}

TEST_F(EmulatorSessionWaitsTest, PipeMessagesArriveInOrderEachToOneReceiverWhatEverTransactionsDo)
{
    exec(printing("dbms_pipe.pack_message('one'); dbms_pipe.pack_message(2); dbms_pipe.pack_message(date '2026-01-02'); "
                  "s := dbms_pipe.send_message('P'); dbms_pipe.pack_message('second'); s := dbms_pipe.send_message('P');"));
    connection->rollback();
    exec(printing("s := dbms_pipe.receive_message('P', 0); dbms_output.put_line(s || ' ' || dbms_pipe.next_item_type); "
                  "dbms_pipe.unpack_message(m); dbms_output.put_line(m || ' ' || dbms_pipe.next_item_type); "
                  "dbms_pipe.unpack_message(x); dbms_output.put_line(x || ' ' || dbms_pipe.next_item_type); "
                  "dbms_pipe.unpack_message(d); dbms_output.put_line(to_char(d, 'YYYY-MM-DD') || ' ' || dbms_pipe.next_item_type); "
                  "s := dbms_pipe.receive_message('P', 0); dbms_pipe.unpack_message(m); dbms_output.put_line(s || ' ' || m); "
                  "s := dbms_pipe.receive_message('P', 0); dbms_output.put_line(s);"),
         {}, b.get());
    EXPECT_EQ(::printedLines(*b), QStringLiteral("0 9|one 6|2 12|2026-01-02 0|0 second|1"));
    EXPECT_EQ(errorOf(QStringLiteral("declare m varchar2(10); begin dbms_pipe.unpack_message(m); end;")).code(), 6556);

    const QString receive = printing("s := dbms_pipe.receive_message('Q', 60); dbms_pipe.unpack_message(m); dbms_output.put_line(m);");
    std::future<void> inB = startWaiting(b.get(), receive, QStringLiteral("pipe get"));
    std::future<void> inC = startWaiting(c.get(), receive, QStringLiteral("pipe get"));
    exec(QStringLiteral("declare s integer; begin dbms_pipe.pack_message('first'); s := dbms_pipe.send_message('Q'); end;"));
    while (isRunning(inB) && isRunning(inC))
        QThread::yieldCurrentThread();
    std::future<void> &served = isRunning(inB) ? inC : inB;
    std::future<void> &waiting = isRunning(inB) ? inB : inC;
    EXPECT_EQ(errorCodeOf(served), 0);
    EXPECT_TRUE(isRunning(waiting)) << "a message has one receiver";
    exec(QStringLiteral("declare s integer; begin dbms_pipe.pack_message('next'); s := dbms_pipe.send_message('Q'); end;"));
    EXPECT_EQ(errorCodeOf(waiting), 0);
    EXPECT_EQ(QStringList({::printedLines(*b), ::printedLines(*c)}).join(u','),
              &served == &inB ? QStringLiteral("first,next") : QStringLiteral("next,first"));

    exec(printing("dbms_pipe.pack_message(1); s := dbms_pipe.send_message('R'); dbms_pipe.purge('R'); "
                  "dbms_output.put_line(dbms_pipe.receive_message('R', 0) || ' ' || length(dbms_pipe.unique_session_name));"));
    EXPECT_EQ(printedLines(), QStringLiteral("1 21"));
}

} // namespace
