#include "tests/platform/oracle/emulator/CallOnThread.h"
#include "tests/platform/oracle/emulator/EmulatorFixture.h"

namespace {

// A (the fixture's connection, SCOTT with DBA) watches and ends B and C, sessions of SALES calling
// from threads of their own.
class EmulatorLocksAndKillTest : public EmulatorFixture
{
protected:
    void SetUp() override
    {
        EmulatorFixture::SetUp();
        database->grantRole(QStringLiteral("SCOTT"), QStringLiteral("DBA"));
        database->createUser(QStringLiteral("SALES"), QStringLiteral("s"), PasswordHash::MinimumWorkFactor);
        exec(QStringLiteral("create table t (id number primary key, n number)"));
        exec(QStringLiteral("create table u (n number)"));
        exec(QStringLiteral("insert into t values (1, 10)"));
        exec(QStringLiteral("insert into u values (5)"));
        exec(QStringLiteral("grant select, update, insert on t to sales"));
        connection->commit();
        b = logon(QStringLiteral("SALES"), QStringLiteral("s"));
        c = logon(QStringLiteral("SALES"), QStringLiteral("s"));
    }

    QString addressOf(DriverConnection *on)
    {
        const QList<DriverRow> rows = query(QStringLiteral("select sid || ',' || serial# from v$session where audsid = userenv('sessionid')"), {}, on);
        return rows.value(0).value(0).toString();
    }

    QString sidOf(DriverConnection *on) { return addressOf(on).section(u',', 0, 0); }

    std::future<void> startWaiting(DriverConnection *on, const QString &sql, const QString &event)
    {
        const QString sid = sidOf(on);
        return startWaitingCall([this, on, sql] { exec(sql, {}, on); }, [&] {
            return value(QStringLiteral("select event from v$session where sid = :sid"), {{QStringLiteral("sid"), sid}}) == event;
        });
    }

    static int codeOfCall(const std::function<void()> &call)
    {
        try {
            call();
        } catch (const OracleError &error) {
            return error.code();
        }
        return 0;
    }

    int codeOn(DriverConnection *on, const QString &sql)
    {
        return codeOfCall([&] { exec(sql, {}, on); });
    }

    QString sessionColumns(const QString &sid, const char *columns)
    {
        return joinedRows(QStringLiteral("select %1 from v$session where sid = %2").arg(QLatin1StringView(columns), sid), u'|', u'/');
    }

