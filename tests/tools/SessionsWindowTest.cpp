/*
 * Tests the sessions window on an emulated database, from the texts of its trace and kill
 * statements up to its grid, detail tabs, timer and stored layout. Most tests stage rows for
 * V$SESSION, open the window, act on it, and compare the SIDs in its table with the staged ones.
 * Staging different rows before an action shows whether the action refreshed the list. Message
 * boxes are recorded and answered from a queue, which must be filled before the action that asks.
 * The last tests occupy the shared main session to see what is skipped, postponed or refused.
 */
#include "core/errors/SilentAbort.h"
#include "core/settings/SettingsStore.h"
#include "platform/grid/DataGrid.h"
#include "platform/data/DataSetModel.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/ScriptedResponses.h"
#include "platform/oracle/session/SessionRuns.h"
#include "tests/support/GuiTest.h"
#include "tests/objects/DemoMainSession.h"
#include "tools/awr/TFrmAWRReport.h"
#include "tools/sessions/SessionsQueries.h"
#include "tools/sessions/TFrmSessions.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <deque>

namespace {

TEST(SessionsQueriesTest, TraceAndKillTexts)
{
    struct Case
    {
        int level;
        const char *block;
        const char *done;
    };
    // Level 0 is worded as switching the trace off, while other levels are named in the text.
    const Case cases[] = {
        {0, "begin DBMS_System.Set_Ev(17, 4021, 10046, 0, ''); end;", "The trace is successfully OFF!"},
        {1, "begin DBMS_System.Set_Ev(17, 4021, 10046, 1, ''); end;", "The 1 level of trace is successfully ON!"},
        {12, "begin DBMS_System.Set_Ev(17, 4021, 10046, 12, ''); end;", "The 12 level of trace is successfully ON!"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TraceBlock(17, 4021, c.level), QString::fromLatin1(c.block));
        EXPECT_EQ(TraceDoneText(c.level), QString::fromLatin1(c.done));
    }
    EXPECT_EQ(KillStatement(17, 4021), QStringLiteral("alter system kill session '17, 4021'"));
    EXPECT_EQ(KillQuestion(1), QStringLiteral("Do you really want to kill selected session?"));
    EXPECT_EQ(KillQuestion(2), QStringLiteral("Do you really want to kill selected sessions?"));
    // Just the missing-view error is replaced by advice. Other server errors pass through as they
    // are, as the next two checks show.
    EXPECT_EQ(SessionsQueryErrorText(QStringLiteral("ORA-00942: table or view does not exist")),
              QStringLiteral("To view session information you must have access to the v$session view."));
    EXPECT_EQ(SessionsQueryErrorText(QStringLiteral("ORA-01031: insufficient privileges")),
              QStringLiteral("ORA-01031: insufficient privileges"));
    EXPECT_EQ(TraceErrorText(QStringLiteral("ORA-01031: insufficient privileges")),
              QStringLiteral("ORA-01031: insufficient privileges"));
}

class SessionsWindowTest : public DemoMainSession
{
protected:
    void SetUp() override
    {
        // The base goes first, so that the handler installed below is the one in force during the
        // test.
        DemoMainSession::SetUp();
        // Answers in turn; the question and the error boxes of one Kill differ.
        Messages::install([this](const MessageRequest &request) {
            messages.append(request.text);
            // With no answers queued a box is answered with OK, so tests that expect no question
            // need not fill the queue.
            if (answers.empty())
                return int(mrOk);
            const int next = answers.front();
            answers.pop_front();
            return next;
        });
    }

    void TearDown() override
    {
        // The window goes before the base closes the session it works on.
        window.reset();
        DemoMainSession::TearDown();
    }

    // V$SESSION answers with these (SID, SERIAL#, USERNAME) rows.
    void stageSessions(const QList<QList<QVariant>> &rows)
    {
        // The dollar sign is escaped because the text is a regular expression. The rows must have
        // six values, in the order of these columns.
        stage(QStringLiteral("from v\\$session where username is not null"),
              {QStringLiteral("SID"), QStringLiteral("SERIAL#"), QStringLiteral("USERNAME"), QStringLiteral("SQL_ADDRESS"),
               QStringLiteral("SQL_HASH_VALUE"), QStringLiteral("X_EXTRA")},
              rows);
    }

