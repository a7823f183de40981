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
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <iostream>
#include <utility>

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

// What a menu entry or a window's own command says when it ends the test's sessions or the run the
// sweep keeps going, closes or replaces the window being swept (the sweep closes it itself), or
// reaches outside the program (a file manager, an editor for a temporary file, the disk).
const QRegularExpression kLeftAloneText(
    QStringLiteral("\\b(kill|drop|log ?off|disconnect|break|close|change window|exit|print|e-?mail|web|temp file|folder|explorer|delete from disk)\\b"),
    QRegularExpression::CaseInsensitiveOption);

// A debug run's own steps move the run the sweep keeps stopped at its line.
const QSet<QString> kStepsTheDebugRun = {QStringLiteral("tbRun"), QStringLiteral("actStepInto"), QStringLiteral("actStepOver"),
                                         QStringLiteral("actStepOut"), QStringLiteral("actGotoNextException")};

// The connection menu logs on elsewhere, as the Log On command left alone does.
const QSet<QString> kMenusLeftAlone = {QStringLiteral("DropDowmMenuConn")};

QString captionOf(const QAction &action)
{
    return QString(action.text()).remove(u'&');
}

bool isWithin(const QObject *object, const QObject *ancestor)
{
    for (; object; object = object->parent()) {
        if (object == ancestor)
            return true;
    }
    return false;
}

// The actions a menu reaches, each named by its path, filled as the menu fills them when it shows:
// a menu is told it is about to show before its entries are read, and its sub-menus after it.
class MenuEntries
{
public:
    void add(QMenu &menu, const QString &path)
    {
        if (m_seen.contains(&menu) || kMenusLeftAlone.contains(menu.objectName()))
            return;
        m_seen.insert(&menu);
        Q_EMIT menu.aboutToShow();
        for (QAction *action : menu.actions()) {
            if (action->isSeparator())
                continue;
            const QString entry = path + u'/' + captionOf(*action);
            if (QMenu *sub = action->menu())
                add(*sub, entry);
            else
                m_entries.append({action, entry});
        }
    }

    QList<std::pair<QPointer<QAction>, QString>> take() { return std::exchange(m_entries, {}); }

private:
    QSet<const QMenu *> m_seen;
    QList<std::pair<QPointer<QAction>, QString>> m_entries;
};

