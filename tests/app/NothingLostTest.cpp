#include "ProgramFixture.h"

#include "core/errors/SilentAbort.h"
#include "core/settings/SettingsStore.h"
#include "core/preferences/TDM_Pref.h"
#include "platform/oracle/session/OracleSession.h"
#include "platform/oracle/session/SessionRuns.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/datamodules/TDM.h"
#include "shell/mainwindow/MainActions.h"
#include "shell/mainwindow/TFrmCloseApplicationDialog.h"
#include "shell/mainwindow/TaskWindow.h"
#include "sqlwindows/TFrmSQLWindow.h"
#include "platform/editor/SyntaxEditor.h"
#include "tests/support/GuiTest.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace {

// How the program is told to end.
enum class Path { CloseBox, FileExit };

// The preference "When closing the application".
const char *const kShowDecisionDialog = "RBShowDecisionDialog";
const char *const kSaveEveryScript = "RBShowSaveDialogForEveryScriptWindow";
const char *const kCloseImmediately = "RBCloseTheApplicationImmediatelyWithoutAnySaving";
const char *const kSaveSession = "RBSaveSessionWithoutSaveDialog";

// The preference "Logoff with open transaction".
enum Settle { Ask = 0, Commit = 1, Rollback = 2 };

// The program in a session mode, with a table for the windows' work.
class NothingLostProgram : public ProgramFixture
{
protected:
    void start(const QString &sessionMode)
    {
        startProgram(sessionMode);
        ExecuteSQLCommandDM(QStringLiteral("create table nl_t (n number)"));
    }

    TFrmSQLWindow *openSqlWindow()
    {
        FrmMain->actions().action(QStringLiteral("NewSQLWindowAction"))->trigger();
        auto *window = qobject_cast<TFrmSQLWindow *>(FrmMain->activeTaskWindow()->taskWidget());
        EXPECT_NE(window, nullptr);
        if (window) {
            EXPECT_TRUE(GuiTest::waitFor([window] { return !window->isConnecting(); }));
        }
        return window;
    }

    // F8 on the text in `window`, which is brought forward first; the run ends before it returns.
    static void run(TFrmSQLWindow &window, const QString &sql)
    {
        FrmMain->bringForward(window);
        window.editor().setText(sql);
        FrmMain->actions().action(QStringLiteral("actExecute"))->trigger();
    }

    // Rows of nl_t that another session sees: what was committed, after a restart too.
    static int committedRows()
    {
        OracleSession reader;
        CopySessionParams(DM->OraSessionMain, reader);
        reader.connect();
        return SelectSQLCommandDM(QStringLiteral("select count(*) from nl_t"), {}, {}, &reader).toInt();
    }

    // Clicks `button` of the close decision when it shows.
    void chooseInDecision(QPushButton *TFrmCloseApplicationDialog::*button)
    {
        onModal = [button](QWidget &modal) {
            auto *dialog = qobject_cast<TFrmCloseApplicationDialog *>(&modal);
            if (!dialog)
                return false;
            (dialog->*button)->click();
            return true;
        };
    }

    static void endProgram(Path path)
    {
        if (path == Path::CloseBox)
            FrmMain->close();
        else
            FrmMain->actions().action(QStringLiteral("ExitAction"))->trigger();
    }

    QStringList transactionQuestions() const { return said.filter(QStringLiteral("Commit transaction of ")); }
};

struct ExitCase
{
    const char *name;
    const char *sessionMode;
    Path path;
    const char *closePolicy;
    QPushButton *TFrmCloseApplicationDialog::*decision; // with the decision dialog
    Settle settle;
    int answer;        // to the transaction question, when asked
    bool asked;
    int rowsAfter;     // committed rows once it is over
    bool programEnds;
};

void PrintTo(const ExitCase &c, std::ostream *os)
{
    *os << c.name;
}

class NothingLostExit : public NothingLostProgram, public testing::WithParamInterface<ExitCase>
{
};

// A SQL window holds an uncommitted insert; however the program is told to end, the transaction is
// asked about or ended as the preference says, never lost without a word.
TEST_P(NothingLostExit, AnOpenTransactionIsAskedAboutOrEndedAsThePreferenceSays)
{
    const ExitCase &c = GetParam();
    start(QString::fromLatin1(c.sessionMode));
    Preferences().setBoolean(QString::fromLatin1(c.closePolicy), true);
    Preferences().setInteger(QStringLiteral("CBLogoffWithOpenTransaction"), c.settle);
    TFrmSQLWindow *window = openSqlWindow();
    ASSERT_NE(window, nullptr);
    run(*window, QStringLiteral("insert into nl_t values (1)"));
    ASSERT_TRUE(FrmMain->actions().action(QStringLiteral("actCommit"))->isEnabled());
    const QString caption = window->windowTitle();
    if (c.decision)
        chooseInDecision(c.decision);
    reply = [&c](const MessageRequest &request) {
        if (request.text.startsWith(QStringLiteral("Commit transaction of ")))
            return c.answer;
        return request.buttons == MsgButtons::YesNoCancel ? int(mrNo) : int(mrCancel); // "Save changes?" No
    };

    endProgram(c.path);

    const QStringList asked = transactionQuestions();
    EXPECT_EQ(asked.size(), c.asked ? 1 : 0) << said.join(u'\n').toStdString();
    if (c.asked && !asked.isEmpty()) {
        EXPECT_EQ(asked.first().toStdString(), QString(u"Commit transaction of " + caption + u'?').toStdString());
    }
    EXPECT_EQ(FrmMain->isVisible(), !c.programEnds);
    EXPECT_EQ(committedRows(), c.rowsAfter);
    if (!c.programEnds) {
        // Cancel keeps the window and its work, still to commit.
        EXPECT_EQ(FrmMain->taskWindows().size(), 1);
        EXPECT_TRUE(FrmMain->actions().action(QStringLiteral("actCommit"))->isEnabled());
    }
}

