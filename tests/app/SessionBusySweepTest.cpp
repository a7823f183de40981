#include "ProgramFixture.h"

#include "core/errors/SilentAbort.h"
#include "platform/oracle/session/OracleSession.h"
#include "platform/oracle/session/SessionRuns.h"
#include "shell/datamodules/TDM.h"
#include "shell/mainwindow/MainActions.h"
#include "shell/mainwindow/TaskWindow.h"
#include "sqlwindows/TFrmSQLWindow.h"
#include "platform/editor/SyntaxEditor.h"
#include "plsql/debug/DebugController.h"
#include "plsql/testwindow/TFrmTestWindow.h"
#include "tests/support/GuiTest.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QSet>
#include <iostream>

namespace {

// Commands the sweep leaves alone: they end the program or the test's own sessions, reach outside
// the program (mail, the web, a printer, a second program), replay keys, or break the run the sweep
// keeps going.
const QSet<QString> kLeftAlone = {
    QStringLiteral("NewInstanceAction"),      QStringLiteral("ExitAction"),
    QStringLiteral("LogOnSessionAction"),     QStringLiteral("LogOffSessionAction"),
    QStringLiteral("CloseAction"),            QStringLiteral("CloseAllAction"),
    QStringLiteral("actBreak"),               QStringLiteral("NewEmailAction"),
    QStringLiteral("CheckOnlineUpdatesAction"), QStringLiteral("GiveUsYourIdeasAction"),
    QStringLiteral("PrintAction"),            QStringLiteral("PrintSetupAction"),
    QStringLiteral("PageSetupAction"),        QStringLiteral("PrintScreenAction"),
    QStringLiteral("MacroRecordAction"),      QStringLiteral("MacroPlayAction"),
    QStringLiteral("MacroPlayManyAction"),    QStringLiteral("FullScreenAction"),
};

// Every window the main window's commands open, swept in the whole program: each command is
// triggered, and each window it opens gets F8 when it offers Execute and is then closed.
class SessionBusySweep : public ProgramFixture
{
protected:
    // Runs a command as a user's click does; what it raises is what the program would show.
    void trigger(QAction *action)
    {
        try {
            action->trigger();
        } catch (const SilentAbort &) {
        } catch (const std::exception &error) {
            said << QString::fromUtf8(error.what());
        }
    }

    static QMdiSubWindow *subWindowOf(TaskWindow *window)
    {
        for (QMdiSubWindow *sub : FrmMain->mdiArea()->subWindowList()) {
            if (sub->widget() == window->taskWidget())
                return sub;
        }
        return nullptr;
    }

    // F8 where the window offers it, then Close; the window must go. A run F8 started on an idle
    // session is let end first, so that closing asks nothing about it.
    void executeAndClose(TaskWindow *window, const QString &command)
    {
        SCOPED_TRACE(command.toStdString());
        QAction *execute = FrmMain->actions().action(QStringLiteral("actExecute"));
        if (execute->isEnabled()) {
            trigger(execute);
            executed << command;
        }
        EXPECT_TRUE(GuiTest::waitFor([window] { return !window->CanBreak() || SessionRuns::instance().isRunning(&DM->OraSessionMain); }, 30000));
        if (window->CanBreak())
            window->BreakSQL();
        EXPECT_TRUE(GuiTest::waitFor([window] { return !window->CanBreak(); }, 30000)) << "Break did not end its run";
        const QPointer<QObject> widget = window->taskWidget();
        QMdiSubWindow *sub = subWindowOf(window);
        ASSERT_NE(sub, nullptr);
        sub->close();
        EXPECT_TRUE(GuiTest::waitForDeletion(widget)) << "the window did not close";
    }

    // Triggers every enabled command of the main window but those left alone, sweeping each window
    // it opens; `keep` is a window that stays.
    void sweepCommands(TaskWindow *keep)
    {
        for (QAction *action : FrmMain->actions().all()) {
            const QString name = action->objectName();
            if (kLeftAlone.contains(name) || !action->isEnabled())
                continue;
            const QList<TaskWindow *> before = FrmMain->taskWindows();
            trigger(action);
            triggered << name;
            QCoreApplication::processEvents();
            for (TaskWindow *window : FrmMain->taskWindows()) {
                if (window != keep && !before.contains(window)) {
                    opened << name;
                    executeAndClose(window, name);
                }
            }
            if (keep && !keep->CanBreak()) {
                ADD_FAILURE() << name.toStdString() << " ended the run it was to leave alone";
                break;
            }
        }
        std::cout << "Triggered: " << triggered.join(u' ').toStdString() << "\nOpened a window: "
                  << opened.join(u' ').toStdString() << "\nExecuted in it: " << executed.join(u' ').toStdString() << '\n';
    }

    void sweepBehindALongRun(const QString &sessionMode);

