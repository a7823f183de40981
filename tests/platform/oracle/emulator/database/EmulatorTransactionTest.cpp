#include "tests/platform/oracle/emulator/EmulatorFixture.h"

namespace {

class EmulatorTransactionTest : public EmulatorFixture
{
protected:
    void SetUp() override
    {
        EmulatorFixture::SetUp();
        exec(QStringLiteral("create table t (n number)"));
    }

    QVariant count() { return value(QStringLiteral("select count(*) from t")); }
};

TEST_F(EmulatorTransactionTest, ChangesOpenATransactionThatRollbackUndoes)
{
    EXPECT_FALSE(connection->inTransaction());
    EXPECT_TRUE(value(QStringLiteral("select dbms_transaction.local_transaction_id from dual")).isNull());
    exec(QStringLiteral("insert into t values (1)"));
    EXPECT_TRUE(connection->inTransaction());
    EXPECT_FALSE(value(QStringLiteral("select dbms_transaction.local_transaction_id from dual")).isNull());
    connection->rollback();
    EXPECT_FALSE(connection->inTransaction());
    EXPECT_EQ(count(), 0.0);
}

TEST_F(EmulatorTransactionTest, SavepointsAndImplicitCommitOfDdl)
{
    exec(QStringLiteral("insert into t values (1)"));
    exec(QStringLiteral("savepoint a"));
    exec(QStringLiteral("insert into t values (2)"));
    exec(QStringLiteral("rollback to savepoint a"));
    EXPECT_EQ(count(), 1.0);
    EXPECT_EQ(errorOf(QStringLiteral("rollback to nosuch")).code(), 1086);
    exec(QStringLiteral("create table u (x number)"));
    EXPECT_FALSE(connection->inTransaction()) << "DDL commits first";
    connection->rollback();
    EXPECT_EQ(count(), 1.0);
}

TEST_F(EmulatorTransactionTest, AutoCommitAndLogoffRollback)
{
    connection->setAutoCommit(true);
    exec(QStringLiteral("insert into t values (1)"));
    EXPECT_FALSE(connection->inTransaction());
    connection->setAutoCommit(false);
    auto other = logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    exec(QStringLiteral("insert into t values (2)"), {}, other.get());
    other.reset();
    EXPECT_EQ(count(), 1.0) << "logging off rolls back the session's own work";
}

} // namespace

namespace {

TEST_F(EmulatorTransactionTest, ACursorThatOutlivesItsConnectionFailsItsCallsSafely)
{
    exec(QStringLiteral("insert into t values (1)"));
    auto cursor = connection->createCursor();
    cursor->prepare(QStringLiteral("select n from t"));
    connection.reset();

    std::vector<BindValue> none;
    try {
        cursor->execute(none);
        FAIL() << "a call after logoff must fail";
    } catch (const OracleError &error) {
        EXPECT_EQ(error.code(), OracleError::NotConnectedCode);
    }
    cursor.reset();

    connection = logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    EXPECT_EQ(count(), 0.0) << "logoff rolled the open transaction back";
}

} // namespace
