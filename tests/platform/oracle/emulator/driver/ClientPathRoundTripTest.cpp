// Round trips the client-library backend makes in its own buffers: every bind type in and out, REF
// CURSOR, LONG in pieces, logons, warnings and a lost connection. They run on both backends (the
// `-L oci` run takes them through the stand-in client library), so each backend is held to the other.

#include "tests/platform/oracle/emulator/EmulatorFixture.h"

#include "platform/data/Decimal.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace {

class ClientPathRoundTripTest : public EmulatorFixture
{
protected:
    // `begin :o := :i; end;` with both binds of `type`: what comes back.
    QVariant echo(OracleType type, const QVariant &value, bool national = false)
    {
        std::vector<BindValue> binds(2);
        binds[0].name = QStringLiteral("i");
        binds[0].type = type;
        binds[0].value = value;
        binds[0].national = national;
        binds[1].name = QStringLiteral("o");
        binds[1].type = type;
        binds[1].direction = BindDirection::Out;
        binds[1].national = national;
        auto cursor = connection->createCursor();
        cursor->prepare(QStringLiteral("begin :o := :i; end;"));
        cursor->execute(binds);
        return binds[1].value;
    }

    void stageLogon(int code, const QString &text, bool asWarning)
    {
        ScriptedResponse response;
        response.pattern = QRegularExpression(QStringLiteral("^LOGON SCOTT$"));
        response.errorCode = code;
        response.errorText = text;
        response.asWarning = asWarning;
        response.times = 1;
        database->responses().add(response);
    }
};

TEST_F(ClientPathRoundTripTest, EveryBindTypeComesBackAsSent)
{
    const QString longText = QString(70000, u'x') + QStringLiteral("Ω");
    const QDateTime withMilliseconds(QDate(2024, 2, 29), QTime(23, 59, 58, 125));
    const QDateTime elsewhere(QDate(2024, 7, 1), QTime(12, 0), QTimeZone(5 * 3600 + 1800));
    struct Case
    {
        const char *what;
        OracleType type;
        QVariant value;
        bool national;
    };
    const Case cases[] = {
        {"whole number", OracleType::Number, QVariant(qlonglong(1234567890123)), false},
        {"negative fraction", OracleType::Number, QVariant(-12.5), false},
        {"tenth", OracleType::Number, QVariant(0.1), false},
        {"integer", OracleType::Integer, QVariant(-42), false},
        {"text in two scripts", OracleType::String, QVariant(QStringLiteral("Grüße ✓")), false},
        {"national text", OracleType::String, QVariant(QStringLiteral("Ωmega")), true},
        {"text beyond a two-byte length", OracleType::String, QVariant(longText.left(30000)), false},
        {"date", OracleType::Date, QVariant(QDateTime(QDate(1969, 7, 20), QTime(20, 17, 40))), false},
        {"timestamp with milliseconds", OracleType::Timestamp, QVariant(withMilliseconds), false},
        {"raw", OracleType::Raw, QVariant(QByteArray("\x00\x01\xfe\xff", 4)), false},
        {"clob", OracleType::Clob, QVariant(longText), false},
        {"nclob", OracleType::NClob, QVariant(QStringLiteral("Ωmega ✓")), false},
        {"blob", OracleType::Blob, QVariant(QByteArray(100000, '\x7f')), false},
        {"null", OracleType::String, QVariant(), false},
    };
    for (const Case &c : cases) {
        const QVariant back = echo(c.type, c.value, c.national);
        if (c.value.typeId() == QMetaType::QDateTime)
            EXPECT_EQ(back.toDateTime().toMSecsSinceEpoch(), c.value.toDateTime().toMSecsSinceEpoch()) << c.what;
        else if (c.value.typeId() == QMetaType::QByteArray)
            EXPECT_EQ(back.toByteArray(), c.value.toByteArray()) << c.what;
        else
            EXPECT_EQ(back.toString(), c.value.toString()) << c.what;
        EXPECT_EQ(back.isValid(), c.value.isValid()) << c.what;
    }
    // A time with another zone's offset arrives as the same instant.
    EXPECT_EQ(echo(OracleType::Timestamp, elsewhere).toDateTime().toMSecsSinceEpoch(), elsewhere.toMSecsSinceEpoch());
}

TEST_F(ClientPathRoundTripTest, FetchedColumnsKeepTheirTypesAndValues)
{
    exec(QStringLiteral("create table kinds (n number(9), big number, f binary_double, d date, t timestamp(3), "
                        "s varchar2(10), c char(3), r raw(4), l long)"));
    exec(QStringLiteral("insert into kinds values (7, 12345678901234, 0.25, date '2001-02-03', "
                        ":t, 'äb', 'x', hextoraw('0AFF'), :l)"),
         {{QStringLiteral("l"), QString(300000, u'L')},
          {QStringLiteral("t"), QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6))}});
    exec(QStringLiteral("insert into kinds (n) values (8)"));
    const QList<DriverRow> rows = query(QStringLiteral("select * from kinds order by n"));
    ASSERT_EQ(rows.size(), 2);
    const DriverRow &row = rows[0];
    EXPECT_EQ(row[0].toInt(), 7);
    EXPECT_EQ(row[1].toLongLong(), 12345678901234);
    EXPECT_DOUBLE_EQ(row[2].toDouble(), 0.25);
    EXPECT_EQ(row[3].toDateTime(), QDateTime(QDate(2001, 2, 3), QTime(0, 0)));
    EXPECT_EQ(row[4].toDateTime(), QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)));
    EXPECT_EQ(row[5].toString(), u"äb");
    EXPECT_EQ(row[6].toString(), u"x  ");
    EXPECT_EQ(row[7].toByteArray(), QByteArray("\x0a\xff", 2));
    EXPECT_EQ(row[8].toString().size(), 300000) << "a LONG arrives whole, in pieces";
    for (qsizetype column = 1; column < rows[1].size(); ++column)
        EXPECT_FALSE(rows[1][column].isValid()) << "column " << column;
}

