/*
 * Drives the event monitor window through its own widgets and checks what it prints for alerts, a
 * pipe message, failed starts and a close during logon. A second session beside the main one sends
 * the signals, so they reach the window from outside. A test opens the window with open(), starts
 * it by a click and then polls with a time limit, since logon and waits go on in the background.
 * The fixture owns the window, and resetting that pointer is how a test closes it.
 */
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/ScriptedResponses.h"
#include "core/settings/SettingsStore.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/oracle/session/OracleSession.h"
#include "platform/oracle/statement/OracleSql.h"
#include "platform/tasks/WorkerThreads.h"
#include "shell/datamodules/SessionRoutines.h"
#include "tests/objects/DemoMainSession.h"
#include "tests/support/GuiTest.h"
#include "tools/eventmonitor/TFrmEventMonitor.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

namespace {

class EventMonitorTest : public DemoMainSession
{
protected:
    // The base runs first because the parameters copied are those of its main session, and the
    // copy has to precede connect(), which logs on with them.
    void SetUp() override
    {
        DemoMainSession::SetUp();
        CopySessionParams(dm->OraSessionMain, other);
        other.connect();
    }

    // The window goes before the sessions. The preferences outlive a test, so they return to the
    // multi-session pair whichever mode open() chose.
    void TearDown() override
    {
        window.reset();
        other.disconnect();
        Preferences().setBoolean(QStringLiteral("RBSingleSession"), false);
        Preferences().setBoolean(QStringLiteral("RBMultiSession"), true);
        DemoMainSession::TearDown();
    }

    // The two flags are kept opposite and are set before the window is built, so its constructor
    // already finds the mode. The reference is valid only until the window is reset or opened
    // again.
    TFrmEventMonitor &open(bool multiSession)
    {
        Preferences().setBoolean(QStringLiteral("RBSingleSession"), !multiSession);
        Preferences().setBoolean(QStringLiteral("RBMultiSession"), multiSession);
        window = std::make_unique<TFrmEventMonitor>();
        return *window;
    }

    // Types the names, clicks Start and waits until the waits run.
    void watch(TFrmEventMonitor &w, const QString &type, const QString &names)
    {
        w.CBEventType->setCurrentText(type);
        w.CBEventNames->setEditText(names);
        QTest::mouseClick(w.bStartStop, Qt::LeftButton);
        // A failed start ends the wait too, as isWatching() turns false, so callers check that
        // themselves. A failing ASSERT here leaves only watch(), not the calling test.
        ASSERT_TRUE(GuiTest::waitFor([&] { return w.OraAlerter1.isActive() || !w.isWatching(); }, 30000));
    }

    // Nothing is committed here: a block that must deliver an alert carries its own commit.
    void run(const QString &block)
    {
        OracleSql sql(&other);
        sql.setSql(block);
        sql.execute();
    }

    bool outputHas(const QString &text, int times = 1) const
    {
        return GuiTest::waitFor([&] { return window->SMOutput->text().count(text) >= times; }, 30000);
    }

    OracleSession other;
    std::unique_ptr<TFrmEventMonitor> window;
};

TEST_F(EventMonitorTest, AlertsArriveAtCommitInOrderOnASessionOfTheirOwnInEitherMode)
{
    for (const bool multiSession : {false, true}) {
        TFrmEventMonitor &w = open(multiSession);
        watch(w, QStringLiteral("Alert"), QStringLiteral("DEMO_ALERT, OTHER_ALERT"));
        ASSERT_TRUE(w.isWatching()) << messages.join(u'\n').toStdString();
        EXPECT_NE(w.watchedSession(), &dm->OraSessionMain) << "the main session never waits for an alert";
        EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral("Event Monitor - DEMO_ALERT, OTHER_ALERT")));
        EXPECT_TRUE(w.SMOutput->text().startsWith(QStringLiteral("Started...\n")));

        // The rolled back signal goes first, so once the two later ones have been printed its
        // absence means something.
        run(QStringLiteral("begin dbms_alert.signal('DEMO_ALERT', 'gone'); rollback; end;"));
        run(QStringLiteral("begin dbms_alert.signal('DEMO_ALERT', 'hello'); dbms_alert.signal('OTHER_ALERT', 'world'); "
                           "commit; end;"));
        ASSERT_TRUE(outputHas(QStringLiteral("Event on "), 2)) << w.SMOutput->text().toStdString();
        const QString output = w.SMOutput->text();
        EXPECT_LT(output.indexOf(QStringLiteral("Event on DEMO_ALERT")), output.indexOf(QStringLiteral("Event on OTHER_ALERT")));
        EXPECT_TRUE(output.contains(QStringLiteral("\nhello\n\n")));
        EXPECT_FALSE(output.contains(QStringLiteral("gone"))) << "a rolled back signal is never delivered";
        // Sections count from zero: 0 is "Started...", 2 the first event's heading and 3 its
        // underline, so a heading of 20 characters needs 20 dashes.
        const QString heading = output.section(u'\n', 2, 2);
        EXPECT_EQ(output.section(u'\n', 3, 3), QString(heading.size(), u'-'));

