/*
 * Drives the command window as a user would, through main window actions, key presses and the
 * clipboard, and reads the result from the console text. Commands run while the test goes on, so a
 * test types, waits with settle() until the run has ended and the screen is flushed, and only then
 * compares. Tests of Break, closing and refused second runs first register a slow response, so
 * that the run is still going when they act. The last test instead holds the main session under
 * another window's name.
 */
#include "cmdwindow/CmdScreen.h"
#include "cmdwindow/CmdWindowRegistration.h"
#include "cmdwindow/TCmdEngine.h"
#include "cmdwindow/TFrmCommandWindow.h"
#include "core/services/CmdWindowServices.h"
#include "core/services/ExplainPlanServices.h"
#include "core/settings/SettingsStore.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/oracle/SqlMonitor.h"
#include "platform/oracle/session/SessionRuns.h"
#include "shell/datamodules/DMSessionServices.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/datamodules/TDM.h"
#include "shell/mainwindow/MainActions.h"
#include "shell/mainwindow/TFrmMain.h"
#include "tests/cmdwindow/CmdEngineFixture.h"
#include "tests/shell/MainWindowFixture.h"
#include "tests/support/GuiTest.h"

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QScopeGuard>
#include <QTest>
#include <atomic>

namespace {

// The main window with the command windows registered as the program does, SCOTT logged on to
// "TEST" with a table T(N) of the rows 1, 2 and 3.
class CmdWindowTest : public MainWindowFixture
{
protected:
    void registerWindows() override { registerCmdWindows(); }

    // Opens a window through the menu action and returns it if the active task window holds a
    // command window, otherwise null. The flush puts the starting text into the console, so a
    // caller can read it straight away.
    TFrmCommandWindow *newWindow()
    {
        main->actions().action(QStringLiteral("NewCommandWindowAction"))->trigger();
        TaskWindow *active = main->activeTaskWindow();
        auto *window = active ? qobject_cast<TFrmCommandWindow *>(active->taskWidget()) : nullptr;
        if (window)
            window->screen().flush();
        return window;
    }

    // Types the line and presses Return, but does not wait for a run that this starts; call
    // settle() before reading its output.
    static void type(TFrmCommandWindow &window, const QString &line)
    {
        QTest::keyClicks(&window.console(), line);
        QTest::keyClick(&window.console(), Qt::Key_Return);
    }

