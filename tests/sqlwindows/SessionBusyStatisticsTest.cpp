#include "platform/oracle/session/SessionRuns.h"
#include "sqlwindows/statistics/TFrameMonitor.h"
#include "sqlwindows/statistics/TFrameStatistics.h"
#include "sqlwindows/statistics/TFrmSelectParamsForStatistics.h"
#include "tests/sqlwindows/SqlWindowFixture.h"

#include <QCheckBox>
#include <QTimer>

// The Statistics and Monitor pages read on the main session from the GUI thread: behind another
// run on it they read nothing, say why, and read what they still need once the run has ended.
class SessionBusyStatisticsPages : public SqlWindowFixture
{
protected:
    void SetUp() override
    {
        SqlWindowFixture::SetUp();
        choice = std::make_unique<TFrmSelectParamsForStatistics>();
    }

    void TearDown() override
    {
        otherRun.reset();
        choice.reset();
        Preferences().resetToDefaults();
        SqlWindowFixture::TearDown();
    }

    static void useSessionMode(const char *mode)
    {
        for (const char *button : {"RBMultiSession", "RBDualSession", "RBSingleSession"})
            Preferences().setBoolean(QString::fromLatin1(button), qstrcmp(button, mode) == 0);
    }

    static void showPage(TFrmSQLWindow &window, const char *page)
    {
        window.pageControl().setCurrentWidget(window.findChild<QWidget *>(QString::fromLatin1(page)));
    }

    int statisticsReads() const { return int(database->journal().statements().filter(QStringLiteral("v$sesstat")).size()); }

    static double last(const TFrameStatistics &page, int row)
    {
        const MemTable &table = const_cast<TFrameStatistics &>(page).statistics().MT_Statistics;
        return table.valueAt(row, table.fieldByName(QStringLiteral("Last")).index()).toDouble();
    }

    // Once the window's run has taken its "before" reading (the first events its run lets through),
    // another run holds the main session.
    QMetaObject::Connection holdMainSessionDuringTheRunOf(TFrmSQLWindow &window)
    {
        return QObject::connect(&SessionRuns::instance(), &SessionRuns::runStarted, &window,
                                [this, &window](const OracleSession *session) {
                                    if (session == window.windowSession())
                                        QTimer::singleShot(0, &window, [this] {
                                            if (!otherRun)
                                                holdMainSession();
                                        });
                                });
    }

    // Another window's run on the main session, as an import or a debug run marks it.
    void holdMainSession() { otherRun = std::make_unique<SessionRunScope>(&dm->OraSessionMain, QStringLiteral("Import")); }

    std::unique_ptr<TFrmSelectParamsForStatistics> choice;
    std::unique_ptr<SessionRunScope> otherRun;
};

TEST_F(SessionBusyStatisticsPages, BehindAnotherRunOnTheMainSessionStatisticsWaitOrSkipTheRun)
{
    useSessionMode("RBDualSession");
    TFrmSQLWindow *window = newWindow(QStringLiteral("select * from t"));
    ASSERT_TRUE(window);
    ASSERT_NE(window->windowSession(), &dm->OraSessionMain);
    showPage(*window, "TSStatistics");
    TFrameStatistics &page = *window->statisticsFrame();
    page.enabledBox().setChecked(true);
    const QString busy = SessionRuns::busyTextFor(QStringLiteral("Import"));

    // Busy before the run: the run is not counted, and the page stays on for the next one.
    holdMainSession();
    database->journal().clear();
    ASSERT_TRUE(trigger(*window, "actExecute"));
    EXPECT_EQ(statisticsReads(), 0);
    EXPECT_EQ(page.notice(), QStringLiteral("This run is not counted: ") + busy);
    EXPECT_TRUE(page.enabledBox().isChecked());
    otherRun.reset();
    QCoreApplication::processEvents(); // the run's end is told from the event loop
    EXPECT_EQ(statisticsReads(), 0);

    // Busy only after the run: the reading after it waits for the other run's end.
    const QMetaObject::Connection takeMain = holdMainSessionDuringTheRunOf(*window);
    ASSERT_TRUE(trigger(*window, "actExecute"));
    QObject::disconnect(takeMain);
    EXPECT_EQ(statisticsReads(), 1);
    EXPECT_EQ(page.notice(), QStringLiteral("This run is counted when the session is free: ") + busy);
    EXPECT_EQ(last(page, 0), 0);
    otherRun.reset();
    QCoreApplication::processEvents(); // the run's end is told from the event loop
    EXPECT_EQ(statisticsReads(), 2);
    EXPECT_GT(last(page, 0), 0) << "execute count of the run";
    EXPECT_TRUE(page.notice().isEmpty());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_F(SessionBusyStatisticsPages, AReadingStillWaitingWhenTheNextRunStartsIsDropped)
{
    useSessionMode("RBDualSession");
    TFrmSQLWindow *window = newWindow(QStringLiteral("select * from t"));
    ASSERT_TRUE(window);
    showPage(*window, "TSStatistics");
    TFrameStatistics &page = *window->statisticsFrame();
    page.enabledBox().setChecked(true);
    const QMetaObject::Connection takeMain = holdMainSessionDuringTheRunOf(*window);
    ASSERT_TRUE(trigger(*window, "actExecute"));
    QObject::disconnect(takeMain);
    ASSERT_TRUE(trigger(*window, "actExecute")); // not counted: the main session is still busy
    database->journal().clear();
    otherRun.reset();
    QCoreApplication::processEvents(); // the run's end is told from the event loop
    EXPECT_EQ(statisticsReads(), 0) << "the first run's reading would count the second run too";
}

TEST_F(SessionBusyStatisticsPages, TheMonitorOpenedBehindARunOnTheMainSessionSaysSoAndFillsWhenItEnds)
{
    Preferences().setBoolean(QStringLiteral("CBSQLWindowShowDictionaryInfoInResultGrid"), false);
    TFrmSQLWindow *window = newWindow(QStringLiteral("select * from t"));
    ASSERT_TRUE(window);
    ASSERT_TRUE(trigger(*window, "actExecute")); // the window knows its SID

    holdMainSession();
    database->journal().clear();
    showPage(*window, "TSMonitor");
    TFrameMonitor &monitor = *window->monitorFrame();
    ASSERT_NE(monitor.sid(), 0);
    const QString busy = SessionRuns::busyTextFor(QStringLiteral("Import"));
    EXPECT_EQ(monitor.busyNote(), busy);
    // F5, the button and the timer wait for the same end.
    monitor.RefreshInfo();
    monitor.autoRefresh().setChecked(true);
    EXPECT_EQ(monitor.busyNote(), busy);
    const auto reports = [this] { return database->journal().statements().filter(QStringLiteral("report_sql_monitor")).size(); };
    EXPECT_EQ(reports(), 0);
    EXPECT_TRUE(monitor.reportText().text().isEmpty());

    otherRun.reset();
    QCoreApplication::processEvents(); // the run's end is told from the event loop
    EXPECT_EQ(reports(), 1) << "one refresh";
    EXPECT_TRUE(monitor.busyNote().isEmpty());
    EXPECT_TRUE(monitor.reportText().text().contains(QStringLiteral("SQL Monitoring Report")))
        << monitor.reportText().text().toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}
