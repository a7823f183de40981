#include "sqlwindows/SQLExecThreadControl.h"
#include "tests/sqlwindows/ResultFixture.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gmock/gmock.h>

using ::testing::HasSubstr;

namespace {

class StatementWorkerTest : public ResultFixture
{
protected:
    bool run(const QString &sql)
    {
        result.PrepareRun(sql);
        return control.Run();
    }

    SQLExecThreadControl control{result};
};

TEST_F(StatementWorkerTest, QueryOpensItsFirstPageWithoutItsEndingAndIsTimed)
{
    createTable(60);
    for (const QString &ending : {QStringLiteral(";"), QStringLiteral("\n/\n")}) {
        database->journal().clear();
        // DISTINCT: no ROWID is added, so the text reaches the database as the worker left it.
        ASSERT_TRUE(run(QStringLiteral("select distinct n from t order by n  ") + ending));
        const QStringList sent = database->journal().statements().filter(QStringLiteral("select distinct n"));
        ASSERT_EQ(sent.size(), 1);
        EXPECT_FALSE(sent[0].contains(QLatin1Char(';')) || sent[0].contains(QLatin1Char('/'))) << sent[0].toStdString();
        EXPECT_EQ(result.SmartQuery.recordCount(), 25);
        EXPECT_TRUE(result.bCanFetchRecordsOnScroll); // the fields were set up on the worker
        EXPECT_TRUE(control.ErrorMsg.isEmpty());
        EXPECT_GE(result.TimeOfExecution, 0);
    }
}

TEST_F(StatementWorkerTest, OtherStatementsRunAsWritten)
{
    createTable(0);
    database->journal().clear();
    run(QStringLiteral("insert into t values (1, 'a');"));
    // Not a query: the text goes to the database as the user wrote it.
    EXPECT_TRUE(database->journal().statements().contains(QStringLiteral("insert into t values (1, 'a');")));
    EXPECT_FALSE(result.SmartQuery.isActive());
}

TEST_F(StatementWorkerTest, ErrorTextAndOffsetInTheEditorReachTheWindow)
{
    createTable(1);
    stageError(QStringLiteral("select bad"), 904, 7);
    result.ScriptOffsetPos = 100;
    QList<int> painted;
    control.PaintErrorPosition = [&painted](int offset) { painted.append(offset); };

    EXPECT_FALSE(run(QStringLiteral("select bad from t")));
    EXPECT_THAT(control.ErrorMsg.toStdString(), HasSubstr("ORA-00904"));
    EXPECT_EQ(result.ErrMsg, control.ErrorMsg);
    EXPECT_EQ(result.StatusBarText, control.ErrorMsg);
    EXPECT_EQ(painted, QList<int>{107});

    // Without an offset nothing is marked; the next run starts clean.
    stageError(QStringLiteral("select worse"), 904, -1);
    painted.clear();
    EXPECT_FALSE(run(QStringLiteral("select worse from t")));
    EXPECT_TRUE(painted.isEmpty());
    ASSERT_TRUE(run(QStringLiteral("select n from t")));
    EXPECT_TRUE(result.ErrMsg.isEmpty());
}

TEST_F(StatementWorkerTest, BreakEndsALongStatementThroughTheServerCancel)
{
    createTable(1);
    stageDelay(QStringLiteral("select distinct n from t"), 20000);
    // At once: the break usually comes before the worker's call has reached the server.
    QTimer::singleShot(0, &control, [this] {
        EXPECT_TRUE(control.isRunning());
        control.BreakSQL();
        EXPECT_FALSE(control.isRunning()); // Break returns once the completion was handled
    });
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(run(QStringLiteral("select distinct n from t")));
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_THAT(control.ErrorMsg.toStdString(), HasSubstr("ORA-01013"));
    EXPECT_FALSE(control.isRunning());
}

TEST_F(StatementWorkerTest, TheSessionCountsAsRunningWhileTheWorkerRuns)
{
    createTable(1);
    stageDelay(QStringLiteral("select distinct n from t"), 200);
    bool busyMeanwhile = false;
    QTimer::singleShot(20, &control, [this, &busyMeanwhile] { busyMeanwhile = result.sessionBusy(); });
    ASSERT_TRUE(run(QStringLiteral("select distinct n from t")));
    EXPECT_TRUE(busyMeanwhile);
    EXPECT_FALSE(result.sessionBusy());
}

} // namespace
