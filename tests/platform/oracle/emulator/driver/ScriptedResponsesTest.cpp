#include "tests/platform/oracle/emulator/EmulatorFixture.h"

#include <QElapsedTimer>
#include <thread>

namespace {

ScriptedResponse respond(const char *pattern)
{
    ScriptedResponse response;
    response.pattern = QRegularExpression(QString::fromUtf8(pattern), QRegularExpression::CaseInsensitiveOption);
    return response;
}

TEST_F(EmulatorFixture, StagedRowsOutBindsAndErrorsAnswerInPlaceOfTheDatabase)
{
    ScriptedResponse rows = respond("from v\\$fancy");
    rows.columns = {QStringLiteral("NAME"), QStringLiteral("N")};
    rows.rows = {{QStringLiteral("a"), 1}, {QStringLiteral("b"), 2}};
    database->responses().add(rows);
    ScriptedResponse out = respond("^begin my_call");
    out.outBinds = {{QStringLiteral("X"), QStringLiteral("filled")}};
    out.times = 1;
    database->responses().add(out);
    ScriptedResponse failure = respond("drop everything");
    failure.errorCode = 1031;
    failure.errorText = QStringLiteral("insufficient privileges");
    failure.errorOffset = 5;
    database->responses().add(failure);

    EXPECT_EQ(query(QStringLiteral("select * from v$fancy")), (QList<DriverRow>{{QStringLiteral("a"), 1.0}, {QStringLiteral("b"), 2.0}}));
    auto cursor = connection->createCursor();
    cursor->prepare(QStringLiteral("begin my_call(:x); end;"));
    std::vector<BindValue> binds = EmulatorFixture::binds({{QStringLiteral("x"), QVariant()}});
    cursor->execute(binds);
    EXPECT_EQ(binds.front().value, QStringLiteral("filled"));
    EXPECT_EQ(errorOf(QStringLiteral("begin my_call(:x); end;"), {{QStringLiteral("x"), 1}}).code(), 6550) << "used up after one answer";
    const OracleError error = errorOf(QStringLiteral("drop everything"));
    EXPECT_EQ(error.message(), u"ORA-01031: insufficient privileges");
    EXPECT_EQ(error.offset(), 5);
}

TEST_F(EmulatorFixture, BreakFromAnotherThreadEndsASlowCall)
{
    ScriptedResponse slow = respond("slow");
    slow.delayMs = 30000;
    database->responses().add(slow);
    std::thread breaker([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        connection->breakCall();
    });
    QElapsedTimer timer;
    timer.start();
    const OracleError error = errorOf(QStringLiteral("select slow from dual"));
    breaker.join();
    EXPECT_TRUE(error.isCancelled());
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_EQ(value(QStringLiteral("select 1 from dual")), 1.0) << "the connection stays usable";
}

TEST_F(EmulatorFixture, BreakEndsALongRunningQuery)
{
    std::thread breaker([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        connection->breakCall();
    });
    const OracleError error = errorOf(QStringLiteral(
        "with recursive n(i) as (select 1 union all select i + 1 from n) select count(*) from n"));
    breaker.join();
    EXPECT_EQ(error.code(), OracleError::CancelledCode);
}

TEST_F(EmulatorFixture, AStagedConnectionLossKillsTheSessionAndItsWork)
{
    exec(QStringLiteral("create table t (n number)"));
    exec(QStringLiteral("insert into t values (1)"));
    ScriptedResponse loss = respond("^update");
    loss.loseConnection = true;
    database->responses().add(loss);
    const OracleError lost = errorOf(QStringLiteral("update t set n = 2"));
    EXPECT_EQ(lost.code(), OracleError::ConnectionLostCode);
    EXPECT_TRUE(lost.isConnectionLoss());
    try {
        connection->ping();
        FAIL();
    } catch (const OracleError &error) {
        EXPECT_EQ(error.code(), OracleError::NotConnectedCode);
    }
    connection = logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from t")), 0.0) << "the uncommitted insert died with the session";
}

TEST_F(EmulatorFixture, TheJournalRecordsStatementsBindsAndErrors)
{
    database->journal().clear();
    exec(QStringLiteral("select :a from dual"), {{QStringLiteral("a"), 5}});
    errorOf(QStringLiteral("select * from nowhere"));
    connection->commit();
    const QList<JournalEntry> entries = database->journal().entries();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries.at(0).sql, u"select :a from dual");
    EXPECT_EQ(entries.at(0).binds.value(QStringLiteral("A")), 5);
    EXPECT_EQ(entries.at(0).sqlFunctionCode, 4);
    EXPECT_EQ(entries.at(1).errorCode, 942);
    EXPECT_EQ(entries.at(2).sql, u"COMMIT");
    EXPECT_EQ(entries.at(2).userName, u"SCOTT");
}

TEST(StatementJournalTest, AJournalKeepsItsNewestStatementsInOrderHoweverManyCome)
{
    StatementJournal journal(8);
    for (int i = 0; i < 100; ++i) {
        JournalEntry entry;
        entry.sql = QString::number(i);
        journal.record(entry);
        const QStringList kept = journal.statements();
        ASSERT_GE(kept.size(), std::min(i + 1, 8)) << "after statement " << i;
        ASSERT_LE(kept.size(), 9) << "after statement " << i;
        ASSERT_EQ(kept.constLast(), QString::number(i));
        for (qsizetype k = 1; k < kept.size(); ++k)
            ASSERT_EQ(kept.at(k).toInt(), kept.at(k - 1).toInt() + 1) << "no gap or reordering";
    }
}

} // namespace
