#include "../EmulatorSessionFixture.h"

#include <QSignalSpy>

// A session killed on the server (Tools > Sessions, Kill) while it held uncommitted changes: its next
// call logs on again but says the changes are gone, and a query is repeated only where nothing was lost.
class SessionBusyLostWork : public EmulatorSessionFixture
{
protected:
    void SetUp() override
    {
        EmulatorSessionFixture::SetUp();
        database->grantRole(QStringLiteral("SCOTT"), QStringLiteral("DBA"));
        exec(QStringLiteral("create table t (n number)"));
        // The session data module's rule: log on again, and repeat what may be repeated.
        session.setConnectionLostHandler([](ConnectionLostCause cause) {
            return cause == clUnknown || cause == clConnect ? rmReconnect : rmReconnectExecute;
        });
    }

    void run(ConnectionLostCause cause, const QString &sql)
    {
        session.call(cause, [this, &sql](DriverConnection &on) { exec(sql, {}, &on); });
    }

    QString address()
    {
        return session.call(clServiceQuery, [this](DriverConnection &on) {
            return query(QStringLiteral("select sid || ',' || serial# from v$session where audsid = userenv('sessionid')"), {}, &on)
                .value(0)
                .value(0)
                .toString();
        });
    }

    void killSession() { exec(QStringLiteral("alter system kill session '%1'").arg(address())); }
};

TEST_F(SessionBusyLostWork, AKilledSessionsNextQuerySaysItsChangesAreGoneOrRunsAgainWhenThereWereNone)
{
    struct Case
    {
        const char *name;
        bool uncommitted;
    };
    for (const Case c : {Case{"with an uncommitted insert", true}, Case{"with nothing to commit", false}}) {
        SCOPED_TRACE(c.name);
        if (c.uncommitted)
            run(clExecute, QStringLiteral("insert into t values (1)"));
        ASSERT_EQ(session.inTransaction(), c.uncommitted);
        killSession();
        QSignalSpy lost(&session, &OracleSession::transactionLost);

        QString error;
        try {
            run(clOpen, QStringLiteral("select count(*) from t"));
        } catch (const OracleError &raised) {
            error = raised.message();
        }
        if (c.uncommitted) {
            EXPECT_TRUE(error.startsWith(QStringLiteral("ORA-00028"))) << error.toStdString();
            EXPECT_TRUE(error.contains(QStringLiteral("uncommitted changes: they are gone"))) << error.toStdString();
            EXPECT_EQ(lost.count(), 1);
        } else {
            EXPECT_TRUE(error.isEmpty()) << "a query that lost nothing runs again: " << error.toStdString();
            EXPECT_EQ(lost.count(), 0);
        }
        EXPECT_TRUE(session.isConnected());
        EXPECT_FALSE(session.inTransaction());
        EXPECT_EQ(value(QStringLiteral("select count(*) from t")).toInt(), 0);
    }
}
