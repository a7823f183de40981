#include "core/data/TMemTableEhHelper.h"
#include "platform/data/Field.h"
#include "sqlwindows/statistics/SessionStatistics.h"
#include "sqlwindows/statistics/TFrameMonitor.h"
#include "sqlwindows/statistics/TFrameStatistics.h"
#include "sqlwindows/statistics/TFrmSelectParamsForStatistics.h"
#include "sqlwindows/valueeditor/SafeHtmlView.h"
#include "tests/sqlwindows/SqlWindowFixture.h"

#include <QCheckBox>
#include <QFile>
#include <QListWidget>
#include <QTemporaryFile>
#include <QTextDocument>
#include <QUrl>

namespace {

QVariant cell(const MemTable &table, int row, const char *field)
{
    return table.valueAt(row, table.fieldByName(QString::fromLatin1(field)).index());
}

} // namespace

TEST(SessionStatisticsTest, LastIsWhatEachRunAddedAndTotalTheSessionValue)
{
    SessionStatistics statistics;
    statistics.reset({{7, QStringLiteral("consistent gets")}, {5, QStringLiteral("recursive calls")}});
    statistics.takeBefore({{7, 100}, {5, 10}});
    statistics.takeAfter({{7, 130}, {5, 12}});
    const MemTable &table = statistics.MT_Statistics;
    ASSERT_EQ(table.recordCount(), 2);
    EXPECT_EQ(cell(table, 0, "Parameter").toString(), QStringLiteral("consistent gets"));
    EXPECT_EQ(cell(table, 0, "Last").toDouble(), 30);
    EXPECT_EQ(cell(table, 0, "Total").toDouble(), 130);
    // A second run shows only what it added; a statistic the server did not return keeps its values.
    statistics.takeAfter({{7, 135}});
    EXPECT_EQ(cell(table, 0, "Last").toDouble(), 5);
    EXPECT_EQ(cell(table, 0, "Total").toDouble(), 135);
    EXPECT_EQ(cell(table, 1, "Last").toDouble(), 2);
    EXPECT_EQ(cell(table, 1, "Total").toDouble(), 12);
    EXPECT_EQ(SessionStatistics::numberList({{7, {}}, {5, {}}}), QStringLiteral("7,5"));
}

// The statistics and monitor pages of SQL windows on the emulated TEST database.
class StatisticsPagesTest : public SqlWindowFixture
{
protected:
    void SetUp() override
    {
        SqlWindowFixture::SetUp();
        choice = std::make_unique<TFrmSelectParamsForStatistics>();
    }

    void TearDown() override
    {
        choice.reset();
        SqlWindowFixture::TearDown();
    }

    TFrameStatistics &statisticsPage(TFrmSQLWindow &window)
    {
        window.pageControl().setCurrentWidget(window.findChild<QWidget *>(QStringLiteral("TSStatistics")));
        return *window.statisticsFrame();
    }

    std::unique_ptr<TFrmSelectParamsForStatistics> choice;
};

TEST_F(StatisticsPagesTest, TheStatisticsPageShowsWhatEachRunCost)
{
    ASSERT_TRUE(choice->prepare());
    choice->checkAll(Qt::Unchecked);
    for (int row = 0; row < choice->paramsList().count(); ++row) {
        QListWidgetItem *item = choice->paramsList().item(row);
        if (item->text() == QLatin1StringView("execute count") || item->text() == QLatin1StringView("sorts (disk)"))
            item->setCheckState(Qt::Checked);
    }
    ASSERT_TRUE(choice->takeChoice());

    TFrmSQLWindow *window = newWindow(QStringLiteral("select * from t"));
    ASSERT_TRUE(window);
    TFrameStatistics &page = statisticsPage(*window);
    // Off by default: nothing is read.
    database->journal().clear();
    ASSERT_TRUE(trigger(*window, "actExecute"));
    EXPECT_TRUE(database->journal().statements().filter(QStringLiteral("v$sesstat")).isEmpty());
    EXPECT_EQ(page.statistics().MT_Statistics.recordCount(), 0);

    page.enabledBox().setChecked(true);
    ASSERT_TRUE(trigger(*window, "actExecute"));
    const MemTable &table = page.statistics().MT_Statistics;
    ASSERT_EQ(table.recordCount(), 2);
    // In the order saved (by name), the run's own calls counted, nothing else.
    EXPECT_EQ(cell(table, 0, "Parameter").toString(), QStringLiteral("execute count"));
    EXPECT_GT(cell(table, 0, "Last").toDouble(), 0);
    EXPECT_EQ(cell(table, 1, "Last").toDouble(), 0);
    const double total = cell(table, 0, "Total").toDouble();
    ASSERT_TRUE(trigger(*window, "actExecute"));
    EXPECT_GT(cell(table, 0, "Total").toDouble(), total);
}

