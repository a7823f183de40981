#include "ProgramFixture.h"

#include "cmdwindow/TFrmCommandWindow.h"
#include "core/services/ObjectServices.h"
#include "editors/table/TFrmEditorTable.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/grid/DataGrid.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/session/OracleSession.h"
#include "platform/oracle/session/SessionRuns.h"
#include "shell/datamodules/TDM.h"
#include "shell/mainwindow/MainActions.h"
#include "shell/mainwindow/TaskWindow.h"
#include "sqlwindows/TFrmSQLWindow.h"
#include "tests/support/GuiTest.h"
#include "tools/sessions/TFrmSessions.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <functional>
#include <utility>

namespace {

// The program under stress: runs that end while something waits above their window's frame, and
// sessions whose state must say what they really hold.
class SessionStress : public ProgramFixture
{
protected:
    // A SQL window whose F8 sleeps until broken; `during` runs inside the window's run, from the
    // event loop its frame turns, once the statement is inside its call. Returns when the run has
    // ended (`during` breaks it).
    void runLongStatement(TFrmSQLWindow &window, const std::function<void()> &during)
    {
        OracleSession *session = window.windowSession();
        window.editor().setText(QStringLiteral("begin dbms_lock.sleep(3600); end;"));
        bool entered = false;
        bool ran = false;
        const QMetaObject::Connection started = QObject::connect(
            &SessionRuns::instance(), &SessionRuns::runStarted, FrmMain,
            [&](const OracleSession *begun) {
                if (begun != session || std::exchange(entered, true))
                    return;
                const auto breakRun = qScopeGuard([&window] {
                    if (window.CanBreak())
                        window.BreakSQL();
                });
                ASSERT_TRUE(GuiTest::waitFor([session] { return !OracleSession::TryHold(*session).held(); }, 30000));
                during();
                ran = true;
            },
            Qt::QueuedConnection);
        FrmMain->bringForward(window);
        trigger(QStringLiteral("actExecute"));
        QObject::disconnect(started);
        EXPECT_TRUE(ran) << said.join(u'\n').toStdString();
        EXPECT_TRUE(GuiTest::waitFor([&window] { return !window.CanBreak(); }, 30000));
    }

