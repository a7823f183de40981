#include "core/errors/Error.h"
#include "editors/ddl/DbmsJobBlock.h"
#include "editors/ddl/SchedulerReads.h"
#include "editors/scheduler/TFrmEditorDBMS_Scheduler_Schedules.h"
#include "platform/oracle/emulator/demo/DemoDatabase.h"
#include "platform/oracle/session/OracleSession.h"
#include "platform/editor/SyntaxEditor.h"
#include "tests/editors/SchedulerEditorFixture.h"

namespace {

class ScheduleEditorTest : public SchedulerEditorFixture
{
protected:
    TFrmEditorDBMS_Scheduler_Schedules &openSchedule(const QString &name, bool isNew = false)
    {
        return open<TFrmEditorDBMS_Scheduler_Schedules>(wjSchedule, QStringLiteral("DEMO"), name, isNew);
    }

    QString stored(const QString &name, const char *column)
    {
        return SelectSQLCommandDM(QStringLiteral("select %1 from user_scheduler_schedules where schedule_name = '%2'")
                                      .arg(QLatin1StringView(column), name));
    }
};

TEST_F(ScheduleEditorTest, PickedHoursAreWrittenAndTheOtherClausesKept)
{
    TFrmEditorDBMS_Scheduler_Schedules &editor = openSchedule(QStringLiteral("NIGHTLY"));
    RecordView &grid = editor.grid();
    EXPECT_EQ(value(grid, "ScheduleOwnName"), QStringLiteral("DEMO.NIGHTLY"));
    EXPECT_EQ(value(grid, "Frequency"), QStringLiteral("MONTHLY"));
    EXPECT_EQ(value(grid, "ByWeekDay"), QStringLiteral("MON, TUE, WED, THU, FRI"));
    EXPECT_EQ(value(grid, "ByHour"), QStringLiteral("2"));

    // Unchanged, Apply runs nothing.
    click(editor, "bApply");
    waitForLoad(editor);
    EXPECT_TRUE(editor.activeEditor()->text().isEmpty()) << qPrintable(editor.activeEditor()->text());

    pick(grid, "ByHour", {QStringLiteral("02"), QStringLiteral("05"), QStringLiteral("06")});
    EXPECT_EQ(value(grid, "ByHour"), QStringLiteral("05, 06"));
    click(editor, "bApply");
    waitForLoad(editor);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    EXPECT_EQ(stored(QStringLiteral("NIGHTLY"), "repeat_interval"),
              QStringLiteral("Freq=MONTHLY;ByDay=MON, TUE, WED, THU, FRI;ByHour=05, 06;BYSETPOS=-1"));
    EXPECT_EQ(value(grid, "ByHour"), QStringLiteral("05, 06"));

    const QString ddl = DdlOf(wjSchedule, {QStringLiteral("DEMO"), QStringLiteral("NIGHTLY"), {}});
    EXPECT_TRUE(ddl.contains(QStringLiteral("ByHour=05, 06;BYSETPOS=-1"))) << qPrintable(ddl);
    EXPECT_TRUE(ddl.contains(QStringLiteral("start_date      => to_date('01-01-2026 00:00:00', 'dd-mm-yyyy hh24:mi:ss'),")))
        << qPrintable(ddl);
}

TEST_F(ScheduleEditorTest, AMixedCaseScheduleLoadsAndKeepsItsCase)
{
    ExecuteSQLCommandDM(QStringLiteral("begin dbms_scheduler.create_schedule('\"Weekly\"', repeat_interval => 'FREQ=WEEKLY'); end;"));
    TFrmEditorDBMS_Scheduler_Schedules &editor = openSchedule(QStringLiteral("Weekly"));
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    EXPECT_FALSE(editor.bNewObject);
    EXPECT_EQ(value(editor.grid(), "ScheduleOwnName"), QStringLiteral("DEMO.\"Weekly\""));
    typeInto(editor.grid(), "COMMENTS", QStringLiteral("Mondays"));
    click(editor, "bApply");
    waitForLoad(editor);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    EXPECT_EQ(stored(QStringLiteral("Weekly"), "comments"), QStringLiteral("Mondays"));
}

TEST_F(ScheduleEditorTest, ANewScheduleIsNamedInItsNameRow)
{
    TFrmEditorDBMS_Scheduler_Schedules &editor = openSchedule(QString(), true);
    typeInto(editor.grid(), "ScheduleOwnName", QStringLiteral("hourly"));
    typeInto(editor.grid(), "ByMinute", QStringLiteral("30"));
    click(editor, "bApply");
    waitForLoad(editor);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    EXPECT_EQ(stored(QStringLiteral("HOURLY"), "repeat_interval"), QStringLiteral("ByMinute=30"));
    EXPECT_FALSE(editor.bNewObject);
    EXPECT_EQ(value(editor.grid(), "ScheduleOwnName"), QStringLiteral("DEMO.HOURLY"));
}

// A user without the grant on the DBA views reads the ALL views instead, and keeps to them.
TEST_F(ScheduleEditorTest, ReadsFallBackToTheAllViewsWithoutTheDbaGrant)
{
    ExecuteSQLCommandDM(QStringLiteral("create user jobless identified by jobless"));
    ExecuteSQLCommandDM(QStringLiteral("grant create session to jobless"));
    OracleSession session;
    ConnectParams params = DemoDatabase::logonParams(QStringLiteral("jobless"));
    params.userName = QStringLiteral("jobless");
    session.setConnectParams(params);
    session.connect();
    ExecuteSQLCommandDM(QStringLiteral("begin dbms_scheduler.create_schedule('JOBLESS.OWN', repeat_interval => 'FREQ=DAILY'); end;"));

    bool allView = false;
    const std::optional<ScheduleRecord> own = ReadSchedule(session, QStringLiteral("JOBLESS"), QStringLiteral("OWN"), allView);
    EXPECT_TRUE(allView);
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->def.timing.repeatInterval, QStringLiteral("FREQ=DAILY"));
    EXPECT_FALSE(ReadDbmsJob(session, QStringLiteral("JOBLESS"), QStringLiteral("1")).has_value());
    EXPECT_THROW(ReadDbmsJob(session, QStringLiteral("JOBLESS"), QStringLiteral("x")), Error);
}

} // namespace
