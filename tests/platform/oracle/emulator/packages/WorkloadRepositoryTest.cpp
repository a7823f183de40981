#include "tests/platform/oracle/emulator/EmulatorFixture.h"

#include "platform/oracle/emulator/sql/OracleDateFormat.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"

namespace {

// The workload repository's views and reports are a DBA's to read.
class WorkloadRepositoryTest : public EmulatorFixture
{
protected:
    void SetUp() override
    {
        EmulatorFixture::SetUp();
        database->grantRole(QStringLiteral("SCOTT"), QStringLiteral("DBA"));
    }
};

QStringList reportLines(const QList<DriverRow> &rows)
{
    QStringList result;
    for (const DriverRow &row : rows)
        result.append(row.value(0).toString());
    return result;
}

TEST_F(WorkloadRepositoryTest, SnapshotsCoverADayWithARestartAfterTheTwelfth)
{
    const QList<DriverRow> rows = query(QStringLiteral("select snap_id, dbid, instance_number, startup_time, begin_interval_time, "
                                                       "end_interval_time from dba_hist_snapshot order by snap_id"));
    ASSERT_EQ(rows.size(), 24);
    for (const DriverRow &row : rows) {
        EXPECT_EQ(row.value(1), 1.0);
        EXPECT_EQ(row.value(2), 1.0);
        EXPECT_LT(row.value(4).toDateTime(), row.value(5).toDateTime());
        EXPECT_LE(row.value(3).toDateTime(), row.value(4).toDateTime());
    }
    EXPECT_EQ(rows.at(0).value(3), rows.at(11).value(3));
    EXPECT_LT(rows.at(11).value(3).toDateTime(), rows.at(12).value(3).toDateTime());
    EXPECT_EQ(rows.at(12).value(3), rows.at(23).value(3));
    EXPECT_EQ(rows.at(4).value(5).toDateTime().secsTo(rows.at(5).value(5).toDateTime()), 3600);
    EXPECT_LE(rows.at(23).value(5).toDateTime(), QDateTime::currentDateTime());
    // The report dialog's queries: the instance of the repository, the snapshot list newest first.
    EXPECT_EQ(value(QStringLiteral("select DBID, INSTANCE_NUMBER from sys.DBA_HIST_SNAPSHOT where rownum = 1 and dbid = 1")), 1.0);
    EXPECT_EQ(value(QStringLiteral("select snap_id, startup_time, begin_interval_time, end_interval_time from DBA_HIST_SNAPSHOT "
                                   "where dbid = :dbid and INSTANCE_NUMBER = :InstNum order by snap_id desc"),
                    {{QStringLiteral("dbid"), 1}, {QStringLiteral("InstNum"), 1}}),
              24.0);
}

// As the report dialog calls it: named parameters, integer binds, the column OUTPUT. A report lists the
// statements that ran between its snapshots only.
TEST_F(WorkloadRepositoryTest, ReportsListTheSnapshotsAndTopStatements)
{
    // A snapshot that ends after what this test runs.
    execSqlite(database->handle(), QStringLiteral("INSERT INTO emu_awr_snapshots SELECT 25, DBID, INSTANCE_NUMBER, STARTUP_TIME, "
                                                  "END_INTERVAL_TIME, ? FROM emu_awr_snapshots WHERE SNAP_ID = 24"),
               {storedDateText(QDateTime::currentDateTime().addSecs(3600))});
    exec(QStringLiteral("select count(*) from all_objects"));
    const QString now = reportLines(query(QStringLiteral("select output from table(dbms_workload_repository.awr_report_text(1, 1, 24, 25))"))).join(u'\n');
    EXPECT_TRUE(now.contains(QStringLiteral("select count(*) from all_objects")));
    const QVariantMap ids{{QStringLiteral("dbid"), 1}, {QStringLiteral("inst"), 1}, {QStringLiteral("bid"), 2}, {QStringLiteral("eid"), 5}};
    const QStringList text = reportLines(query(QStringLiteral("select output from table(sys.dbms_workload_repository.awr_report_text("
                                                        "l_dbid => :dbid, l_inst_num => :inst, l_bid => :bid, l_eid => :eid))"),
                                         ids));
    ASSERT_GT(text.size(), 10);
    EXPECT_EQ(text.first(), QStringLiteral("WORKLOAD REPOSITORY report for"));
    EXPECT_TRUE(text.filter(QStringLiteral("Begin Snap:")).first().contains(QStringLiteral(" 2 ")));
    EXPECT_TRUE(text.filter(QStringLiteral("Elapsed:")).first().contains(QStringLiteral("180.00 (mins)")));
    EXPECT_TRUE(text.filter(QStringLiteral("select count(*) from all_objects")).isEmpty());
    EXPECT_EQ(text.last(), QStringLiteral("End of Report"));

    const QString html = reportLines(query(QStringLiteral("select output from table(dbms_workload_repository.awr_report_html(1, 1, 2, 5))"))).join(u'\n');
    EXPECT_TRUE(html.startsWith(QStringLiteral("<html>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<h2>SQL ordered by Elapsed Time</h2>")));
    EXPECT_FALSE(html.contains(QStringLiteral("select count(*) from all_objects")));
    EXPECT_FALSE(html.contains(QStringLiteral("<script"), Qt::CaseInsensitive));
    EXPECT_TRUE(html.endsWith(QStringLiteral("</html>")));
}

TEST_F(WorkloadRepositoryTest, ReportsRefuseSnapshotsTheyCannotSpan)
{
    const struct
    {
        const char *call;
        const char *message;
    } cases[] = {
        {"awr_report_text(1, 1, 99, 100)", "Begin Snapshot Id 99 does not exist for this database/instance"},
        {"awr_report_text(1, 1, 2, 99)", "End Snapshot Id 99 does not exist for this database/instance"},
        {"awr_report_html(7, 1, 2, 5)", "Begin Snapshot Id 2 does not exist for this database/instance"},
        {"awr_report_text(1, 2, 2, 5)", "Begin Snapshot Id 2 does not exist for this database/instance"},
        {"awr_report_text(1, 1, 5, 5)", "End Snapshot Id 5 must be greater than Begin Snapshot Id 5"},
        {"awr_report_text(1, 1, 6, 3)", "End Snapshot Id 3 must be greater than Begin Snapshot Id 6"},
        {"awr_report_text(1, 1, 11, 14)", "The instance was shutdown between snapshots 11 and 14"},
    };
    for (const auto &[call, message] : cases) {
        const OracleError error = errorOf(QStringLiteral("select output from table(dbms_workload_repository.%1)").arg(QLatin1StringView(call)));
        EXPECT_EQ(error.code(), 20200) << call;
        EXPECT_TRUE(error.message().contains(QLatin1StringView(message))) << error.message().toStdString();
    }
    EXPECT_NO_THROW(query(QStringLiteral("select output from table(dbms_workload_repository.awr_report_text(1, 1, 13, 24))")));
}

} // namespace