    // Returns whether the run ended. The screen is flushed in either case, so a failing test can
    // still print what had arrived.
    static bool settle(TFrmCommandWindow &window)
    {
        const bool ended = GuiTest::waitFor([&window] { return !window.isRunning(); });
        window.screen().flush();
        return ended;
    }

};

TEST_F(CmdWindowTest, OpensFromTheFileMenuWithTheConnectionAndAPrompt)
{
    TFrmCommandWindow *window = newWindow();
    ASSERT_NE(window, nullptr);
    // The connection lines and the prompt are there without settle(), since newWindow() has
    // already flushed them.
    const QString text = window->console().text();
    EXPECT_TRUE(text.contains(QStringLiteral("Connected as SCOTT@test"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("\nSQL> "))) << text.toStdString();
    EXPECT_TRUE(window->CanExecute());
}

TEST_F(CmdWindowTest, EnterContinuesAnOpenCommandAndRunsACompleteOne)
{
    TFrmCommandWindow &window = *newWindow();
    type(window, QStringLiteral("select n"));
    EXPECT_TRUE(window.console().text().endsWith(QStringLiteral("SQL> select n\n  2  ")));
    EXPECT_FALSE(window.isRunning());
    type(window, QStringLiteral("from t;"));
    ASSERT_TRUE(settle(window));
    const QString text = window.console().text();
    EXPECT_TRUE(text.contains(QStringLiteral("SQL> select n\n  2  from t;\n\nN"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("3 rows selected\n\nSQL> "))) << text.toStdString();
    EXPECT_TRUE(window.CanExecute());

    // Inside a PL/SQL block ";" ends a statement and not the command, so the block stays pending
    // until "/" is entered on a line of its own.
    type(window, QStringLiteral("begin null; end;"));
    EXPECT_TRUE(window.console().text().endsWith(QStringLiteral("  2  ")));
    type(window, QStringLiteral("/"));
    ASSERT_TRUE(settle(window));
    EXPECT_TRUE(window.console().text().endsWith(QStringLiteral("PL/SQL procedure successfully completed\n\nSQL> ")));

    // Up brings the last command back; with the block terminator a pending command is dropped.
    QTest::keyClick(&window.console(), Qt::Key_Up);
    // The recalled command is indented by five spaces, the width of "SQL> ", in place of the
    // number "  2  ".
    EXPECT_TRUE(window.console().text().endsWith(QStringLiteral("SQL> begin null; end;\n     /")))
        << window.console().text().toStdString();
    QTest::keyClick(&window.console(), Qt::Key_Escape);
    type(window, QStringLiteral("begin"));
    type(window, QStringLiteral("."));
    EXPECT_TRUE(window.console().text().endsWith(QStringLiteral("  2  .\nSQL> ")));
}

TEST_F(CmdWindowTest, ExecuteRunsTheEditorPageIntoTheConsole)
{
    TFrmCommandWindow &window = *newWindow();
    // Feedback is switched off by the script itself, and the last line has no line break, yet it
    // has to run as well.
    window.editor().setText(QStringLiteral("set feedback off\nselect count(*) c from t;\nprompt finished"));
    // Page 1 is the Editor and page 0 the console. Execute is triggered from the Editor page and
    // has to bring the console to the front.
    window.pages().setCurrentIndex(1);
    main->actions().action(QStringLiteral("actExecute"))->trigger();
    ASSERT_TRUE(settle(window));
    EXPECT_EQ(window.pages().currentIndex(), 0);
    const QString text = window.console().text();
    EXPECT_TRUE(text.contains(QStringLiteral("SQL> select count(*) c from t;"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("SQL> prompt finished\n finished\nSQL> "))) << text.toStdString();
}

TEST_F(CmdWindowTest, PastingSeveralLinesRunsThemAsAScript)
{
    TFrmCommandWindow &window = *newWindow();
    // The clipboard text ends in a line break, which must not add an empty command: the expected
    // text ends with a single prompt after "two".
    QApplication::clipboard()->setText(QStringLiteral("prompt one\nprompt two\n"));
    QTest::keyClick(&window.console(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(settle(window));
    EXPECT_TRUE(window.console().text().endsWith(QStringLiteral("SQL> prompt one\n one\nSQL> prompt two\n two\nSQL> ")))
        << window.console().text().toStdString();
}

// A paste over a pending command does what Enter does first: a complete command runs, and the pasted
// lines run as their own script after it; an incomplete one gets its next line and stays unrun.
TEST_F(CmdWindowTest, PastingOverAPendingCommandEntersItFirst)
{
    // Opens a new window for each call, types the pending text without Return and pastes two lines
    // over it. It waits for the output of the last pasted line instead of using settle(), because
    // the pending command and the pasted script are separate runs and the window can be idle
    // between them. The screen is flushed on each check, as the condition reads the console text.
    const auto pasteOver = [this](const QString &pending) -> QString {
        TFrmCommandWindow &window = *newWindow();
        QTest::keyClicks(&window.console(), pending);
        QApplication::clipboard()->setText(QStringLiteral("prompt one\nprompt two\n"));
        QTest::keyClick(&window.console(), Qt::Key_V, Qt::ControlModifier);
        const bool ended = GuiTest::waitFor([&window] {
            window.screen().flush();
            return !window.isRunning() && window.console().text().endsWith(QStringLiteral(" two\nSQL> "));
        });
        EXPECT_TRUE(ended) << window.console().text().toStdString();
        return window.console().text();
    };
    const QString complete = pasteOver(QStringLiteral("prompt first"));
    // The typed command is echoed and finished before the first pasted line appears.
    EXPECT_TRUE(complete.endsWith(QStringLiteral("SQL> prompt first\n first\nSQL> prompt one\n one\nSQL> prompt two\n two\nSQL> ")))
        << complete.toStdString();
    const QString incomplete = pasteOver(QStringLiteral("select n"));
    EXPECT_TRUE(incomplete.contains(QStringLiteral("SQL> select n\n  2  "))) << incomplete.toStdString();
    EXPECT_TRUE(incomplete.contains(QStringLiteral("prompt one\n one\n"))) << incomplete.toStdString();
    // Table T has three rows, so a query that had run would have printed a row count.
    EXPECT_FALSE(incomplete.contains(QStringLiteral("rows selected"))) << incomplete.toStdString();
}

TEST_F(CmdWindowTest, IndicatorsFollowTheSettingsAndToggleThem)
{
    TFrmCommandWindow &window = *newWindow();
    // A new window starts with the timing indicator off and the feedback indicator on.
    EXPECT_FALSE(window.indicatorOn(QStringLiteral("TMG")));
    EXPECT_TRUE(window.indicatorOn(QStringLiteral("FDB")));
    type(window, QStringLiteral("set timing on"));
    ASSERT_TRUE(settle(window));
    EXPECT_TRUE(window.indicatorOn(QStringLiteral("TMG")));
    // SET FEEDBACK and SET AUTOPRINT leave their indicators as they were; a double click sets them.
    type(window, QStringLiteral("set feedback 5"));
    ASSERT_TRUE(settle(window));
    type(window, QStringLiteral("set autoprint on"));
    ASSERT_TRUE(settle(window));
    EXPECT_TRUE(window.indicatorOn(QStringLiteral("FDB")));
    // AUTOPRINT was switched on by command just above, and the indicator still shows off.
    EXPECT_FALSE(window.indicatorOn(QStringLiteral("APR")));
    window.toggleIndicator(QStringLiteral("FDB"));
    EXPECT_FALSE(window.indicatorOn(QStringLiteral("FDB")));
    window.toggleIndicator(QStringLiteral("FDB"));
    // Toggling feedback off and on again sets the value to 2, not back to the 5 that was typed
    // earlier.
    EXPECT_EQ(window.engine().FFeedBack, 2);
    EXPECT_TRUE(window.indicatorOn(QStringLiteral("FDB")));
}

TEST_F(CmdWindowTest, BreakEndsALongRunAndEnablesExecuteAgain)
{
    TFrmCommandWindow &window = *newWindow();
    // The response has to be registered before the query is typed, since the run starts with the
    // Return key.
    database->responses().add(slowQueryResponse());
    type(window, QStringLiteral("select 'slow' from dual;"));
    ASSERT_TRUE(window.isRunning());
    // A run that has started is not always ready to be broken at once, so the test waits for
    // CanBreak() before it triggers the action.
    ASSERT_TRUE(GuiTest::waitFor([&window] { return window.CanBreak(); }));
    main->actions().action(QStringLiteral("actBreak"))->trigger();
    ASSERT_TRUE(settle(window));
    EXPECT_TRUE(window.CanExecute());
    // The cancellation must be reported once, not once by the break and again by the ended
    // statement.
    EXPECT_EQ(window.console().text().count(QStringLiteral("Execution was cancelled by user")), 1)
        << window.console().text().toStdString();
}

// With TIMING on, a statement that Break ended still reports its time, after the cancellation.
TEST_F(CmdWindowTest, TimingReportsTheTimeOfABrokenStatement)
{
    TFrmCommandWindow &window = *newWindow();
    type(window, QStringLiteral("set timing on"));
    ASSERT_TRUE(settle(window));
    database->responses().add(slowQueryResponse());
    // Break once the statement has gone to the server, and again until it lands in the call.
    SqlMonitor &monitor = SqlMonitor::instance();
    monitor.setActive(true);
    const auto inactive = qScopeGuard([&monitor] { monitor.setActive(false); });
    // With a direct connection the lambda runs in whichever thread reports the statement, while
    // the test's thread polls the flag; hence the atomic.
    std::atomic<bool> sent = false;
    QObject::connect(&monitor, &SqlMonitor::statementExecuted, &monitor, [&sent](const QString &text) {
        if (text.contains(QStringLiteral("'slow'")))
            sent = true;
    }, Qt::DirectConnection);
    type(window, QStringLiteral("select 'slow' from dual;"));
    ASSERT_TRUE(GuiTest::waitFor([&sent] { return sent.load(); }));
    QAction *breakAction = main->actions().action(QStringLiteral("actBreak"));
    // The condition itself triggers Break, so each check repeats it until the run is over.
    ASSERT_TRUE(GuiTest::waitFor([&] {
        breakAction->trigger();
        return !window.isRunning();
    }));
    window.screen().flush();
    const QString console = window.console().text();
    const qsizetype cancelled = console.indexOf(QStringLiteral("Execution was cancelled by user"));
    ASSERT_GE(cancelled, 0) << console.toStdString();
    // The search starts at the cancellation, so an elapsed time printed earlier cannot satisfy it.
    // If none follows, indexOf() returns -1 and the check fails.
    EXPECT_GT(console.indexOf(QStringLiteral("Elapsed: "), cancelled), cancelled) << console.toStdString();
}

// Closing the window during a run asks first; either answer keeps the window, Yes ends the run.
TEST_F(CmdWindowTest, ClosingDuringARunAsksWhetherToEndIt)
{
    TFrmCommandWindow &window = *newWindow();
    database->responses().add(slowQueryResponse());
    type(window, QStringLiteral("select 'slow' from dual;"));
    ASSERT_TRUE(GuiTest::waitFor([&window] { return window.CanBreak(); }));
    // The first attempt to close is answered No and the second Yes. A question beyond these two
    // would get No and would show up in the list compared at the end.
    QList<int> answers{mrNo, mrYes};
    QStringList asked;
    Messages::install([&](const MessageRequest &request) {
        asked << request.text;
        return answers.isEmpty() ? int(mrNo) : answers.takeFirst();
    });
    // The window sits in an MDI subwindow, and closing that is what the user does. close() returns
    // false when the close was refused.
    auto *subWindow = qobject_cast<QMdiSubWindow *>(window.parentWidget());
    ASSERT_NE(subWindow, nullptr);
    EXPECT_FALSE(subWindow->close());
    EXPECT_TRUE(window.isRunning());
    // Yes ends the run but does not close the window, so it can be settled and has to accept
    // Execute again.
    EXPECT_FALSE(subWindow->close());
    ASSERT_TRUE(settle(window));
    EXPECT_TRUE(window.CanExecute());
    const QString question = QStringLiteral("Script is still executing.\r\nDo you want terminate execution?");
    EXPECT_EQ(asked, (QStringList{question, question}));
}

// F5 explains the pending command of the console, or the Editor page's text.
TEST_F(CmdWindowTest, F5ExplainsThePendingCommandOrTheEditorText)
{
    // Stands in for the explain plan service and records what it is asked to explain. The console
    // passes its pending command as a string and the Editor page passes the editor itself; both
    // land in one list, so the order of the two key presses is checked too.
    class RecordingExplains : public NullExplainPlanServices
    {
    public:
        explicit RecordingExplains(QStringList &texts) : m_texts(texts) {}
        void NewExplainPlanWndFromStr(const QString &text, const QString &) override { m_texts << text; }
        void NewExplainPlanWndFromSynMemo(const QsciScintilla &editor, const QString &) override
        {
            m_texts << editor.text();
        }

    private:
        QStringList &m_texts;
    };
    QStringList explained;
    // The service keeps a reference to the list, so it is removed with install(nullptr) before the
    // list goes out of scope.
    ExplainPlans::install(std::make_unique<RecordingExplains>(explained));
    TFrmCommandWindow &window = *newWindow();
    // The command has no ";" and Return is not pressed: F5 takes it while it is still being typed.
    QTest::keyClicks(&window.console(), QStringLiteral("select * from t"));
    QTest::keyClick(&window.console(), Qt::Key_F5);
    window.pages().setCurrentIndex(1);
    window.editor().setText(QStringLiteral("select n from t"));
    QTest::keyClick(&window.editor(), Qt::Key_F5);
    ExplainPlans::install(nullptr);
    EXPECT_EQ(explained, (QStringList{QStringLiteral("select * from t"), QStringLiteral("select n from t")}));
}

TEST_F(CmdWindowTest, NoSecondRunStartsWhileOneRuns)
{
    TFrmCommandWindow &window = *newWindow();
    database->responses().add(slowQueryResponse());
    type(window, QStringLiteral("select 'slow' from dual;"));
    ASSERT_TRUE(window.isRunning());
    // Execute with a script on the Editor page, a command typed at the prompt, a run asked directly.
    window.editor().setText(QStringLiteral("prompt second"));
    window.ExecuteSQL();
    type(window, QStringLiteral("prompt third"));
    // A direct call reports the refusal through its result, while the Execute and the typed line
    // above it are just dropped.
    EXPECT_FALSE(window.RumCmdMain(QStringLiteral("prompt fourth"), false));
    ASSERT_TRUE(GuiTest::waitFor([&window] { return window.CanBreak(); }));
    main->actions().action(QStringLiteral("actBreak"))->trigger();
    ASSERT_TRUE(settle(window));
    const QString text = window.console().text();
    // The leading space matches both an echoed "prompt second" and the printed " second", so
    // neither the command nor its output may appear.
    for (const char *word : {" second", " third", " fourth"})
        EXPECT_FALSE(text.contains(QString::fromLatin1(word))) << word << '\n' << text.toStdString();
}

// The command line's file runs as "@file" in a new window: a nested "@@" resolves against the file's
// folder, a path given with "@" keeps it, and a missing file is said in the console.
TEST_F(CmdWindowTest, AFileFromTheCommandLineRunsInANewWindow)
{
    QTemporaryDir folder;
    // The file closes when the lambda returns, so both scripts are complete before a window runs
    // them.
    const auto write = [&folder](const char *name, const QByteArray &text) {
        QFile out(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
    };
    write("run.sql", "prompt outer\n@@sub.sql\n");
    write("sub.sql", "select count(*) c from t;\n");
    // Hands the path to the registered service and waits for the run in the window that is then
    // active. It uses EXPECT because a fatal assertion cannot return from a lambda that gives back
    // a value; callers check for null themselves.
    const auto runFile = [this](const QString &path) -> TFrmCommandWindow * {
        CmdWindows::get().NewCmdWindowWithFileAndExecute(path);
        auto *window = qobject_cast<TFrmCommandWindow *>(main->activeTaskWindow()->taskWidget());
        EXPECT_NE(window, nullptr);
        if (window) {
            EXPECT_TRUE(settle(*window));
        }
        return window;
    };
    const QString file = folder.filePath(QStringLiteral("run.sql"));
    // Both forms have to leave the same "@" and path in the editor: a bare path gets the sign, and
    // one that has it does not get a second.
    for (const QString &given : QStringList{file, u'@' + file}) {
        TFrmCommandWindow *window = runFile(given);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->editor().text(), u'@' + file);
        const QString console = window->console().text();
        EXPECT_TRUE(console.contains(QStringLiteral(" outer\n"))) << console.toStdString();
        // The query stands only in sub.sql, so its echo and the heading C show that the nested
        // file was found and run.
        EXPECT_TRUE(console.contains(QStringLiteral("SQL> select count(*) c from t;\n\nC"))) << console.toStdString();
    }
    // A missing file still opens a window, and the console names the file.
    TFrmCommandWindow *missing = runFile(folder.filePath(QStringLiteral("gone.sql")));
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->console().text().contains(QStringLiteral("gone.sql"))) << missing->console().text().toStdString();
}

TEST_F(CmdWindowTest, ExitAtThePromptClosesTheWindow)
{
    TFrmCommandWindow *window = newWindow();
    // The pointer turns null if the window is deleted, and the check accepts either that or a
    // window no longer visible. The raw pointer must not be used after "exit" is typed.
    QPointer<TFrmCommandWindow> guard(window);
    type(*window, QStringLiteral("exit"));
    EXPECT_TRUE(GuiTest::waitFor([&guard] { return guard.isNull() || !guard->isVisible(); }));
}

// Names are resolved on the main session: behind another window's run there, DESC, VIEW, EDIT and
// QUERY say that the session is busy and whose run holds it, not that the object does not exist.
using SessionServerWaitCmdWindow = CmdWindowTest;

TEST_F(SessionServerWaitCmdWindow, ObjectCommandsBehindAnotherWindowsRunNameThatRunInsteadOfAMissingObject)
{
    TFrmCommandWindow &window = *newWindow();
    // The window connects in the background, so its session can be compared only once that is
    // over.
    ASSERT_TRUE(GuiTest::waitFor([&window] { return !window.isConnecting(); }));
    ASSERT_NE(window.windowSession(), &DM->OraSessionMain) << "the window needs a session of its own";
    const QString holder = QStringLiteral("SQL Window - long.sql");
    {
        // The scope marks the main session as taken by the named holder until the block ends. Each
        // command is settled inside it, so that it is answered while the session is still busy.
        const SessionRunScope run(&DM->OraSessionMain, holder);
        for (const char *command : {"desc t", "view t", "edit t", "query t"}) {
            SCOPED_TRACE(command);
            type(window, QString::fromLatin1(command));
            ASSERT_TRUE(settle(window));
        }
    }
    const QString text = window.console().text();
    EXPECT_FALSE(text.contains(QStringLiteral("does not exist"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Unknown object"))) << text.toStdString();
    // One busy message for each of the four commands: none may go unanswered, and none may report
    // it twice.
    EXPECT_EQ(text.count(SessionRuns::busyTextFor(holder)), 4) << text.toStdString();
}

} // namespace