using D = TFrmCloseApplicationDialog;
INSTANTIATE_TEST_SUITE_P(
    Ways, NothingLostExit,
    testing::Values(
        ExitCase{"CloseBoxCloseImmediatelyAskedYes", "multi", Path::CloseBox, kShowDecisionDialog, &D::btnCloseImmediately, Ask, mrYes, true, 1, true},
        ExitCase{"ExitCloseImmediatelyAskedNo", "multi", Path::FileExit, kShowDecisionDialog, &D::btnCloseImmediately, Ask, mrNo, true, 0, true},
        ExitCase{"ExitCloseImmediatelyAskedCancel", "multi", Path::FileExit, kShowDecisionDialog, &D::btnCloseImmediately, Ask, mrCancel, true, 0, false},
        ExitCase{"ExitCloseWithSaveSessionAskedYes", "multi", Path::FileExit, kShowDecisionDialog, &D::btnCloseWithSaveSession, Ask, mrYes, true, 1, true},
        ExitCase{"ExitSaveScriptsAskedYes", "multi", Path::FileExit, kShowDecisionDialog, &D::btnSave, Ask, mrYes, true, 1, true},
        ExitCase{"PolicyCloseImmediatelyCommits", "multi", Path::FileExit, kCloseImmediately, nullptr, Commit, mrCancel, false, 1, true},
        ExitCase{"PolicySaveSessionRollsBack", "multi", Path::CloseBox, kSaveSession, nullptr, Rollback, mrCancel, false, 0, true},
        ExitCase{"PolicySaveEveryScriptAskedYes", "multi", Path::FileExit, kSaveEveryScript, nullptr, Ask, mrYes, true, 1, true},
        ExitCase{"SingleModeExitAskedYes", "single", Path::FileExit, kShowDecisionDialog, &D::btnCloseImmediately, Ask, mrYes, true, 1, true},
        ExitCase{"SingleModePolicyCloseImmediatelyCommits", "single", Path::CloseBox, kCloseImmediately, nullptr, Commit, mrCancel, false, 1, true},
        ExitCase{"DualModeExitAskedYes", "dual", Path::FileExit, kShowDecisionDialog, &D::btnCloseImmediately, Ask, mrYes, true, 1, true}),
    [](const testing::TestParamInfo<ExitCase> &info) { return std::string(info.param.name); });

// A run that holds the window's session when the program is told to end: once "terminate?" is
// answered Yes and the run has been broken, the window's earlier insert is asked about; nothing
// waited for the run meanwhile.
TEST_F(NothingLostProgram, NothingLostExitOfARunningWindowAsksOnceItsRunIsBroken)
{
    start(QStringLiteral("multi"));
    TFrmSQLWindow *window = openSqlWindow();
    ASSERT_NE(window, nullptr);
    run(*window, QStringLiteral("insert into nl_t values (1)"));
    chooseInDecision(&TFrmCloseApplicationDialog::btnCloseImmediately);
    reply = [](const MessageRequest &request) {
        return request.text.startsWith(QStringLiteral("Commit transaction of ")) || request.buttons == MsgButtons::YesNo
                   ? int(mrYes) // terminate the run, commit the work
                   : int(mrNo);
    };
    OracleSession *session = window->windowSession();
    bool exitTried = false;
    // The window waits for its statement in an event loop of its own: Exit comes inside it.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(GuiTest::waitFor([session] { return !OracleSession::TryHold(*session).held(); }, 30000));
        FrmMain->actions().action(QStringLiteral("ExitAction"))->trigger();
        exitTried = true;
        EXPECT_TRUE(transactionQuestions().isEmpty()) << "asked while the run still held the session";
    });
    run(*window, QStringLiteral("begin dbms_lock.sleep(3600); end;"));
    ASSERT_TRUE(exitTried);

    EXPECT_TRUE(GuiTest::waitFor([] { return !FrmMain->isVisible(); }, 30000)) << said.join(u'\n').toStdString();
    EXPECT_EQ(transactionQuestions().size(), 1) << said.join(u'\n').toStdString();
    EXPECT_EQ(committedRows(), 1);
}