        QTest::mouseClick(w.bStartStop, Qt::LeftButton);
        EXPECT_FALSE(w.isWatching());
        EXPECT_TRUE(w.SMOutput->text().endsWith(QStringLiteral("Stoped\n\n")));
        EXPECT_TRUE(w.CBEventNames->isEnabled());
        window.reset();
    }
}

TEST_F(EventMonitorTest, APipeMessageArrivesAndClosingWhileWatchingStopsTheWaits)
{
    TFrmEventMonitor &w = open(false);
    watch(w, QStringLiteral("Pipe"), QStringLiteral("DEMO_PIPE"));
    // The block has no commit because pipe messages are sent outside the transaction, unlike
    // alerts.
    run(QStringLiteral("declare s integer; begin dbms_pipe.pack_message('through the pipe'); "
                       "s := dbms_pipe.send_message('DEMO_PIPE'); end;"));
    EXPECT_TRUE(outputHas(QStringLiteral("Event on DEMO_PIPE"))) << w.SMOutput->text().toStdString();
    EXPECT_TRUE(w.SMOutput->text().contains(QStringLiteral("through the pipe")));
    window.reset(); // waits for its alerter's thread and logs its own session off
}

TEST_F(EventMonitorTest, AFailedRegisterNoNamesAndStopWhileIdleLeaveItIdle)
{
    TFrmEventMonitor &w = open(true);
    QTest::mouseClick(w.bStartStop, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("Enter event name(s)."));
    EXPECT_FALSE(w.isWatching());

    // Staged before the click, since registering the alert is part of the start.
    stageError(QStringLiteral("dbms_alert.register"), 6550, QStringLiteral("PLS-00201: identifier 'DBMS_ALERT' must be declared"));
    watch(w, QStringLiteral("Alert"), QStringLiteral("A_VERY_LONG_ALERT_NAME_OF_MORE_THAN_25"));
    EXPECT_FALSE(w.isWatching());
    // The name has 38 characters and the title keeps the first 25, ending at "_OF".
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral("Event Monitor - A_VERY_LONG_ALERT_NAME_OF"))) << "25 characters of the names";
    EXPECT_TRUE(w.SMOutput->text().contains(QStringLiteral("PLS-00201"))) << w.SMOutput->text().toStdString();
    EXPECT_TRUE(messages.last().contains(QStringLiteral("PLS-00201")));
    EXPECT_EQ(w.bStartStop->text(), QStringLiteral("Start"));
    const QString output = w.SMOutput->text();
    EXPECT_FALSE(output.contains(QStringLiteral("Stoped"))) << "stopping what never ran writes nothing";
}

} // namespace

// Its own logon runs on a worker: a window closed while the logon waits on the server is gone at once,
// and the logon, broken off, ends on its worker.
using SessionBusyEventMonitor = EventMonitorTest;

TEST_F(SessionBusyEventMonitor, ClosingDuringItsLogonWaitsForNothing)
{
    ScriptedResponse slowLogon;
    // The anchors match this logon alone. Ten minutes is far beyond the test's own waits, so a
    // close that waited for the server could not go unnoticed.
    slowLogon.pattern = QRegularExpression(QStringLiteral("^LOGON DEMO$"));
    slowLogon.delayMs = 600000;
    slowLogon.times = 1;
    database->responses().add(slowLogon);
    const QString sessions = SelectSQLCommandDM(QStringLiteral("select count(*) from v$session"));
    TFrmEventMonitor &w = open(false);
    w.CBEventNames->setEditText(QStringLiteral("ALERT1"));
    QTest::mouseClick(w.bStartStop, Qt::LeftButton);
    // The response serves once, so it stops matching when the logon has taken it: the worker is
    // now held in its delay.
    ASSERT_TRUE(GuiTest::waitFor([this] { return !database->responses().matches(QStringLiteral("LOGON DEMO")); }, 60000));
    ASSERT_TRUE(w.isConnecting());

    window.reset();
    // The order matters: the worker has to end and its queued events be handled before the
    // sessions are counted again.
    workerThreads().waitForDone(); // the broken logon's worker ends
    QApplication::processEvents();
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select count(*) from v$session")), sessions) << "no session is left";
}
