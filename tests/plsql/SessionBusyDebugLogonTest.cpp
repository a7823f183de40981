#include "platform/oracle/session/SessionRuns.h"
#include "tests/plsql/TestWindowDebugFixture.h"
#include "tests/support/DatabaseLockHeld.h"

#include <QProgressDialog>
#include <QPushButton>

// The logons a debug run starts with (the target session's, the debug session's) run on a worker
// with Break: a logon that waits (on the Demo for the database lock, on a server for a dead network)
// leaves the program responsive, and Break ends the start with nothing armed on the target.
class SessionBusyDebugLogon : public TestWindowDebugFixture
{
protected:
    TFrmTestWindow &shownDebugWindow()
    {
        TFrmTestWindow &window = newDebugWindow(QStringLiteral("begin\n  dbms_output.put_line('stop here');\nend;"));
        window.show();
        EXPECT_TRUE(GuiTest::waitFor([&window] { return !window.isConnecting(); })) << "the window's own logon";
        return window;
    }

    // Breaks the logon whose dialog shows next, noting which run held its session meanwhile.
    void breakTheLogon(QString &heldBy, const OracleSession *session)
    {
        GuiTest::whenShown<QProgressDialog>([&heldBy, session](QProgressDialog *progress) {
            heldBy = SessionRuns::instance().holder(session);
            progress->findChild<QPushButton *>()->click(); // Break
        });
    }

    QStringList debuggerCallsSince(qsizetype first) const
    {
        return database->journal().statements().mid(first).filter(QStringLiteral("dbms_debug"), Qt::CaseInsensitive);
    }

    // The start ended as a Break ends a run: said in the status bar only, the window ready for
    // another start, no session held.
    void expectTheStartBrokenCleanly(TFrmTestWindow &window)
    {
        EXPECT_EQ(window.debugController().state(), DebugController::State::Idle);
        EXPECT_EQ(window.statusText(), QStringLiteral("Execution was cancelled by user")) << messages.join(u'\n').toStdString();
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        EXPECT_TRUE(window.debugAction("actStartDebugger").isEnabled());
        EXPECT_TRUE(window.CanExecute());
        EXPECT_FALSE(SessionRuns::instance().isRunning(window.windowSession()));
    }
};

TEST_F(SessionBusyDebugLogon, BreakOfATargetLogonWaitingForTheDatabaseLockEndsTheStartAndTheWindowDebugsAgain)
{
    TFrmTestWindow &window = shownDebugWindow();
    const qsizetype first = database->journal().statements().size();
    QString heldBy;
    {
        const DatabaseLockHeld otherRun(*database);
        breakTheLogon(heldBy, window.windowSession());
        // Under the suite's session guard a logon on the GUI thread would stop the program here.
        press(window, QKeySequence(Qt::Key_F9));
    }
    EXPECT_EQ(heldBy, window.windowTitle()) << "the logon ran for the window's start, its session held meanwhile";
    expectTheStartBrokenCleanly(window);
    EXPECT_FALSE(window.windowSession()->isConnected());
    EXPECT_FALSE(window.CanCommitRollback());
    EXPECT_TRUE(debuggerCallsSince(first).isEmpty()) << debuggerCallsSince(first).join(u'\n').toStdString();

    press(window, QKeySequence(Qt::Key_F9));
    ASSERT_TRUE(window.debugController().isStopped()) << messages.join(u'\n').toStdString();
    press(window, QKeySequence(Qt::Key_F8));
    EXPECT_EQ(window.debugController().state(), DebugController::State::Idle);
    EXPECT_EQ(window.statusText(), QStringLiteral("Executed."));
}

// The target keeps its uncommitted work, so only the debug session logs on; it waits (a slow logon
// staged on the Demo) and is broken: the work stays to be committed, nothing was sent to the target.
TEST_F(SessionBusyDebugLogon, BreakOfTheDebugSessionsLogonKeepsTheTargetsWorkForCommit)
{
    TFrmTestWindow &window = shownDebugWindow();
    window.SMSQLWinEditor().setText(
        QStringLiteral("begin update departments set department_name = department_name where department_id = 50; end;"));
    window.ExecuteSQL();
    ASSERT_TRUE(window.CanCommitRollback()) << messages.join(u'\n').toStdString();
    window.SMSQLWinEditor().setText(QStringLiteral("begin\n  dbms_output.put_line('stop here');\nend;"));

    ScriptedResponse slowLogon;
    slowLogon.pattern = QRegularExpression(QStringLiteral("^LOGON DEMO$"));
    slowLogon.delayMs = 600000;
    slowLogon.times = 1;
    database->responses().add(slowLogon);
    const qsizetype first = database->journal().statements().size();
    QString heldBy;
    breakTheLogon(heldBy, window.findChild<OracleSession *>(QStringLiteral("DEBUG_SESSION")));
    press(window, QKeySequence(Qt::Key_F9));

    EXPECT_EQ(heldBy, window.windowTitle());
    expectTheStartBrokenCleanly(window);
    EXPECT_TRUE(window.windowSession()->isConnected());
    EXPECT_TRUE(window.windowSession()->inTransaction());
    EXPECT_TRUE(window.CanCommitRollback()) << "the update is still to be committed";
    EXPECT_TRUE(debuggerCallsSince(first).isEmpty()) << debuggerCallsSince(first).join(u'\n').toStdString();
}