    std::unique_ptr<DriverConnection> b;
    std::unique_ptr<DriverConnection> c;
};

TEST_F(EmulatorLocksAndKillTest, LockViewsShowEachTransactionsTablesAndWhoWaitsForWhom)
{
    const QString a = sidOf(connection.get());
    const QString sidB = sidOf(b.get());
    exec(QStringLiteral("update t set n = 11 where id = 1"));
    exec(QStringLiteral("select * from u for update"));
    std::future<void> waiting = startWaiting(b.get(), QStringLiteral("update scott.t set n = 12 where id = 1"),
                                             QStringLiteral("enq: TX - row lock contention"));
    const QString objects = QStringLiteral("(select object_id from all_objects where owner = 'SCOTT' and object_name = '%1')");
    EXPECT_EQ(joinedRows(QStringLiteral("select o.object_name, l.lmode, l.request, l.block from v$lock l join all_objects o "
                                        "on o.object_id = l.id1 where l.type = 'TM' and l.sid = %1 order by 1").arg(a), u' ', u'/'),
              QStringLiteral("T 3 0 0/U 3 0 0"));
    EXPECT_EQ(joinedRows(QStringLiteral("select h.lmode, h.block, w.request from v$lock h join v$lock w on w.id1 = h.id1 and w.id2 = h.id2 "
                                        "where h.type = 'TX' and w.type = 'TX' and h.sid = %1 and w.sid = %2").arg(a, sidB), u' ', u'/'),
              QStringLiteral("6 1 6"));
    EXPECT_EQ(joinedRows(QStringLiteral("select session_id, locked_mode from v$locked_object where object_id in (%1, %2) order by object_id")
                             .arg(objects.arg(QLatin1StringView("T")), objects.arg(QLatin1StringView("U"))), u' ', u'/'),
              QStringLiteral("%1 3/%1 3").arg(a));
    EXPECT_EQ(sessionColumns(sidB, "status, event, state, blocking_session"), QStringLiteral("ACTIVE|enq: TX - row lock contention|WAITING|") + a);
    EXPECT_EQ(joinedRows(QStringLiteral("select event, seconds_in_wait from v$session_wait where sid = %1").arg(sidB), u'|', u'/'),
              QStringLiteral("enq: TX - row lock contention|0"));

    connection->commit();
    EXPECT_EQ(errorCodeOf(waiting), 0);
    EXPECT_EQ(value(QStringLiteral("select count(*) from v$lock where sid = %1").arg(a)), 0.0);
    EXPECT_EQ(joinedRows(QStringLiteral("select l.sid, o.object_name from v$lock l join all_objects o on o.object_id = l.id1 "
                                        "where l.type = 'TM'"), u' ', u'/'),
              sidB + QStringLiteral(" T"));
    EXPECT_EQ(sessionColumns(sidB, "status, event, blocking_session"), QStringLiteral("INACTIVE|SQL*Net message from client|"));
    b->rollback();
}

// A logon or logoff is the instance's work: the open transaction then on the connection does not undo it.
TEST_F(EmulatorLocksAndKillTest, SessionsComingAndGoingDuringAnotherTransactionStayListed)
{
    exec(QStringLiteral("update t set n = 11 where id = 1"));
    auto d = logon(QStringLiteral("SALES"), QStringLiteral("s"));
    c.reset();
    connection->rollback();
    EXPECT_EQ(value(QStringLiteral("select count(*) from v$session where username = 'SALES'")), 2.0);
}

TEST_F(EmulatorLocksAndKillTest, KillAndDisconnectEndTheTargetAndRollItsWorkBack)
{
    struct Case
    {
        const char *name;
        const char *statement; // {B}: B's "sid,serial#", {A}: A's
        const char *waitInB;   // a call B is in when it ends; its error is B's next
        const char *event;
        int code;              // of the statement
        int codeInB;           // of B's wait or next call
    } const cases[] = {
        {"own", "alter system kill session '{A}'", nullptr, nullptr, 27, 0},
        {"unknown", "alter system kill session '9999,1'", nullptr, nullptr, 30, 0},
        {"wrong serial", "alter system kill session '{B}999'", nullptr, nullptr, 30, 0},
        {"malformed", "alter system kill session 'one, two'", nullptr, nullptr, 26, 0},
        {"no serial", "alter system kill session '12'", nullptr, nullptr, 26, 0},
        {"other change", "alter system flush shared_pool", nullptr, nullptr, 1031, 0},
        {"idle", "alter system kill session '{B}'", nullptr, nullptr, 0, 28},
        {"idle immediate", "alter system kill session '{B}' immediate", nullptr, nullptr, 0, 28},
        {"disconnect", "alter system disconnect session '{B}' immediate", nullptr, nullptr, 0, 3113},
        {"waiting for a row", "alter system kill session '{B}'", "update scott.t set n = 13 where id = 1", "enq: TX - row lock contention", 0, 28},
        {"sleeping", "alter system kill session '{B}' immediate", "begin dbms_lock.sleep(100); end;", "PL/SQL lock timer", 0, 28},
    };
    for (const Case &kill : cases) {
        SCOPED_TRACE(kill.name);
        b = logon(QStringLiteral("SALES"), QStringLiteral("s"));
        const QString addressB = addressOf(b.get());
        const QString sidB = addressB.section(u',', 0, 0);
        exec(QStringLiteral("insert into scott.t values (2, 20)"), {}, b.get());
        exec(QStringLiteral("update t set n = 11 where id = 1"));
        std::future<void> waiting;
        if (kill.waitInB)
            waiting = startWaiting(b.get(), QString::fromUtf8(kill.waitInB), QString::fromUtf8(kill.event));
        const QString statement = QString::fromUtf8(kill.statement).replace(QStringLiteral("{B}"), addressB).replace(QStringLiteral("{A}"), addressOf(connection.get()));
        EXPECT_EQ(codeOn(connection.get(), statement), kill.code);
        if (kill.code != 0) {
            EXPECT_EQ(codeOn(b.get(), QStringLiteral("select 1 from dual")), 0) << "B goes on";
            if (kill.waitInB)
                waiting.get();
        } else {
            if (!kill.waitInB) {
                EXPECT_EQ(sessionColumns(sidB, "status"), QStringLiteral("KILLED"));
            }
            EXPECT_EQ(value(QStringLiteral("select count(*) from t")), 1.0) << "B's insert rolled back";
            EXPECT_EQ(codeOn(connection.get(), QStringLiteral("select * from t for update nowait")), 0) << "B's locks are gone";
            const int first = kill.waitInB ? errorCodeOf(waiting) : codeOn(b.get(), QStringLiteral("select 1 from dual"));
            EXPECT_EQ(first, kill.codeInB);
            EXPECT_EQ(sessionColumns(sidB, "status"), QString()) << "gone once told";
            EXPECT_EQ(codeOn(b.get(), QStringLiteral("select 1 from dual")), OracleError::NotConnectedCode);
        }
        connection->rollback();
        if (kill.code != 0)
            b->rollback();
    }
    EXPECT_EQ(codeOn(c.get(), QStringLiteral("alter system kill session '%1'").arg(addressOf(connection.get()))), 1031)
        << "SALES may not end others' sessions";
}

// The SQL window's feedback keys on the statement code: a kill reads "System altered".
TEST_F(EmulatorLocksAndKillTest, KillReportsTheAlterSystemCode)
{
    auto cursor = connection->createCursor();
    cursor->prepare(QStringLiteral("alter system kill session '%1'").arg(addressOf(b.get())));
    std::vector<BindValue> none;
    cursor->execute(none);
    EXPECT_EQ(cursor->sqlFunctionCode(), 32);
}

} // namespace
