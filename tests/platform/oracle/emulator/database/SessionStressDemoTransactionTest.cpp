#include "tests/platform/oracle/emulator/EmulatorSessionFixture.h"

namespace {

// While another session's transaction is open, the Demo runs a session's DML and blocks inside a
// transaction of its own, by which a row lock wait undoes the statement. A statement that leaves
// nothing in it leaves the session outside any transaction, as it would be had no other been open:
// the windows' Commit and Rollback and the lost-work message follow what the session really holds.
class SessionStressDemoTransaction : public EmulatorSessionFixture
{
protected:
    void SetUp() override
    {
        EmulatorSessionFixture::SetUp();
        database->grantRole(QStringLiteral("SCOTT"), QStringLiteral("DBA"));
        exec(QStringLiteral("create table t (id number primary key, n number)"));
        exec(QStringLiteral("insert into t values (1, 10)"));
        connection->commit();
        // The fixture's own session keeps an insert uncommitted throughout.
        exec(QStringLiteral("insert into t values (2, 20)"));
        session.setConnectionLostHandler([](ConnectionLostCause cause) {
            return cause == clUnknown || cause == clConnect ? rmReconnect : rmReconnectExecute;
        });
    }

    void run(const QString &sql)
    {
        session.call(clExecute, [this, &sql](DriverConnection &on) { exec(sql, {}, &on); });
    }

    // What the program's own probe reads: a PL/SQL block, itself run as any block is.
    QVariant localTransactionId()
    {
        return session.call(clServiceQuery, [](DriverConnection &on) {
            std::vector<BindValue> binds(1);
            binds[0].name = QStringLiteral("v");
            binds[0].direction = BindDirection::Out;
            auto cursor = on.createCursor();
            cursor->prepare(QStringLiteral("begin :v := sys.dbms_transaction.local_transaction_id; end;"));
            cursor->execute(binds);
            return binds[0].value;
        });
    }
};

TEST_F(SessionStressDemoTransaction, AStatementThatLeavesNothingBesideAnotherSessionsOpenWorkLeavesNoTransaction)
{
    struct Case
    {
        const char *statement;
        bool leavesTransaction;
    } const cases[] = {
        {"begin null; end;", false},
        {"begin dbms_output.put_line('x'); end;", false},
        {"declare n number; begin select count(*) into n from t; end;", false},
        {"insert into t values (3, 30)", true},
        {"begin insert into t values (4, 40); end;", true},
        {"begin update t set n = n where id = 1; end;", true}, // locks the row
        {"savepoint s", true},
        {"begin set transaction read only; end;", true},
        {"begin dbms_alert.signal('STRESS', 'm'); end;", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.statement);
        ASSERT_FALSE(session.inTransaction());
        ASSERT_TRUE(localTransactionId().isNull()) << "the probe's own block opened none";
        run(QString::fromUtf8(c.statement));
        EXPECT_EQ(session.inTransaction(), c.leavesTransaction);
        EXPECT_EQ(localTransactionId().isNull(), !c.leavesTransaction);
        session.rollback();
    }
    EXPECT_TRUE(connection->inTransaction()) << "the other session's insert stays its own";
    EXPECT_EQ(value(QStringLiteral("select count(*) from t")).toInt(), 2);
}

TEST_F(SessionStressDemoTransaction, AKilledSessionThatRanOnlyBlocksBesideAnotherSessionsOpenWorkLostNothing)
{
    run(QStringLiteral("begin null; end;"));
    const QString address = session.call(clServiceQuery, [this](DriverConnection &on) {
        return query(QStringLiteral("select sid || ',' || serial# from v$session where audsid = userenv('sessionid')"), {}, &on)
            .value(0)
            .value(0)
            .toString();
    });
    const std::unique_ptr<DriverConnection> killer = logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    exec(QStringLiteral("alter system kill session '%1'").arg(address), {}, killer.get());

    QString error;
    try {
        run(QStringLiteral("begin null; end;"));
    } catch (const OracleError &raised) {
        error = raised.message();
    }
    EXPECT_FALSE(error.contains(QStringLiteral("uncommitted changes"))) << error.toStdString();
    EXPECT_TRUE(session.isConnected());
}

} // namespace