// Every window the main window's commands open, swept in the whole program: each command and menu
// entry is triggered, and each window it opens has its own commands triggered, gets F8 when it
// offers Execute and is then closed.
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
    // A run the window started itself is let end (or broken where the main session runs another):
    // the sweep triggers commands behind the kept run only, not behind the window's own.
    static void endItsRun(TaskWindow &window)
    {
        EXPECT_TRUE(GuiTest::waitFor([&window] { return !window.CanBreak() || SessionRuns::instance().isRunning(&DM->OraSessionMain); }, 30000));
        if (window.CanBreak())
            window.BreakSQL();
        EXPECT_TRUE(GuiTest::waitFor([&window] { return !window.CanBreak(); }, 30000)) << "Break did not end its run";
    }

    void executeAndClose(TaskWindow *window, const QString &command)
    {
        SCOPED_TRACE(command.toStdString());
        QAction *execute = FrmMain->actions().action(QStringLiteral("actExecute"));
        if (execute->isEnabled()) {
            trigger(execute);
            executed << command;
        }
        endItsRun(*window);
        const QPointer<QObject> widget = window->taskWidget();
        QMdiSubWindow *sub = subWindowOf(window);
        ASSERT_NE(sub, nullptr);
        // What its own commands changed is not kept: "Save changes?" is answered No.
        reply = [](const MessageRequest &request) { return request.buttons == MsgButtons::YesNoCancel ? int(mrNo) : answer(request.buttons); };
        const auto noReply = qScopeGuard([this] { reply = {}; });
        sub->close();
        EXPECT_TRUE(GuiTest::waitForDeletion(widget)) << "the window did not close";
    }

    // Triggers every enabled command of the main window but those left alone, then every other entry
    // of its menus as they are when shown (those filled then, its docks' and its toolbar's
    // drop-downs), then the own commands of `keep`; each window opened on the way has its own
    // commands triggered and is closed. `keep` is a window that stays.
    void sweepCommands(TaskWindow *keep)
    {
        const QList<QAction *> &commands = FrmMain->actions().all();
        bool going = true;
        for (QAction *action : commands) {
            if (going && !kLeftAlone.contains(action->objectName()) && action->isEnabled())
                going = sweepOne(*action, action->objectName(), keep);
        }
        for (const auto &[entry, path] : mainMenuEntries()) {
            if (going && entry && !commands.contains(entry.get()) && isSwept(*entry, path))
                going = sweepOne(*entry, path, keep);
        }
        if (going && keep)
            sweepOwnCommands(*keep, QStringLiteral("the kept window"), keep);
        std::cout << "Triggered: " << triggered.join(u' ').toStdString() << "\nOpened a window: "
                  << opened.join(u' ').toStdString() << "\nExecuted in it: " << executed.join(u' ').toStdString()
                  << "\nA window's own commands: " << ownCommands.join(QStringLiteral("\n  ")).toStdString() << '\n';
    }

    // Triggers one command and sweeps each window it opens; false when it ended the kept run.
    bool sweepOne(QAction &action, const QString &name, TaskWindow *keep)
    {
        const QList<TaskWindow *> before = FrmMain->taskWindows();
        trigger(&action);
        triggered << name;
        QCoreApplication::processEvents();
        for (TaskWindow *window : FrmMain->taskWindows()) {
            if (window != keep && !before.contains(window)) {
                opened << name;
                sweepOwnCommands(*window, name, keep);
                if (FrmMain->taskWindows().contains(window))
                    executeAndClose(window, name);
            }
        }
        // With no run kept, a closed window's read left to end on its own (Export Tables' list) is let
        // end too: on the Demo, whose sessions share one lock, the next window's logon would be refused.
        if (!keep) {
            EXPECT_TRUE(GuiTest::waitFor([] { return !SessionRuns::instance().isRunning(&DM->OraSessionMain); }, 30000));
        }
        return keepsItsRun(keep, name);
    }

    bool keepsItsRun(TaskWindow *keep, const QString &name)
    {
        if (keep && !keep->CanBreak()) {
            ADD_FAILURE() << name.toStdString() << " ended the run it was to leave alone";
            return false;
        }
        return true;
    }

    // The enabled entries the sweep triggers: none that ends its sessions or its kept run, closes a
    // window or reaches outside the program.
    static bool isSwept(const QAction &action, const QString &name)
    {
        return action.isEnabled() && !kStepsTheDebugRun.contains(action.objectName()) && !kLeftAloneText.match(name).hasMatch()
            && !kLeftAloneText.match(action.objectName()).hasMatch() && !kLeftAloneText.match(captionOf(action)).hasMatch();
    }

    // The main window's menus as they are when shown: the menu bar's, then every other menu it or
    // its docks own (the toolbar's drop-downs, context menus), but the task windows' own.
    static QList<std::pair<QPointer<QAction>, QString>> mainMenuEntries()
    {
        MenuEntries menus;
        for (QAction *top : FrmMain->menuBar()->actions()) {
            if (QMenu *menu = top->menu())
                menus.add(*menu, captionOf(*top));
        }
        for (QMenu *menu : FrmMain->findChildren<QMenu *>()) {
            if (!isWithin(menu, FrmMain->mdiArea()))
                menus.add(*menu, nameOf(*menu));
        }
        return menus.take();
    }

    static QString nameOf(const QObject &object)
    {
        return object.objectName().isEmpty() ? QString::fromLatin1(object.metaObject()->className()) : object.objectName();
    }

    // The window's own commands: the entries of its menus as they are when shown, then its other
    // actions (its toolbars' buttons); each enabled one is triggered, and each window it opens swept
    // as a command's is. The main window's commands it shows were swept already.
    void sweepOwnCommands(TaskWindow &window, const QString &command, TaskWindow *keep)
    {
        SCOPED_TRACE(command.toStdString());
        const QPointer<QWidget> widget = window.taskWidget();
        MenuEntries menus;
        for (QMenu *menu : widget->findChildren<QMenu *>())
            menus.add(*menu, nameOf(*menu));
        QList<std::pair<QPointer<QAction>, QString>> entries = menus.take();
        for (QAction *action : widget->findChildren<QAction *>()) {
            // Qt's own (a line edit's clear button) are not the window's commands.
            if (!action->menu() && !action->isSeparator() && !action->objectName().startsWith(u"_q_")
                && std::none_of(entries.cbegin(), entries.cend(), [action](const auto &entry) { return entry.first == action; }))
                entries.append({action, action->objectName().isEmpty() ? captionOf(*action) : action->objectName()});
        }
        const QList<QAction *> &mainCommands = FrmMain->actions().all();
        QStringList swept;
        for (const auto &[entry, name] : entries) {
            if (!widget) {
                ADD_FAILURE() << "the window went after " << swept.join(u' ').toStdString();
                break;
            }
            if (!entry || mainCommands.contains(entry.get()) || !isSwept(*entry, name))
                continue;
            const QList<TaskWindow *> before = FrmMain->taskWindows();
            trigger(entry);
            swept << name;
            QCoreApplication::processEvents();
            if (widget && &window != keep && window.CanBreak())
                endItsRun(window);
            for (TaskWindow *other : FrmMain->taskWindows()) {
                if (other != keep && !before.contains(other))
                    executeAndClose(other, command + u'>' + name);
            }
            if (!keepsItsRun(keep, command + u'>' + name))
                break;
        }
        ownCommands << command + QStringLiteral(": ") + swept.join(u' ');
    }

    void sweepBehindALongRun(const QString &sessionMode);

    QStringList triggered;
    QStringList opened;
    QStringList executed;
    QStringList ownCommands;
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
    // The menus filled when they show and the windows' own menus and toolbars were reached.
    for (const char *reached : {"Session/Alter Session/Set/Current Schema/", "DBA/Alter System/Checkpoint/Global", "Window/"})
        EXPECT_FALSE(triggered.filter(QString::fromLatin1(reached)).isEmpty()) << reached;
    for (const char *reached : {"SessionsAction: PM_Sessions/Refresh", "PMForText/Other.../Links", "tbRefreshProfilerTest"})
        EXPECT_FALSE(ownCommands.filter(QString::fromLatin1(reached)).isEmpty()) << reached;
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