    static QList<QVariant> row(int sid, int serial, const char *user)
    {
        // The SQL address and hash are the same in each row. The SQL text tab's test expects these
        // two values back as binds.
        return {sid, serial, QString::fromLatin1(user), QStringLiteral("00000000DEADBEEF"), 4242, 1};
    }

    TFrmSessions &open()
    {
        // The new window is built before the old one is destroyed. A test that needs the old one
        // gone first must reset it itself.
        window = std::make_unique<TFrmSessions>();
        // Loads the list directly, without showing the window or starting its timer.
        window->tbRefreshClick();
        return *window;
    }

    // An inactive table gives an empty list, so a window that failed to load compares equal to no
    // sessions.
    QList<qint64> sids() const
    {
        QList<qint64> list;
        const MemTable &table = window->MT_Sessions;
        for (int r = 0; table.isActive() && r < table.recordCount(); ++r)
            list.append(table.valueAt(r, table.fieldByName(QStringLiteral("SID")).index()).toLongLong());
        return list;
    }

    // Asks the grid for its current record, which also follows a pick in the grouped tree. There
    // must be a current record, as the result is not checked.
    qint64 currentSidOf(const TFrmSessions &w) const
    {
        const int record = w.DBGridSesseions->currentRecord();
        return w.MT_Sessions.valueAt(record, w.MT_Sessions.fieldByName(QStringLiteral("SID")).index()).toLongLong();
    }

    qint64 currentSid() const
    {
        // Here the view's current row is translated into a record number, as the two need not be
        // the same.
        const int record = window->DBGridSesseions->dataModel().recordOfRow(window->DBGridSesseions->currentIndex().row());
        return window->MT_Sessions.valueAt(record, window->MT_Sessions.fieldByName(QStringLiteral("SID")).index()).toLongLong();
    }