TEST_F(ClientPathRoundTripTest, ARefCursorIsAStatementOfItsOwn)
{
    std::vector<BindValue> binds(1);
    binds[0].name = QStringLiteral("c");
    binds[0].type = OracleType::Cursor;
    binds[0].direction = BindDirection::Out;
    auto cursor = connection->createCursor();
    cursor->prepare(QStringLiteral("begin open :c for select level as n, 'row ' || level as s from dual "
                                   "connect by level <= 450; end;"));
    cursor->execute(binds);
    ASSERT_TRUE(binds[0].cursor);
    const QList<ColumnInfo> columns = binds[0].cursor->columns();
    ASSERT_EQ(columns.size(), 2);
    EXPECT_EQ(columns[1].name, u"S");
    QList<DriverRow> rows;
    while (binds[0].cursor->fetch(200, rows) == 200) {
    }
    ASSERT_EQ(rows.size(), 450);
    EXPECT_EQ(rows.last().at(1).toString(), u"row 450");
}

TEST_F(ClientPathRoundTripTest, LogonsAnswerAsTheServerDoes)
{
    static const QRegularExpression numbers(QStringLiteral(R"(^\d+(\.\d+)+$)"));
    EXPECT_TRUE(numbers.match(connection->serverVersion()).hasMatch()) << connection->serverVersion().toStdString();
    connection->ping();

    try {
        logon(QStringLiteral("SCOTT"), QStringLiteral("wrong"));
        ADD_FAILURE() << "logged on with a wrong password";
    } catch (const OracleError &error) {
        EXPECT_EQ(error.code(), 1017);
    }
    stageLogon(28002, QStringLiteral("ORA-28002: the password will expire within 7 days"), true);
    EXPECT_EQ(logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"))->logonWarning().value_or(OracleError(0, {})).code(),
              28002);

    connection->changePassword(QStringLiteral("SCOTT"), QStringLiteral("tiger"), QStringLiteral("lion"));
    EXPECT_NO_THROW(logon(QStringLiteral("SCOTT"), QStringLiteral("lion")));
    // The expired-password road: the logon sets the new password in the same call.
    ConnectParams params;
    params.userName = QStringLiteral("SCOTT");
    params.password = QStringLiteral("lion");
    params.newPassword = QStringLiteral("tiger");
    params.server = QStringLiteral("test");
    EXPECT_NO_THROW(TestBackend::connect(driver, params));
    EXPECT_NO_THROW(logon(QStringLiteral("SCOTT"), QStringLiteral("tiger")));

    params.newPassword.clear();
    params.password = QStringLiteral("tiger");
    params.connectMode = cmSysDBA;
    try {
        TestBackend::connect(driver, params);
        ADD_FAILURE() << "SCOTT logged on as SYSDBA";
    } catch (const OracleError &error) {
        EXPECT_EQ(error.code(), 1031);
    }
}

// The session's open-transaction flag (which lights Commit and Rollback) follows the server: DDL and
// a block that commits end the transaction a change began.
TEST_F(ClientPathRoundTripTest, TheTransactionFlagFollowsTheServer)
{
    const struct
    {
        const char *sql;
        bool open;
    } steps[] = {
        {"create table t_after (a number)", false},
        {"insert into t_after values (1)", true},
        {"alter table t_after add (b number)", false},
        {"update t_after set b = a", true},
        {"begin commit; end;", false},
        {"delete from t_after", true},
        {"drop table t_after", false},
    };
    for (const auto &step : steps) {
        exec(QString::fromUtf8(step.sql));
        EXPECT_EQ(connection->inTransaction(), step.open) << step.sql;
    }
}

TEST_F(ClientPathRoundTripTest, ALostConnectionSaysSoOnceAndThenNotConnected)
{
    if (!TestBackend::viaClientLibrary())
        GTEST_SKIP() << "only the stand-in client library loses its connections on demand";
    exec(QStringLiteral("create table kept (n number)"));
    TestBackend::loseConnections();
    try {
        connection->ping();
        ADD_FAILURE() << "no error";
    } catch (const OracleError &error) {
        EXPECT_EQ(error.code(), OracleError::ConnectionLostCode);
        EXPECT_TRUE(error.isConnectionLoss());
    }
    try {
        exec(QStringLiteral("insert into kept values (1)"));
        ADD_FAILURE() << "no error";
    } catch (const OracleError &error) {
        EXPECT_EQ(error.code(), OracleError::NotConnectedCode);
    }
    // A new logon works.
    auto again = logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    EXPECT_EQ(query(QStringLiteral("select count(*) from kept"), {}, again.get()).value(0).value(0).toInt(), 0);
}

} // namespace