// A fresh settings folder holds no choice: a run watches the default statistics the server has, in
// the order "Default" gives, and the dialog shows them ticked.
TEST_F(StatisticsPagesTest, WithoutASavedChoiceTheDefaultStatisticsAreWatched)
{
    ASSERT_FALSE(QFile::exists(TFrmSelectParamsForStatistics::fileName()));
    TFrmSQLWindow *window = newWindow(QStringLiteral("select * from t"));
    ASSERT_TRUE(window);
    TFrameStatistics &page = statisticsPage(*window);
    page.enabledBox().setChecked(true);
    ASSERT_TRUE(trigger(*window, "actExecute"));
    const MemTable &table = page.statistics().MT_Statistics;
    QStringList names;
    for (int row = 0; row < table.recordCount(); ++row)
        names << cell(table, row, "Parameter").toString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("execute count"), QStringLiteral("parse count (total)"),
                                  QStringLiteral("sorts (memory)"), QStringLiteral("user calls")}));
    EXPECT_GT(cell(table, 0, "Last").toDouble(), 0);

    ASSERT_TRUE(choice->prepare());
    QStringList ticked;
    for (int row = 0; row < choice->paramsList().count(); ++row)
        if (choice->paramsList().item(row)->checkState() == Qt::Checked)
            ticked << choice->paramsList().item(row)->text();
    EXPECT_EQ(ticked, names);
    EXPECT_FALSE(QFile::exists(TFrmSelectParamsForStatistics::fileName())) << "nothing is written until OK";
}

TEST_F(StatisticsPagesTest, WithoutTheViewsThePageSaysSoOnceAndStops)
{
    ASSERT_TRUE(choice->prepare());
    choice->checkDefault();
    ASSERT_TRUE(choice->takeChoice());
    // Of the default numbers this server has four; the choice keeps the list's order, by name.
    QStringList names;
    for (const StatisticParam &param : choice->savedParams())
        names << param.name;
    EXPECT_EQ(names, (QStringList{QStringLiteral("execute count"), QStringLiteral("parse count (total)"),
                                  QStringLiteral("sorts (memory)"), QStringLiteral("user calls")}));

    stageError(QStringLiteral("v\\$sesstat"), 942, QStringLiteral("table or view does not exist"), 34);
    TFrmSQLWindow *window = newWindow(QStringLiteral("select * from t"));
    ASSERT_TRUE(window);
    TFrameStatistics &page = statisticsPage(*window);
    page.enabledBox().setChecked(true);
    ASSERT_TRUE(trigger(*window, "actExecute"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_FALSE(page.enabledBox().isChecked());
    EXPECT_TRUE(page.notice().contains(QStringLiteral("ORA-00942")));
    // The run itself went through.
    EXPECT_TRUE(window->statusText().contains(QStringLiteral("rows selected"))) << window->statusText().toStdString();
}

TEST_F(StatisticsPagesTest, CancelKeepsTheSavedChoice)
{
    ASSERT_TRUE(choice->prepare());
    choice->checkAll(Qt::Checked);
    ASSERT_TRUE(choice->takeChoice());
    const int saved = int(choice->savedParams().size());
    QFile file(TFrmSelectParamsForStatistics::fileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    choice->invert();
    choice->reject();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    // A new run of the program reads the same choice back.
    TFrmSelectParamsForStatistics reread;
    EXPECT_EQ(int(reread.savedParams().size()), saved);
}

TEST_F(StatisticsPagesTest, TheMonitorNeedsTheSessionsSid)
{
    TFrmSQLWindow *window = newWindow(QStringLiteral("select * from t"));
    ASSERT_TRUE(window);
    window->pageControl().setCurrentWidget(window->findChild<QWidget *>(QStringLiteral("TSMonitor")));
    TFrameMonitor &monitor = *window->monitorFrame();
    monitor.setSID(0);
    monitor.autoRefresh().setChecked(true);
    monitor.RefreshInfo();
    EXPECT_EQ(messages.value(0), QStringLiteral("SID not init."));
    messages.clear();
    // The long operations of a known session: none here, and no error.
    window->InitSID(*window->windowSession());
    monitor.setSID(window->CurrentSID());
    ASSERT_NE(monitor.sid(), 0);
    monitor.pages().setCurrentIndex(1);
    monitor.RefreshInfo();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_EQ(monitor.longOps().recordCount(), 0);

    // The HTML report's view loads nothing a report names, local files included.
    QTemporaryFile local;
    ASSERT_TRUE(local.open());
    local.write("secret");
    local.flush();
    EXPECT_TRUE(monitor.reportHtml()
                    .loadResource(QTextDocument::ImageResource, QUrl::fromLocalFile(local.fileName()))
                    .toByteArray()
                    .isEmpty());
}

TEST_F(StatisticsPagesTest, TheMonitorReportsTheSessionsLastStatementAndSaysAFailureOnce)
{
    // The result's column facts would otherwise be the session's last statement.
    Preferences().setBoolean(QStringLiteral("CBSQLWindowShowDictionaryInfoInResultGrid"), false);
    TFrmSQLWindow *window = newWindow(QStringLiteral("select * from t"));
    ASSERT_TRUE(window);
    ASSERT_TRUE(trigger(*window, "actExecute"));
    window->pageControl().setCurrentWidget(window->findChild<QWidget *>(QStringLiteral("TSMonitor")));
    TFrameMonitor &monitor = *window->monitorFrame();
    ASSERT_NE(monitor.sid(), 0);
    monitor.RefreshInfo();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    const QString report = monitor.reportText().text();
    EXPECT_TRUE(report.contains(QStringLiteral("SQL Monitoring Report")) && report.contains(QStringLiteral(" from t")))
        << report.toStdString();

    // Without the tuning pack every refresh fails alike: one message, and the auto refresh stops.
    stageError(QStringLiteral("report_sql_monitor"), 13716, QStringLiteral("Diagnostic Package License is needed"), -1);
    monitor.autoRefresh().setChecked(true);
    monitor.RefreshInfo();
    monitor.RefreshInfo();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_FALSE(monitor.refreshTimer().isActive());
}