    void selectRows(const QList<int> &rows)
    {
        DataGrid &grid = *window->DBGridSesseions;
        grid.clearSelection();
        // Selects whole rows without moving the current index, so the current session and the
        // selected ones can differ.
        for (int r : rows)
            grid.selectionModel()->select(grid.model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    std::unique_ptr<TFrmSessions> window;
    std::deque<int> answers;
};

TEST_F(SessionsWindowTest, ListsDemoSessionsWithThePartsColumnsAndAddressesAsHex)
{
    // Nothing is staged, so the list shows the emulator's own sessions.
    TFrmSessions &w = open();
    ASSERT_TRUE(w.hasSessions()) << messages.join(u'\n').toStdString();
    const QStringList users = [&] {
        QStringList list;
        for (int r = 0; r < w.MT_Sessions.recordCount(); ++r)
            list.append(w.MT_Sessions.valueAt(r, w.MT_Sessions.fieldByName(QStringLiteral("USERNAME")).index()).toString());
        return list;
    }();
    EXPECT_TRUE(users.contains(QStringLiteral("DEMO")));
    // The list's columns stand in their order whatever the server gives; a missing one stays empty.
    EXPECT_EQ(w.MT_Sessions.field(0).name(), QStringLiteral("SID"));
    EXPECT_EQ(w.MT_Sessions.field(1).name(), QStringLiteral("SERIAL#"));
    EXPECT_FALSE(w.DBGridSesseions->isColumnHidden(w.MT_Sessions.fieldByName(QStringLiteral("USERNAME")).index()));
    EXPECT_TRUE(w.DBGridSesseions->isColumnHidden(w.MT_Sessions.fieldByName(QStringLiteral("SADDR")).index()));
    const QVariant address = w.MT_Sessions.valueAt(0, w.MT_Sessions.fieldByName(QStringLiteral("SADDR")).index());
    // The address may be missing. When present it must have arrived as text and not as raw bytes.
    if (!address.isNull()) {
        EXPECT_EQ(address.typeId(), QMetaType::QString);
    }
}

TEST_F(SessionsWindowTest, RefreshKeepsTheSidOrFallsBackToTheFirstRow)
{
    stageSessions({row(10, 1, "A"), row(20, 2, "B"), row(30, 3, "C")});
    TFrmSessions &w = open();
    ASSERT_EQ(sids(), (QList<qint64>{10, 20, 30}));
    EXPECT_EQ(currentSid(), 10);
    // Row 2 is session 30, which the next list still contains.
    w.DBGridSesseions->setCurrentIndex(w.DBGridSesseions->model()->index(2, 0));

    stageSessions({row(5, 9, "Z"), row(10, 1, "A"), row(30, 3, "C")});
    w.tbRefreshClick();
    EXPECT_EQ(currentSid(), 30) << "the same session, now on another row";

    // Row 1 is now session 10. The next list holds 5 and 30, so the selection has to fall back to
    // row 0, session 5.
    w.DBGridSesseions->setCurrentIndex(w.DBGridSesseions->model()->index(1, 0));
    stageSessions({row(5, 9, "Z"), row(30, 3, "C")});
    w.tbRefreshClick();
    EXPECT_EQ(currentSid(), 5) << "session 10 has gone";

    // Opens a detail query first, so that there is something to close when the list becomes empty.
    w.PCSessionInfo->setCurrentIndex(int(SessionDetail::Statistics));
    EXPECT_TRUE(w.detailQuery(SessionDetail::Statistics).isActive());
    stageSessions({});
    w.tbRefreshClick();
    EXPECT_FALSE(w.hasSessions());
    EXPECT_FALSE(w.detailQuery(SessionDetail::Statistics).isActive()) << "no sessions close the details";
}

TEST_F(SessionsWindowTest, AMissingGrantOnVSessionIsSaidPlainly)
{
    // Error 942 is the one that gets the advice about access to the view.
    stageError(QStringLiteral("from v\\$session where"), 942, QStringLiteral("table or view does not exist"));
    TFrmSessions &w = open();
    EXPECT_FALSE(w.hasSessions());
    EXPECT_TRUE(messages.contains(QStringLiteral("To view session information you must have access to the v$session view.")))
        << messages.join(u'\n').toStdString();
}

TEST_F(SessionsWindowTest, EachTabRunsItsQueryWithTheRowsBindsAndHideRunsNone)
{
    stageSessions({row(10, 1, "A"), row(20, 2, "B")});
    TFrmSessions &w = open();
    // Picks the second session, so the tabs must bind 20. A tab that took the first row would bind
    // 10 and fail.
    w.DBGridSesseions->setCurrentIndex(w.DBGridSesseions->model()->index(1, 0));
    w.PCSessionInfoChange();
    for (int tab = 1; tab < kSessionDetailCount; ++tab)
        EXPECT_FALSE(w.detailQuery(SessionDetail(tab)).isActive()) << "Hide runs nothing";

    struct Case
    {
        SessionDetail tab;
        const char *from;
        // The expected values include their types: the SID is bound as a floating-point number,
        // and the hash as text although the row holds the integer 4242.
        QList<std::pair<const char *, QVariant>> binds;
    };
    const Case cases[] = {
        {SessionDetail::Cursors, "from v$open_cursor", {{"sid", 20.0}}},
        {SessionDetail::SQLText, "from v$sqltext_with_newlines",
         {{"sql_address", QStringLiteral("00000000DEADBEEF")}, {"sql_hash_value", QStringLiteral("4242")}}},
        {SessionDetail::Statistics, "from v$sesstat", {{"sid", 20.0}}},
        {SessionDetail::Locks, "v$lock l", {{"sid", 20.0}}},
        {SessionDetail::LongOps, "from v$session_longops", {{"sid", 20.0}}},
    };
    for (const Case &c : cases) {
        if (c.tab == SessionDetail::Locks)
            stage(QStringLiteral("v\\$lock l"), {QStringLiteral("SID"), QStringLiteral("TYPE"), QStringLiteral("OBJECT_NAME")},
                  {{20, QStringLiteral("TM"), QStringLiteral("EMPLOYEES")}});
        // Changing the tab is what runs its query, so the answer for Locks has to be staged before
        // this line.
        w.PCSessionInfo->setCurrentIndex(int(c.tab));
        OracleQuery &query = w.detailQuery(c.tab);
        EXPECT_TRUE(query.sql().contains(QLatin1String(c.from))) << query.sql().toStdString();
        EXPECT_TRUE(query.isActive()) << c.from << ' ' << messages.join(u'\n').toStdString();
        for (const auto &[name, value] : c.binds)
            EXPECT_EQ(query.paramByName(QString::fromLatin1(name)).value, value) << c.from << ' ' << name;
    }
    EXPECT_EQ(w.detailQuery(SessionDetail::Locks).recordCount(), 1);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();

    // A detail grid's columns open as wide as their contents, a long name or text too.
    stage(QStringLiteral("v\\$lock l"), {QStringLiteral("SID"), QStringLiteral("TYPE"), QStringLiteral("OBJECT_NAME")},
          {{20, QStringLiteral("TM"), QStringLiteral("A_TABLE_WHOSE_NAME_IS_LONGER_THAN_A_NARROW_COLUMN")}});
    // Selecting the tab that is already current signals no change. Going through Hide makes Locks
    // run again and pick up the longer name.
    w.PCSessionInfo->setCurrentIndex(int(SessionDetail::Hide));
    w.PCSessionInfo->setCurrentIndex(int(SessionDetail::Locks));
    auto *locks = qobject_cast<QTableView *>(w.PCSessionInfo->widget(int(SessionDetail::Locks)));
    ASSERT_NE(locks, nullptr);
    // Column 2 is OBJECT_NAME. Its width is compared with the pixel width of the name in the
    // grid's own font.
    EXPECT_GE(locks->columnWidth(2), locks->fontMetrics().horizontalAdvance(QStringLiteral("A_TABLE_WHOSE_NAME_IS_LONGER_THAN_A_NARROW_COLUMN")));
}

TEST_F(SessionsWindowTest, KillAsksOnceAndCancelInAnErrorStopsWithoutRefresh)
{
    struct Case
    {
        const char *name;
        QList<int> rows;
        // The first answer goes to the kill question, the following ones to the error boxes in
        // turn.
        std::deque<int> answers;
        int failures;
        int statementsRun;
        bool refreshed;
    };
    // In "Cancel stops", two failures are staged, but Yes and then Cancel end the work after the
    // first statement. That leaves two messages, the question and one error, and a list that still
    // shows 10 and 20.
    const Case cases[] = {
        {"one row", {1}, {mrYes}, 0, 1, true},
        {"two rows", {0, 1}, {mrYes}, 0, 2, true},
        {"declined", {0, 1}, {mrNo}, 0, 0, false},
        {"OK goes on", {0, 1}, {mrYes, mrOk, mrOk}, 2, 2, true},
        {"Cancel stops", {0, 1}, {mrYes, mrCancel}, 2, 1, false},
    };
    for (const Case &c : cases) {
        // Cases can leave staged answers unused, as "Cancel stops" leaves its second failure, so
        // each round starts from none.
        database->responses().clear();
        stageSessions({row(10, 1, "A"), row(20, 2, "B")});
        TFrmSessions &w = open();
        selectRows(c.rows);
        messages.clear();
        answers = c.answers;
        if (c.failures)
            stageError(QStringLiteral("alter system kill session"), 30, QStringLiteral("session ID does not exist"), c.failures);
        else
            for (int kill = 0; kill < int(c.rows.size()); ++kill)
                stage(QStringLiteral("alter system kill session"), {}, {});
        // Staged after the window has loaded, so session 30 can appear in the list just by a
        // refresh.
        stageSessions({row(30, 3, "C")});
        w.tbKillClick();
        ASSERT_FALSE(messages.isEmpty()) << c.name;
        EXPECT_EQ(messages.first(), KillQuestion(int(c.rows.size()))) << c.name;
        if (c.failures && c.statementsRun) {
            // Both failing cases select rows 0 and 1, so the first error box quotes the statement
            // for session 10.
            EXPECT_TRUE(messages.value(1).startsWith(QStringLiteral("alter system kill session '10, 1'\n\nORA-00030")))
                << c.name << messages.join(u'|').toStdString();
        }
        // One question however many rows are selected, plus one box for each failed statement: 1 +
        // 2 = 3 for "OK goes on".
        EXPECT_EQ(messages.size(), 1 + (c.failures ? c.statementsRun : 0)) << c.name;
        EXPECT_EQ(sids() == QList<qint64>{30}, c.refreshed) << c.name;
        database->responses().clear();
    }
}

// Adds nothing to the fixture; it gives its test a suite name of its own.
class GridRowsSessions : public SessionsWindowTest
{
};

// Grouped by user, the session picked in the tree is the one Kill ends, the popup menu offers, and
// whose Trace and details the window reads: not the row current in the grid before grouping.
TEST_F(GridRowsSessions, KillAfterGroupByReachesThePickedSession)
{
    stageSessions({row(10, 1, "A"), row(20, 2, "B"), row(30, 3, "A")});
    TFrmSessions &w = open();
    w.resize(900, 600);
    w.show();
    // The grid starts on session 10, so a kill that ignored the pick in the tree would be seen as
    // '10, 1'.
    ASSERT_EQ(w.DBGridSesseions->currentRecord(), 0);
    w.GroupByField(QStringLiteral("USERNAME"));
    auto *tree = w.findChild<QTreeView *>(QStringLiteral("GroupedRows"));
    ASSERT_TRUE(tree && tree->isVisible());
    QSignalSpy picked(w.DBGridSesseions, &DataGrid::currentRecordChanged);
    // Groups A (10, 30) and B (20): the first row of group B.
    const int sid = w.MT_Sessions.fieldByName(QStringLiteral("SID")).index();
    // The parent is the second caption row, group B, and the child is its first row in the SID
    // column.
    const QModelIndex session20 = tree->model()->index(0, sid, tree->model()->index(1, 0));
    ASSERT_EQ(session20.data().toLongLong(), 20);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(session20).center());
    EXPECT_EQ(currentSidOf(w), 20);
    EXPECT_FALSE(picked.isEmpty()) << "the detail tabs hear of the pick";

    auto *menu = w.findChild<QMenu *>(QStringLiteral("PM_Sessions"));
    // Emitted by hand in place of a right click on the row.
    Q_EMIT tree->customContextMenuRequested(tree->visualRect(session20).center());
    EXPECT_TRUE(menu->isVisible());
    menu->close();

    // Emptied so that the statements read below come from this kill alone.
    database->journal().clear();
    stage(QStringLiteral("alter system kill session"), {}, {});
    stageSessions({row(10, 1, "A"), row(30, 3, "A")});
    answers = {mrYes};
    w.tbKillClick();
    QStringList kills = database->journal().statements().filter(QStringLiteral("alter system kill session"));
    EXPECT_EQ(kills, QStringList{QStringLiteral("alter system kill session '20, 2'")});
    EXPECT_EQ(sids(), (QList<qint64>{10, 30}));

    // A group's caption row chosen: no session to kill, and Kill says so instead of asking.
    tree->setFocus();
    // A top-level index is a caption row, which stands for no record, hence the negative current
    // record below.
    tree->setCurrentIndex(tree->model()->index(0, 0));
    ASSERT_LT(w.DBGridSesseions->currentRecord(), 0);
    ASSERT_TRUE(w.DBGridSesseions->chosenRecords().isEmpty());
    database->journal().clear();
    messages.clear();
    // A Yes is ready, so if Kill did ask, it would go on and its statement would show in the
    // journal.
    answers = {mrYes};
    w.tbKillClick();
    EXPECT_EQ(messages, QStringList{QStringLiteral("No session is chosen.")});
    EXPECT_TRUE(database->journal().statements().filter(QStringLiteral("alter system kill session")).isEmpty());
}

TEST_F(SessionsWindowTest, TraceSaysTheLevelOrTheGrantItNeeds)
{
    stageSessions({row(10, 1, "A"), row(20, 2, "B")});
    TFrmSessions &w = open();
    // The pattern contains the SID, the serial number and the level, so this answer fits just the
    // call for session 10 at level 12.
    stage(QStringLiteral("DBMS_System\\.Set_Ev\\(10, 1, 10046, 12"), {}, {});
    w.SetTraceLvl(12);
    // Unlike last(), value() gives an empty string on an empty list, so a missing message fails
    // the comparison instead of stopping the program.
    EXPECT_EQ(messages.value(messages.size() - 1), QStringLiteral("The 12 level of trace is successfully ON!"));

    stageError(QStringLiteral("DBMS_System\\.Set_Ev"), 6550,
               QStringLiteral("line 1, column 7:\nPLS-00201: identifier 'DBMS_SYSTEM.SET_EV' must be declared"));
    w.SetTraceLvl(0);
    // The advice about the grant comes after the server's own text, so just the end is compared.
    EXPECT_TRUE(messages.last().endsWith(
        QStringLiteral("\n\nYou need to grant execute on dbms_system to this user when connected as SYSDBA.")))
        << messages.last().toStdString();

    // Trace works on one session: with two rows selected its menu items disappear, while Kill
    // stays enabled.
    selectRows({0, 1});
    // The menu sets its items as it is about to open, so the signal is enough and no popup
    // appears.
    Q_EMIT w.PM_Sessions->aboutToShow();
    EXPECT_FALSE(w.TraceOn->isVisible());
    EXPECT_FALSE(w.TraceOff->isVisible());
    EXPECT_TRUE(w.Kill1->isEnabled());
}

TEST_F(SessionsWindowTest, ABusySessionSkipsTheTickAndLoadsAUsersRefreshWhenItEnds)
{
    // In single-session mode the list runs on the main session, which another window may hold.
    Preferences().setBoolean(QStringLiteral("RBMultiSession"), false);
    Preferences().setBoolean(QStringLiteral("RBSingleSession"), true);
    stageSessions({row(10, 1, "A")});
    TFrmSessions &w = open();
    ASSERT_EQ(sids(), (QList<qint64>{10}));
    stageSessions({row(20, 2, "B")});
    {
        // Marks the main session as running until the end of this block.
        const SessionRunScope running(&dm->OraSessionMain);
        // A timer of 0 ms fires on the next pass of the event loop, so the two passes below give
        // the tick its chance.
        w.TimerRefresh.start(0);
        QApplication::processEvents();
        QApplication::processEvents();
        w.TimerRefresh.stop();
        EXPECT_EQ(sids(), (QList<qint64>{10})) << "the tick waits for nothing";
        EXPECT_TRUE(w.busyText().isEmpty());
        // Unlike the tick, a refresh asked for by the user is remembered. The old list stays for
        // now and the window says why.
        w.tbRefresh->trigger();
        EXPECT_EQ(sids(), (QList<qint64>{10}));
        EXPECT_EQ(w.busyText(), QStringLiteral("Session is busy"));
    }
    QApplication::processEvents(); // the run's end is told from the event loop
    EXPECT_EQ(sids(), (QList<qint64>{20})) << "the refresh runs once the statement ended";
}

TEST_F(SessionsWindowTest, TheHiddenPanelIsItsTabStripFromTheFirstShowOnEitherSide)
{
    stageSessions({row(10, 1, "A")});
    TFrmSessions &w = open();
    w.resize(900, 600);
    w.show();
    QApplication::processEvents();
    // The splitter's last size is that of the detail panel, here with no detail tab open.
    EXPECT_EQ(w.SplitterSessions->sizes().last(), 26);
    w.tbTurnClick();
    EXPECT_EQ(w.SplitterSessions->sizes().last(), 26) << "docked at the right";
    QTabBar *tabs = w.PCSessionInfo->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(int(SessionDetail::Cursors)).center());
    // The panel is at the right of a window 900 wide, so half is about 450, and 300 leaves room
    // for margins.
    EXPECT_GT(w.SplitterSessions->sizes().last(), 300) << "a detail tab takes half the window";
}

TEST_F(SessionsWindowTest, LayoutAndRefreshSettingsOutliveTheWindow)
{
    stageSessions({row(10, 1, "A")});
    TFrmSessions &w = open();
    const int user = w.MT_Sessions.fieldByName(QStringLiteral("USERNAME")).index();
    const int saddr = w.MT_Sessions.fieldByName(QStringLiteral("SADDR")).index();
    // Both columns are turned from their defaults, USERNAME being shown and SADDR hidden, so the
    // second window can agree just by restoring the layout.
    w.DBGridSesseions->setColumnHidden(user, true);
    w.DBGridSesseions->setColumnHidden(saddr, false);
    w.SESessionsSec->setValue(35);
    w.CBSessionsRefresh->click();
    EXPECT_TRUE(w.TimerRefresh.isActive());
    // The box holds seconds and the timer milliseconds: 35 gives 35000.
    EXPECT_EQ(w.TimerRefresh.interval(), 35000);
    w.tbTurnClick();
    // The first window must be gone before the second is built, and open() alone would do it the
    // other way round.
    window.reset();

    stageSessions({row(10, 1, "A")});
    TFrmSessions &again = open();
    // The column numbers from the first window still hold, as the list keeps its columns in a
    // fixed order.
    EXPECT_TRUE(again.DBGridSesseions->isColumnHidden(user));
    EXPECT_FALSE(again.DBGridSesseions->isColumnHidden(saddr));
    EXPECT_EQ(again.SESessionsSec->value(), 35);
    EXPECT_TRUE(again.CBSessionsRefresh->isChecked());
    EXPECT_TRUE(again.TimerRefresh.isActive());
    EXPECT_TRUE(again.panelDockedRight());
}

} // namespace