// Exit cancelled at a window's question gives every window its own questions back: closing a
// changed SQL window afterwards asks to save it, and closing one with an open transaction asks
// about it.
TEST_F(NothingLostProgram, NothingLostAfterACancelledExitAWindowsCloseAsksAgain)
{
    start(QStringLiteral("multi"));
    TFrmSQLWindow *working = openSqlWindow();
    ASSERT_NE(working, nullptr);
    run(*working, QStringLiteral("insert into nl_t values (1)"));
    TFrmSQLWindow *changed = openSqlWindow();
    ASSERT_NE(changed, nullptr);
    changed->editor().setText(QStringLiteral("select 1 from dual"));
    chooseInDecision(&TFrmCloseApplicationDialog::btnCloseImmediately);
    // "Save changes?" No, the transaction question Cancel.
    reply = [](const MessageRequest &request) {
        return request.text.startsWith(QStringLiteral("Commit transaction of ")) ? int(mrCancel) : int(mrNo);
    };
    FrmMain->actions().action(QStringLiteral("ExitAction"))->trigger();
    ASSERT_TRUE(FrmMain->isVisible());
    ASSERT_EQ(FrmMain->taskWindows().size(), 2) << "the first window kept the program open";
    EXPECT_TRUE(said.filter(QStringLiteral("Save changes?")).isEmpty()) << "Close immediately asks no save question";
    ASSERT_EQ(transactionQuestions().size(), 1) << said.join(u'\n').toStdString();
    said.clear();

    FrmMain->bringForward(*changed);
    FrmMain->actions().action(QStringLiteral("CloseAction"))->trigger();
    FrmMain->bringForward(*working);
    FrmMain->actions().action(QStringLiteral("CloseAction"))->trigger();
    EXPECT_EQ(said.filter(QStringLiteral("Save changes?")).size(), 2) << said.join(u'\n').toStdString();
    EXPECT_EQ(transactionQuestions().size(), 1) << said.join(u'\n').toStdString();
    EXPECT_EQ(FrmMain->taskWindows().size(), 1) << "Cancel kept the working window";
}

// Log Off in single mode: the main session outlives its windows, so its transaction is asked about
// there; Cancel keeps the logon and the work.
TEST_F(NothingLostProgram, NothingLostLogOffAsksAboutTheMainSessionsTransaction)
{
    start(QStringLiteral("single"));
    TFrmSQLWindow *window = openSqlWindow();
    ASSERT_NE(window, nullptr);
    run(*window, QStringLiteral("insert into nl_t values (1)"));
    QAction *logOff = FrmMain->actions().action(QStringLiteral("LogOffSessionAction"));
    for (const int answer : {int(mrCancel), int(mrYes)}) {
        SCOPED_TRACE(answer);
        said.clear();
        reply = [answer](const MessageRequest &) { return answer; };
        try {
            logOff->trigger();
        } catch (const SilentAbort &) {
        }
        EXPECT_EQ(transactionQuestions().size(), 1) << said.join(u'\n').toStdString();
        EXPECT_EQ(DM->OraSessionMain.isConnected(), answer == mrCancel);
    }
    EXPECT_EQ(committedRows(), 1);
}

// Dual mode: every SQL window works in the one shared transaction. A window that did no work shows
// Commit lit while another holds an insert, and closing it neither asks nor ends anything; the last
// window on the session asks, naming the window whose work it is.
TEST_F(NothingLostProgram, NothingLostDualModeTheSharedTransactionIsAskedAboutWithTheLastWindow)
{
    start(QStringLiteral("dual"));
    Preferences().setInteger(QStringLiteral("CBLogoffWithOpenTransaction"), Ask);
    TFrmSQLWindow *worker = openSqlWindow();
    ASSERT_NE(worker, nullptr);
    run(*worker, QStringLiteral("insert into nl_t values (1)"));
    const QString workerCaption = worker->windowTitle();
    TFrmSQLWindow *reader = openSqlWindow();
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(reader->windowSession(), worker->windowSession());
    QAction *commit = FrmMain->actions().action(QStringLiteral("actCommit"));
    EXPECT_TRUE(commit->isEnabled()) << "a new window on the shared session";
    run(*reader, QStringLiteral("select n from nl_t"));
    EXPECT_TRUE(commit->isEnabled()) << "after its own query";

    reply = [](const MessageRequest &request) {
        return request.text.startsWith(QStringLiteral("Commit transaction of ")) ? int(mrYes) : int(mrNo);
    };
    FrmMain->actions().action(QStringLiteral("CloseAction"))->trigger();
    EXPECT_TRUE(transactionQuestions().isEmpty()) << said.join(u'\n').toStdString();
    EXPECT_TRUE(worker->windowSession()->inTransaction()) << "the insert is still there";
    EXPECT_EQ(committedRows(), 0);
    EXPECT_TRUE(commit->isEnabled());

    FrmMain->actions().action(QStringLiteral("CloseAction"))->trigger();
    ASSERT_EQ(transactionQuestions().size(), 1) << said.join(u'\n').toStdString();
    EXPECT_EQ(transactionQuestions().first().toStdString(), QString(u"Commit transaction of " + workerCaption + u'?').toStdString());
    EXPECT_EQ(committedRows(), 1);
}

} // namespace
