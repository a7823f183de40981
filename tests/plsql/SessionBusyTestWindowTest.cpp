#include "platform/oracle/session/SessionRuns.h"
#include "tests/plsql/TestWindowDebugFixture.h"

#include <QAction>

// A test window's debug run holds its session from the start to the end: the main window offers no
// Commit or Rollback on it meanwhile, and Break ends the run wherever the program is.
using SessionBusyTestWindow = TestWindowDebugFixture;

namespace {

QAction &mainAction(TFrmMain &main, const char *name)
{
    return *main.actions().action(QString::fromLatin1(name));
}

} // namespace

TEST_F(SessionBusyTestWindow, CommitIsOffWhileADebugRunIsStoppedAndBackWhenItEnds)
{
    TFrmTestWindow &window = newDebugWindow(QStringLiteral(
        "begin update departments set department_name = department_name where department_id = 50; end;"));
    window.show();
    mainAction(*main, "actExecute").trigger();
    ASSERT_TRUE(GuiTest::waitFor([&window] { return window.CanExecute(); }, 20000)) << messages.join(u'\n').toStdString();
    ASSERT_TRUE(window.CanCommitRollback());
    EXPECT_TRUE(mainAction(*main, "actCommit").isEnabled());

    window.SMSQLWinEditor().setText(QStringLiteral("begin\n  dbms_output.put_line('stop here');\nend;"));
    press(window, QKeySequence(Qt::Key_F9));
    ASSERT_TRUE(window.debugController().isStopped()) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(SessionRuns::instance().isRunning(window.windowSession()));
    EXPECT_EQ(SessionRuns::instance().holder(window.windowSession()), window.windowTitle());
    EXPECT_FALSE(mainAction(*main, "actCommit").isEnabled());
    EXPECT_FALSE(mainAction(*main, "actRollback").isEnabled());
    // The keys reach nothing either: under the suite's session guard a commit here would stop the program.
    QTest::keyClick(main.get(), Qt::Key_F10);
    QTest::keyClick(main.get(), Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(window.debugController().isStopped());

    mainAction(*main, "actBreak").trigger();
    settle(window);
    ASSERT_EQ(window.debugController().state(), DebugController::State::Idle);
    EXPECT_FALSE(SessionRuns::instance().isRunning(window.windowSession()));
    // The main window hears of the run's end on its next event-loop pass.
    ASSERT_TRUE(GuiTest::waitFor([this] { return mainAction(*main, "actCommit").isEnabled(); }, 20000))
        << "the update is still to be committed";
    mainAction(*main, "actCommit").trigger();
    EXPECT_FALSE(window.CanCommitRollback());
    EXPECT_FALSE(window.windowSession()->inTransaction());
}

TEST_F(SessionBusyTestWindow, BreakEndsADebugRunInsideALongSleep)
{
    TFrmTestWindow &window = newDebugWindow(QStringLiteral("begin\n  dbms_lock.sleep(20);\nend;"));
    window.show();
    press(window, QKeySequence(Qt::Key_F9));
    ASSERT_TRUE(window.debugController().isStopped()) << messages.join(u'\n').toStdString();

    window.debugAction("tbRun").trigger();
    ASSERT_EQ(window.debugController().state(), DebugController::State::Running);
    mainAction(*main, "actBreak").trigger();
    settle(window);

    EXPECT_EQ(window.debugController().state(), DebugController::State::Idle);
    EXPECT_EQ(window.statusText(), QStringLiteral("Execution was cancelled by user")) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(window.debugAction("actStartDebugger").isEnabled());
    EXPECT_TRUE(window.CanExecute());
}

// The source of the unit a stop lands in is read on the main session: behind another run on it the
// page says so and fills, with the stop's line marked, once that run has ended.
TEST_F(SessionBusyTestWindow, AStopsSourceIsReadWhenAnotherRunLeavesTheMainSession)
{
    TFrmTestWindow &window = newDebugWindowFiringATrigger();
    window.show();
    press(window, QKeySequence(Qt::Key_F9));
    auto otherRun = std::make_unique<SessionRunScope>(&dm->OraSessionMain, QStringLiteral("Import"));
    press(window, QKeySequence(Qt::Key_F11));
    ASSERT_TRUE(window.debugController().isStopped()) << messages.join(u'\n').toStdString();
    ASSERT_EQ(window.debugPages().count(), 2);
    SyntaxEditor &trigger = *window.debugPageEditor(1);
    EXPECT_EQ(trigger.text(), QStringLiteral("/* Source code for DEMO.EMP_SALARY_NOTE is read when the session is free. %1 */")
                                  .arg(SessionRuns::busyTextFor(QStringLiteral("Import"))));
    EXPECT_TRUE(window.debugAction("actStepInto").isEnabled()) << "the stop keeps its step commands";

    otherRun.reset();
    // The run's end is told from the event loop.
    ASSERT_TRUE(GuiTest::waitFor([&] { return !trigger.text().startsWith(QStringLiteral("/* Source code")); }, 30000));
    ASSERT_EQ(window.currentDebugEditor(), &trigger);
    EXPECT_EQ(trigger.text(window.currentDebugLine()).trimmed(), QStringLiteral(":new.salary := :new.salary + 0;"));
    EXPECT_EQ(trigger.lineMark(window.currentDebugLine()), SyntaxEditor::LineMark::CurrentLine);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    press(window, QKeySequence(Qt::Key_F8));
    EXPECT_EQ(window.debugController().state(), DebugController::State::Idle);
}