// The AWR report is read on a worker on the main session, under the dialog's name: in single-session
// mode the Sessions window's tick skips the busy session, and Kill and Trace are refused at once
// naming the report instead of waiting for it.
using SessionBusySessionsWindow = SessionsWindowTest;

TEST_F(SessionBusySessionsWindow, WhileTheAwrReportIsReadTheTickSkipsAndKillAndTraceAreRefused)
{
    Preferences().setBoolean(QStringLiteral("RBMultiSession"), false);
    Preferences().setBoolean(QStringLiteral("RBSingleSession"), true);
    stageSessions({row(10, 1, "A")});
    TFrmSessions &w = open();
    ScriptedResponse slowReport;
    slowReport.pattern = QRegularExpression(QStringLiteral("DBMS_WORKLOAD_REPOSITORY"));
    slowReport.delayMs = 600000;
    // Used for one call, which lets the wait below notice when it has been taken.
    slowReport.times = 1;
    database->responses().add(slowReport);
    TFrmAWRReport awr;
    for (QLineEdit *field : {awr.EDBID, awr.EInstNum, awr.EBeginSnap, awr.EEndSnap})
        field->setText(QStringLiteral("1"));
    awr.SBRunReportClick();
    // Once the response no longer matches, the worker's statement has claimed it, so the report is
    // now waiting on the server and holds the session.
    ASSERT_TRUE(GuiTest::waitFor([this] { return !database->responses().matches(QStringLiteral("DBMS_WORKLOAD_REPOSITORY")); }, 60000));
    ASSERT_EQ(SessionRuns::instance().holder(&dm->OraSessionMain), awr.windowTitle());

    // Session 20 would show up if the tick did run its query.
    stageSessions({row(20, 2, "B")});
    w.TimerRefresh.start(0);
    QApplication::processEvents();
    QApplication::processEvents();
    w.TimerRefresh.stop();
    EXPECT_EQ(sids(), (QList<qint64>{10}));
    selectRows({0});
    messages.clear();
    // Kill ends with the silent abort after its message, while the trace call below returns
    // normally. Both leave the same refusal text, hence the two equal messages.
    EXPECT_THROW(w.tbKillClick(), SilentAbort);
    w.SetTraceLvl(12);
    const QString refused = SessionRuns::instance().busyText(&dm->OraSessionMain);
    EXPECT_TRUE(refused.contains(awr.windowTitle()));
    EXPECT_EQ(messages, (QStringList{refused, refused})) << "no kill question, no trace run";

    // Ends the ten-minute wait. The report must have stopped before the dialog goes out of scope,
    // and the session must be free again afterwards.
    dm->OraSessionMain.breakExec();
    ASSERT_TRUE(GuiTest::waitFor([&awr] { return !awr.isRunning(); }, 60000));
    EXPECT_FALSE(SessionRuns::instance().isRunning(&dm->OraSessionMain));
}