    QStringList triggered;
    QStringList opened;
    QStringList executed;
};

TEST_F(SessionBusySweep, EveryWindowKindClosesAfterF8AndOffersExecuteOnlyWithARunOfItsOwn)
{
    startProgram(QStringLiteral("multi"));
    // Windows whose Execute would run nothing do not offer it.
    for (const char *command : {"ERDiagramAction", "CompareSchemasAction", "ImportTableDataAction", "CompareDataAction",
                                "DDLHistoryAction"}) {
        SCOPED_TRACE(command);
        trigger(FrmMain->actions().action(QString::fromLatin1(command)));
        TaskWindow *window = FrmMain->activeTaskWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_FALSE(window->CanExecute());
        EXPECT_FALSE(FrmMain->actions().action(QStringLiteral("actExecute"))->isEnabled());
        executeAndClose(window, QString::fromLatin1(command));
    }
    sweepCommands(nullptr);
    EXPECT_GE(opened.size(), 20) << "the commands opened fewer windows than the program has";
    EXPECT_TRUE(FrmMain->taskWindows().isEmpty());
}

// A long run holds the shared session while every command is triggered, under the suite's guard:
// nothing may wait for the run (the guard stops the test at the first GUI-thread call behind it) or
// crash, and a command may be refused with the busy answer.
void SessionBusySweep::sweepBehindALongRun(const QString &sessionMode)
{
    startProgram(sessionMode);
    trigger(FrmMain->actions().action(QStringLiteral("NewSQLWindowAction")));
    auto *runner = qobject_cast<TFrmSQLWindow *>(FrmMain->activeTaskWindow()->taskWidget());
    ASSERT_NE(runner, nullptr);
    OracleSession *shared = runner->windowSession();
    runner->editor().setText(QStringLiteral("begin dbms_lock.sleep(3600); end;"));
    // The window waits for its statement in an event loop of its own: the sweep runs inside it, from
    // the first pass after the run has started (before it, the window may wait for its logon).
    bool swept = false;
    QObject::connect(
        &SessionRuns::instance(), &SessionRuns::runStarted, FrmMain,
        [&](const OracleSession *session) {
            if (session != shared)
                return;
            const auto breakRun = qScopeGuard([runner] { runner->BreakSQL(); });
            // The run is inside its call: the session's call lock is held.
            ASSERT_TRUE(GuiTest::waitFor([shared] { return !OracleSession::TryHold(*shared).held(); }, 30000));
            sweepCommands(runner);
            EXPECT_TRUE(SessionRuns::instance().isRunning(shared)) << "a command ended the run";
            EXPECT_TRUE(runner->CanBreak());
            swept = true;
        },
        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    trigger(FrmMain->actions().action(QStringLiteral("actExecute")));

    EXPECT_TRUE(swept);
    EXPECT_TRUE(GuiTest::waitFor([runner] { return !runner->CanBreak(); }, 30000));
    EXPECT_FALSE(said.filter(QStringLiteral("The session is busy")).isEmpty()) << said.join(u'\n').toStdString();
}

TEST_F(SessionBusySweep, EveryCommandAnswersAtOnceWhileALongRunHoldsTheSingleSession)
{
    sweepBehindALongRun(QStringLiteral("single"));
}

TEST_F(SessionBusySweep, EveryCommandAnswersAtOnceWhileALongRunHoldsTheDualModeSharedSession)
{
    sweepBehindALongRun(QStringLiteral("dual"));
}

// The same behind a debug run stopped at a line: the test window's run holds the single session.
TEST_F(SessionBusySweep, EveryCommandAnswersAtOnceWhileADebugRunIsStoppedAtALine)
{
    startProgram(QStringLiteral("single"));
    trigger(FrmMain->actions().action(QStringLiteral("NewTestWindowAction")));
    auto *debugged = dynamic_cast<TFrmTestWindow *>(FrmMain->activeTaskWindow());
    ASSERT_NE(debugged, nullptr);
    debugged->SMSQLWinEditor().setText(QStringLiteral("begin\n  dbms_output.put_line('stop here');\nend;"));
    const DebugController &debug = debugged->debugController();
    const auto stopped = [&debug] { return debug.isStopped() && !debug.isDebuggerBusy(); };
    trigger(&debugged->debugAction("actStartDebugger"));
    ASSERT_TRUE(GuiTest::waitFor(stopped, 30000)) << said.join(u'\n').toStdString();
    ASSERT_TRUE(SessionRuns::instance().isRunning(debugged->windowSession()));

    sweepCommands(debugged);
    EXPECT_TRUE(stopped()) << "a command moved or ended the debug run";

    trigger(FrmMain->actions().action(QStringLiteral("actBreak")));
    EXPECT_TRUE(GuiTest::waitFor([&debug] { return debug.state() == DebugController::State::Idle && !debug.hasRunningCalls(); }, 30000));
}

} // namespace
