/*
 * Checks the statement object on a connected session: binding, macros, error positions and
 * reporting to the monitor. Text set with setSql is parsed into parameters and macros, whose
 * values the test fills in before execute expands the macros and sends the result. The server's
 * onExecute hook sees the expanded text and the binds, and can change values or throw in place of
 * a real server.
 */
#include "FakeSessionFixture.h"

#include "platform/oracle/SqlMonitor.h"
#include "platform/oracle/statement/OracleSql.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

class OracleSqlTest : public FakeSessionFixture
{
protected:
    void SetUp() override
    {
        // The base class must register the driver and set the parameters before the session can
        // connect.
        FakeSessionFixture::SetUp();
        session.connect();
    }

    // Built before SetUp runs, so it is attached while the session is still disconnected.
    OracleSql sql{&session};
};

TEST_F(OracleSqlTest, BindsByNameAndReadsOutValuesBack)
{
    std::vector<std::pair<QString, QVariant>> bound;
    // Records each value before overwriting it, so bound shows what was sent and the parameters
    // show what came back.
    server.onExecute = [&](const QString &, std::vector<BindValue> &binds) {
        for (BindValue &bind : binds) {
            bound.emplace_back(bind.name, bind.value);
            if (bind.direction != BindDirection::In)
                bind.value = QString(QStringLiteral("out of ") + bind.name);
        }
    };
    sql.setSql(QStringLiteral("begin :r := f(:n, :N); end;"));
    sql.paramByName(QStringLiteral("n")).value = 7;
    sql.paramByName(QStringLiteral("R")).direction = BindDirection::Out;

    sql.execute();

    // The names :n and :N are one parameter, so three placeholders give two binds, in order of
    // first appearance.
    ASSERT_EQ(bound.size(), 2u);
    EXPECT_EQ(bound[0].first, QStringLiteral("r"));
    EXPECT_EQ(bound[1], std::make_pair(QStringLiteral("n"), QVariant(7)));
    EXPECT_EQ(sql.paramByName(QStringLiteral("r")).value, QVariant(QStringLiteral("out of r")));
    EXPECT_THROW(sql.paramByName(QStringLiteral("missing")), OracleError);
}

TEST_F(OracleSqlTest, ParametersAndMacrosKeepTheirValuesWhenTheTextChanges)
{
    sql.setSql(QStringLiteral("select * from t where a = :a and b = :b &cond"));
    sql.paramByName(QStringLiteral("a")).value = 1;
    sql.command().setMacro(QStringLiteral("COND"), QStringLiteral("and c = 2"));

    sql.setSql(QStringLiteral("select * from t where A = :A &cond"));

    // Parameter b disappears with the new text, while a keeps its value although it is now written
    // :A.
    ASSERT_EQ(sql.command().params().size(), 1u);
    EXPECT_EQ(sql.paramByName(QStringLiteral("a")).value, QVariant(1));
    EXPECT_EQ(sql.command().macroValue(QStringLiteral("cond")), QStringLiteral("and c = 2"));
    EXPECT_THROW(sql.command().setMacro(QStringLiteral("other"), {}), OracleError);
}

TEST_F(OracleSqlTest, RunsTheExpandedTextAndPointsErrorsAtTheWrittenText)
{
    server.onExecute = [](const QString &text, std::vector<BindValue> &) {
        throw OracleError::fromCode(904, QStringLiteral("\"X\": invalid identifier"), int(text.indexOf(QLatin1String("x"))));
    };
    sql.setSql(QStringLiteral("select &cols, x from dual"));
    sql.command().setMacro(QStringLiteral("cols"), QStringLiteral("a, b, c"));

    try {
        sql.execute();
        FAIL();
    } catch (const OracleError &error) {
        // The server reports position 16 in the expanded text, where a, b, c has replaced &cols;
        // the error must point at 14, the place of x in the text as written.
        EXPECT_EQ(error.offset(), sql.command().sql().indexOf(QLatin1String("x")));
    }
    EXPECT_EQ(server.journal.last(), QStringLiteral("select a, b, c, x from dual"));
}

TEST_F(OracleSqlTest, MonitorReportsStatementsOnlyWhileActive)
{
    SqlMonitor &monitor = SqlMonitor::instance();
    QSignalSpy reports(&monitor, &SqlMonitor::statementExecuted);
    sql.setSql(QStringLiteral("update t set a = :a"));
    sql.paramByName(QStringLiteral("a")).value = QStringLiteral("x");

    sql.execute();
    monitor.setActive(true);
    sql.execute();
    monitor.setShowParameters(false);
    sql.execute();
    // The monitor is shared by the whole process, so its settings are put back before any
    // assertion can end the test early.
    monitor.setActive(false);
    monitor.setShowParameters(true);

    // Three executions give two reports, because the first ran before the monitor was active.
    ASSERT_EQ(reports.count(), 2);
    EXPECT_EQ(reports[0][0].toString(), QStringLiteral("update t set a = :a\n:a = x"));
    EXPECT_EQ(reports[1][0].toString(), QStringLiteral("update t set a = :a"));
}

} // namespace
