#include "platform/oracle/session/OracleSession.h"
#include "shell/datamodules/SessionRoutines.h"
#include "tests/plsql/TestWindowDebugFixture.h"

namespace {

using NothingLostDebugBreak = TestWindowDebugFixture;

const QString kEarlierWork = QStringLiteral("begin update employees set salary = salary + 1 where employee_id = 100; end;");

QString lockedObjects()
{
    return SelectSQLCommandDM(QStringLiteral("select count(*) from v$locked_object"));
}

// Work an earlier F8 left uncommitted outlives Break of a later debug run: the window keeps its
// session and its transaction, and Commit and Rollback stay on.
TEST_F(NothingLostDebugBreak, BreakOfADebugRunKeepsTheWindowsEarlierWork)
{
    TFrmTestWindow &window = newDebugWindow(kEarlierWork);
    window.show();
    press(window, QKeySequence(Qt::Key_F8));
    ASSERT_TRUE(window.CanCommitRollback()) << messages.join(u'\n').toStdString();
    OracleSession *const session = window.windowSession();

    window.SMSQLWinEditor().setText(QStringLiteral("begin\n  print_department(50);\nend;"));
    press(window, QKeySequence(Qt::Key_F9));
    ASSERT_TRUE(window.debugController().isStopped());
    window.BreakSQL();
    settle(window);

    EXPECT_EQ(window.debugController().state(), DebugController::State::Idle);
    EXPECT_EQ(window.windowSession(), session);
    EXPECT_TRUE(session->isConnected());
    EXPECT_TRUE(session->inTransaction());
    EXPECT_TRUE(window.CanCommitRollback());
    EXPECT_EQ(lockedObjects(), QStringLiteral("1")) << "the update's lock, so its row, is still there";
}

// Where the debugged session does not come back from its call and is replaced, the window says that
// its uncommitted changes are gone, and Commit and Rollback follow the fresh session (nothing to end).
TEST_F(NothingLostDebugBreak, AReplacedSessionSaysItsUncommittedChangesAreGone)
{
    TFrmTestWindow &window = newDebugWindow(kEarlierWork);
    window.show();
    press(window, QKeySequence(Qt::Key_F8));
    ASSERT_TRUE(window.CanCommitRollback());
    OracleSession *const left = window.windowSession();
    window.SMSQLWinEditor().setText(QStringLiteral("begin\n  print_department(50);\nend;"));
    press(window, QKeySequence(Qt::Key_F9));
    ASSERT_TRUE(window.debugController().isStopped());
    holdTheTargetsRelease();
    messages.clear();

    window.BreakSQL();
    ASSERT_TRUE(untilIdle(window)) << "the release gives up at its deadline";

    EXPECT_NE(window.windowSession(), left);
    EXPECT_FALSE(window.CanCommitRollback());
    EXPECT_TRUE(window.statusText().contains(QStringLiteral("uncommitted changes are gone"))) << window.statusText().toStdString();
    EXPECT_EQ(messages.filter(QStringLiteral("uncommitted changes are gone")).size(), 1) << messages.join(u'\n').toStdString();
    left->breakExec();
    ASSERT_TRUE(GuiTest::waitFor([&] { return !window.debugController().hasRunningCalls(); }, 10000));
}

} // namespace