    static void enter(TFrmCommandWindow &window, const QString &line)
    {
        QTest::keyClicks(&window.console(), line);
        QTest::keyClick(&window.console(), Qt::Key_Return);
        EXPECT_TRUE(GuiTest::waitFor([&window] { return !window.isRunning(); }, 30000));
    }
};

// A dialog opened while a window's statement runs stays open after the statement has ended: the
// window's frame cannot go on until it closes, but the session is free at once, and what waited for
// the session meanwhile runs.
TEST_F(SessionStress, ARunsMarkEndsWithItsWorkerWhileADialogAboveItsWindowsFrameStaysOpen)
{
    startProgram(QStringLiteral("single"));
    auto *window = open<TFrmSQLWindow>("NewSQLWindowAction");
    ASSERT_NE(window, nullptr);
    OracleSession *session = window->windowSession();
    bool queuedWorkRan = false;
    QDialog dialog;
    onModal = [&dialog](QWidget &modal) { return &modal == &dialog; };
    runLongStatement(*window, [&] {
        SessionRuns::instance().whenFree(session, FrmMain, [&] { queuedWorkRan = true; });
        QTimer::singleShot(0, &dialog, [&] {
            window->BreakSQL();
            EXPECT_TRUE(GuiTest::waitFor([session] { return !SessionRuns::instance().isRunning(session); }, 30000))
                << "the run's mark outlived its worker";
            EXPECT_TRUE(GuiTest::waitFor([&] { return queuedWorkRan; }, 30000));
            dialog.accept();
        });
        dialog.exec();
    });
    EXPECT_TRUE(queuedWorkRan);
    EXPECT_FALSE(SessionRuns::instance().isRunning(session));
}

// The editor's recipe in dual mode: a table editor opened behind another window's run on the shared
// session says what it waits for and takes no SQL or Apply, and the run's end frees the session for
// every window: the editor loads, the window runs again, the editor closes.
TEST_F(SessionStress, AnEditorWaitingBehindARunTakesNoSqlAndTheRunsEndFreesTheSharedSession)
{
    startProgram(QStringLiteral("dual"));
    auto *window = open<TFrmSQLWindow>("NewSQLWindowAction");
    ASSERT_NE(window, nullptr);
    OracleSession *shared = window->windowSession();
    QPointer<TFrmEditorTable> editor;
    runLongStatement(*window, [&] {
        ObjectOps::get().OpenObjectEditor(wjTable, QStringLiteral("DEMO"), QStringLiteral("DEPARTMENTS"), {}, false, false, {});
        editor = qobject_cast<TFrmEditorTable *>(FrmMain->activeTaskWindow()->taskWidget());
        ASSERT_TRUE(editor);
        ASSERT_EQ(editor->windowSession(), shared);
        const auto *waiting = editor->findChild<QLabel *>(QStringLiteral("LabelLoadWait"));
        ASSERT_NE(waiting, nullptr);
        EXPECT_TRUE(waiting->isVisibleTo(editor));
        EXPECT_EQ(waiting->text(), QStringLiteral("Waiting for \"%1\" to finish").arg(window->windowTitle()));
        said.clear();
        for (const char *button : {"bSQLMode", "bApply", "bRefresh"}) {
            SCOPED_TRACE(button);
            editor->findChild<QPushButton *>(QString::fromLatin1(button))->click();
            EXPECT_FALSE(editor->isLoadComplete());
        }
        EXPECT_EQ(said.count(QStringLiteral("Please wait a moment while all data will be load")), 3) << said.join(u'\n').toStdString();
        EXPECT_EQ(editor->findChild<QPushButton *>(QStringLiteral("bSQLMode"))->text(), QStringLiteral("SQL"));
    });
    ASSERT_TRUE(editor);
    EXPECT_TRUE(GuiTest::waitFor([shared] { return !SessionRuns::instance().isRunning(shared); }, 30000));
    ASSERT_TRUE(GuiTest::waitFor([&editor] { return editor->isLoadComplete(); }, 30000)) << "the editor never loaded";
    EXPECT_FALSE(editor->findChild<QLabel *>(QStringLiteral("LabelLoadWait"))->isVisibleTo(editor));
    EXPECT_GT(editor->tables().MT_Columns.recordCount(), 0);
    editor->findChild<QPushButton *>(QStringLiteral("bSQLMode"))->click();
    EXPECT_EQ(editor->findChild<QPushButton *>(QStringLiteral("bSQLMode"))->text(), QStringLiteral("***SQL***"));

    FrmMain->bringForward(*window);
    window->editor().setText(QStringLiteral("select 1 from dual"));
    said.clear();
    trigger(QStringLiteral("actExecute"));
    EXPECT_TRUE(said.filter(QStringLiteral("The session is busy")).isEmpty()) << said.join(u'\n').toStdString();
    EXPECT_FALSE(SessionRuns::instance().isRunning(shared));

    QMdiSubWindow *frame = qobject_cast<QMdiSubWindow *>(editor->parentWidget());
    ASSERT_NE(frame, nullptr);
    frame->close();
    EXPECT_TRUE(GuiTest::waitForDeletion(editor.get()));
}

// A window's run ends into receivers that make session calls: they hear of it from the event loop,
// after the run's frame has gone, and what one raises is shown while the others still hear of it.
TEST_F(SessionStress, ARunsEndReachesItsReceiversFromTheEventLoopAndAFailingOneEndsNothing)
{
    startProgram(QStringLiteral("single"));
    auto *window = open<TFrmSQLWindow>("NewSQLWindowAction");
    ASSERT_NE(window, nullptr);
    OracleSession *session = window->windowSession();
    window->editor().setText(QStringLiteral("select 1 from dual"));
    ASSERT_TRUE(GuiTest::waitFor([session] { return !SessionRuns::instance().isRunning(session); }, 30000));
    QCoreApplication::processEvents();
    int heard = 0;
    const auto failing = SessionRuns::instance().onRunEnded(FrmMain, [](const OracleSession *) {
        throw OracleError::fromCode(3113, QStringLiteral("end-of-file on communication channel"));
    });
    const auto counting = SessionRuns::instance().onRunEnded(FrmMain, [&heard](const OracleSession *) { ++heard; });
    const auto disconnect = qScopeGuard([&] {
        QObject::disconnect(failing);
        QObject::disconnect(counting);
    });
    trigger(QStringLiteral("actExecute"));
    EXPECT_FALSE(SessionRuns::instance().isRunning(session));
    EXPECT_EQ(heard, 0) << "the run's end reached a receiver from inside the run's frame";
    ASSERT_TRUE(GuiTest::waitFor([&heard] { return heard > 0; }, 30000));
    EXPECT_TRUE(GuiTest::waitFor([this] { return !said.filter(QStringLiteral("ORA-03113")).isEmpty(); }, 30000))
        << said.join(u'\n').toStdString();
    EXPECT_TRUE(FrmMain->actions().action(QStringLiteral("actExecute"))->isEnabled());
}

// The command window's recipe in multi mode: beside another window's uncommitted change, a query
// leaves the window without a transaction, so Commit and Rollback stay off and a kill loses nothing.
TEST_F(SessionStress, AQueryBesideAnotherWindowsOpenWorkLeavesNoTransactionToLose)
{
    startProgram(QStringLiteral("multi"));
    auto *changer = open<TFrmSQLWindow>("NewSQLWindowAction");
    ASSERT_NE(changer, nullptr);
    changer->editor().setText(QStringLiteral("update employees set salary = salary where employee_id = 100"));
    trigger(QStringLiteral("actExecute"));
    ASSERT_TRUE(changer->windowSession()->inTransaction());

    auto *command = open<TFrmCommandWindow>("NewCommandWindowAction");
    ASSERT_NE(command, nullptr);
    ASSERT_TRUE(GuiTest::waitFor([command] { return command->console().text().contains(QStringLiteral("Connected")); }, 30000));
    enter(*command, QStringLiteral("select count(*) from jobs;"));
    EXPECT_FALSE(command->windowSession()->inTransaction());
    EXPECT_FALSE(FrmMain->actions().action(QStringLiteral("actCommit"))->isEnabled());
    ASSERT_TRUE(GuiTest::waitFor([command] { return command->CurrentSID() != 0; }, 30000));
    const int sid = command->CurrentSID();

    auto *sessions = open<TFrmSessions>("SessionsAction");
    ASSERT_NE(sessions, nullptr);
    const auto rowOf = [sessions, sid] {
        const int field = sessions->MT_Sessions.fieldByName(QStringLiteral("SID")).index();
        for (int row = 0; row < sessions->MT_Sessions.recordCount(); ++row) {
            if (sessions->MT_Sessions.valueAt(row, field).toInt() == sid)
                return row;
        }
        return -1;
    };
    ASSERT_TRUE(GuiTest::waitFor([&rowOf] { return rowOf() >= 0; }, 30000));
    sessions->DBGridSesseions->setCurrentRecord(rowOf());
    reply = [](const MessageRequest &request) { return request.buttons == MsgButtons::YesNo ? int(mrYes) : answer(request.buttons); };
    sessions->tbKillClick();
    reply = {};

    FrmMain->bringForward(*command);
    const qsizetype before = command->console().text().size();
    enter(*command, QStringLiteral("select 1 from dual;"));
    const QString answered = command->console().text().mid(before);
    EXPECT_FALSE(answered.contains(QStringLiteral("uncommitted changes"))) << answered.toStdString();
    EXPECT_TRUE(said.filter(QStringLiteral("uncommitted changes")).isEmpty()) << said.join(u'\n').toStdString();
    EXPECT_TRUE(changer->windowSession()->inTransaction()) << "the other window's change stays its own";
}

} // namespace
