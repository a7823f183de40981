/*
 * Opens probe windows in a real main window and checks how they log on, title themselves, run
 * statements, react to a lost connection and close. A test usually sets preferences and stages
 * delayed or failing database responses first, since a staged response is used up by its first
 * match, and then opens a window and waits until it is no longer connecting. Questions asked on
 * closing take the queued answers, and the recorded messages show what the user was told. The
 * window list, the main window's actions and the database rows are then compared with the window's
 * own state. The caption functions are tested on their own without a window, and the completion
 * tests swap in a drop-down that writes its calls to a log.
 */
#include "core/services/CodeAssistServices.h"
#include "shell/connections/ConnectionsTable.h"
#include "shell/connections/DemoBackend.h"
#include "shell/mdichild/WindowCaptions.h"
#include "shell/windowlist/WindowListModel.h"
#include "tests/shell/mdichild/TaskWindowFixture.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QTimer>
#include <gmock/gmock.h>

using GuiTest::waitFor;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// An alias of the fixture in this unnamed namespace, which gives the tests below their suite name.
class TaskWindowTest : public TaskWindowFixture
{
};

TEST(WindowCaptionsTest, CaptionTextIsOneShortLineOrTheFileName)
{
    // The two leading blanks are dropped before the text is cut: 110 of the 200 letters stay, and
    // " ..." makes the caption 114 characters long.
    const QString longText = QStringLiteral("  ") + QString(200, QLatin1Char('x'));
    // The flag says whether the text is a file name. If so, just the part after the last slash or
    // backslash stays; otherwise line breaks and runs of blanks become one space and the ends are
    // trimmed.
    const std::pair<std::pair<QString, bool>, QString> cases[] = {
        {{longText, false}, QString(110, QLatin1Char('x')) + QStringLiteral(" ...")},
        {{QStringLiteral("select *\r\n  from   dual  "), false}, QStringLiteral("select * from dual")},
        {{QStringLiteral("/home/u/scripts/report.sql"), true}, QStringLiteral("report.sql")},
        {{QStringLiteral("C:\\scripts\\old.sql"), true}, QStringLiteral("old.sql")},
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(PanelCaptionText(input.first, input.second), expected) << input.first.toStdString();

    // Both prefixes end in " - ", which joins them to the text and has to go when no text follows.
    const QString full = QStringLiteral("SQL Window - "), shortText = QStringLiteral("S - ");
    EXPECT_EQ(MakePanelCaptions(QStringLiteral("emp"), full, shortText).full, QStringLiteral("SQL Window - emp"));
    EXPECT_EQ(MakePanelCaptions(QStringLiteral("emp"), full, shortText).shortText, QStringLiteral("S - emp"));
    // Nothing to add, or only the prefix's own word: the prefix alone, without its dash.
    for (const QString &text : {QString(), QStringLiteral("SQL Window")}) {
        EXPECT_EQ(MakePanelCaptions(text, full, shortText).full, QStringLiteral("SQL Window"));
        EXPECT_EQ(MakePanelCaptions(text, full, shortText).shortText, QStringLiteral("S"));
    }
    // A dash inside the prefix stays.
    EXPECT_EQ(MakePanelCaptions({}, QStringLiteral("A - B - "), {}).full, QStringLiteral("A - B - "));
    // The prefix ends with a blank so that it can stand directly before a caption. It is empty
    // when switched off, and also for SID 0, the value a window reports once its session is
    // disconnected.
    EXPECT_EQ(SidCaptionPrefix(42, true), QStringLiteral("[42] "));
    EXPECT_EQ(SidCaptionPrefix(42, false), QString());
    EXPECT_EQ(SidCaptionPrefix(0, true), QString());
}

// One window to open, with the mode and connect type it is made with and the session it must still
// hold after the mode has changed.
struct SessionCase
{
    const char *name;
    TSessionMode mode;
    TCreateFormTypeConnect connect;
    enum Kind { Own, Dual, Main } session;
    // Compared for own and main sessions only, because the dual session is shared and its state
    // depends on the other dual windows too.
    bool connected;
};

TEST_F(TaskWindowTest, EachWindowKeepsTheSessionOfTheModeItWasMadeIn)
{
    // The order matters: "dual, already connected" needs the shared session that "dual,
    // background" logged on just before it.
    const SessionCase cases[] = {
        {"multi, background", TSessionMode::Multi, cftInSecondThread, SessionCase::Own, true},
        {"multi, at once", TSessionMode::Multi, cftImmediately, SessionCase::Own, true},
        {"multi, no connect", TSessionMode::Multi, cftNone, SessionCase::Own, false},
        {"dual, no connect", TSessionMode::Dual, cftNone, SessionCase::Dual, false},
        {"dual, background", TSessionMode::Dual, cftInSecondThread, SessionCase::Dual, true},
        {"dual, already connected", TSessionMode::Dual, cftImmediately, SessionCase::Dual, true},
        {"single", TSessionMode::Single, cftInSecondThread, SessionCase::Main, true},
    };
    // The rows are kept as pointers into the array above, which outlives this list.
    std::vector<std::pair<const SessionCase *, ProbeWindow *>> windows;
    for (const SessionCase &c : cases) {
        SCOPED_TRACE(c.name);
        setSessionMode(c.mode);
        ProbeWindow *window = openWindow(QString::fromLatin1(c.name), c.connect);
        // A background logon is waited out here, so the next row changes the mode with no connect
        // still under way.
        ASSERT_TRUE(waitConnected(*window));
        windows.emplace_back(&c, window);
    }
    // Made in another mode, each window still has its own kind of session.
    setSessionMode(TSessionMode::Single);
    // Collects the sessions of the multi-session windows to prove that no two of them share one.
    QList<OracleSession *> ownSessions;
    for (const auto &[c, window] : windows) {
        SCOPED_TRACE(c->name);
        OracleSession *session = window->windowSession();
        switch (c->session) {
        case SessionCase::Own:
            EXPECT_NE(session, &dm->OraSessionMain);
            EXPECT_NE(session, &dm->OraSessionDual);
            EXPECT_FALSE(ownSessions.contains(session));
            ownSessions.append(session);
            break;
        case SessionCase::Dual:
            EXPECT_EQ(session, &dm->OraSessionDual);
            break;
        case SessionCase::Main:
            EXPECT_EQ(session, &dm->OraSessionMain);
            break;
        }
        // The "dual, no connect" row says false, but by now the later dual rows have logged the
        // shared session on. Its final state is checked once, after the loop.
        if (c->session != SessionCase::Dual) {
            EXPECT_EQ(session->isConnected(), c->connected);
        }
        // A connected window knows its SID and shows it in its captions.
        if (session->isConnected()) {
            EXPECT_NE(window->CurrentSID(), 0);
            EXPECT_TRUE(window->windowTitle().startsWith(QLatin1Char('[') + QString::number(window->CurrentSID())));
            EXPECT_TRUE(window->listedState().captionFull().startsWith(QLatin1Char('[')));
        }
    }
    EXPECT_TRUE(dm->OraSessionDual.isConnected());
}

TEST_F(TaskWindowTest, SidPrefixFollowsThePreferencesAndTheConnection)
{
    ProbeWindow *window = openWindow(QStringLiteral("emp"));
    ASSERT_TRUE(waitConnected(*window));
    // With SID 42 the expected title is "[42] Probe Window - emp" and the short caption in the
    // list is "[42] P - emp".
    const QString sid = QLatin1Char('[') + QString::number(window->CurrentSID()) + QStringLiteral("] ");
    EXPECT_EQ(window->windowTitle(), sid + QStringLiteral("Probe Window - emp"));
    EXPECT_EQ(window->listedState().captionShort(), sid + QStringLiteral("P - emp"));

    // The preference governs the window's title alone. The caption for the window list keeps its
    // SID, and the title changes when LoadPreferences runs.
    Preferences().setBoolean(QStringLiteral("CBShowSIDWindowTitle"), false);
    window->LoadPreferences();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Probe Window - emp"));
    EXPECT_EQ(window->listedState().captionFull(), sid + QStringLiteral("Probe Window - emp"));

    window->windowSession()->disconnect();
    // The window may hear of the disconnect later, so the test waits for the SID to become 0. With
    // no SID the list caption loses its prefix as well.
    EXPECT_TRUE(waitFor([window] { return window->CurrentSID() == 0; }));
    EXPECT_EQ(window->listedState().captionFull(), QStringLiteral("Probe Window - emp"));
}

TEST_F(TaskWindowTest, FailedConnectLeavesAWholeUsableWindow)
{
    // Refuses the next logon once with ORA-01017, without any delay.
    stage(QStringLiteral("LOGON SCOTT"), 0, 1017);
    ProbeWindow *window = openWindow(QStringLiteral("at once"), cftImmediately);
    // An immediate connect is tried while the window is being opened, so its error message can be
    // checked without waiting.
    EXPECT_TRUE(anyMessageContains(QStringLiteral("Oracle connection error:\r\nORA-01017")));
    EXPECT_FALSE(window->windowSession()->isConnected());
    // The window counts as idle although it has no connection; the failed logon must not leave it
    // looking busy, and it must still be listed and close normally.
    EXPECT_TRUE(window->CanExecute());
    EXPECT_TRUE(waitFor([this] { return windowList->model().rowCount() == 1; }));
    EXPECT_TRUE(close(window));
}

TEST_F(TaskWindowTest, AfterConnectScriptRunsOnTheGuiThreadAfterABackgroundConnect)
{
    // The first statement succeeds and the second fails, so the test sees both that the script ran
    // and that its error was reported.
    writeAfterConnectScript("insert into t values (1);\nselect * from no_such_table;\n");
    ProbeWindow *window = openWindow(QStringLiteral("background"));
    ASSERT_TRUE(waitConnected(*window));
    // The end of the connect does not by itself prove that the script has run, so its message is
    // waited for separately.
    ASSERT_TRUE(waitFor([this] { return !messages.isEmpty(); }));
    EXPECT_THAT(messages.first().toStdString(), ::testing::StartsWith("AfterConnect.sql\n\nORA-00942"));
    // The flag is and-ed over all messages, so a single one from another thread would leave it
    // false.
    EXPECT_TRUE(messagesOnGuiThread);
    // The row is counted in the window's own session, which sees its insert without a commit. The
    // failed second statement neither undid that insert nor cost the connection.
    EXPECT_EQ(rowsOfT(window->windowSession()), 1);
    EXPECT_TRUE(window->windowSession()->isConnected());
}

TEST_F(TaskWindowTest, ClosingDuringABackgroundConnectDropsTheLogonSafely)
{
    writeAfterConnectScript("insert into t values (1);\n");
    // The 300 ms delay keeps the logon pending long enough for the window to be closed in the
    // middle of it.
    stage(QStringLiteral("LOGON SCOTT"), 300);
    ProbeWindow *window = openWindow(QStringLiteral("closing early"));
    ASSERT_TRUE(window->isConnecting());
    EXPECT_TRUE(close(window));
    // The logon ends on its own; the closed window's session runs nothing and is freed.
    EXPECT_TRUE(waitFor([] { return !qApp->findChild<QObject *>(QStringLiteral("SessionKeeper")); }));
    EXPECT_EQ(rowsOfT(), 0);
    EXPECT_THAT(messages, IsEmpty());

    // A run started meanwhile waits for the logon, and the window cannot close under that wait.
    stage(QStringLiteral("LOGON SCOTT"), 300);
    // The staged logon above was needed again because the first window used up the earlier one.
    window = openWindow(QStringLiteral("waiting"));
    window->statement = QStringLiteral("insert into t values (2)");
    // The timer fires once events are processed, which happens while ExecuteSQL below waits for
    // the logon, so the close is attempted in the middle of that wait. With the window as context,
    // the call is dropped if the window is deleted first.
    QTimer::singleShot(0, window, [this, window] { EXPECT_FALSE(close(window)); });
    window->ExecuteSQL();
    // ExecuteSQL came back only after the logon had ended, although the statement itself may still
    // be running.
    EXPECT_FALSE(window->isConnecting());
    EXPECT_TRUE(waitFor([window] { return window->CanExecute(); }));
    EXPECT_EQ(window->error, QString());
    // One row comes from AfterConnect.sql and one from the window's own statement.
    EXPECT_EQ(rowsOfT(window->windowSession()), 2);
}

// One way of closing a window that has an uncommitted insert, with the preference and answers it
// meets and the outcome expected.
struct CloseCase
{
    const char *name;
    int preference; // "Logoff with open transaction": 0 ask, 1 commit, 2 roll back
    // Queued for the questions of this close. Where it is empty the fixture would answer Yes, so
    // `asked` is what shows that no commit question came up.
    QList<int> answers;
    bool failCommit;
    bool closes;
    // Counted in the main session when the window has closed, and in the window's own session when
    // it stayed open.
    int rowsAfter;
    bool asked;
};

TEST_F(TaskWindowTest, ClosingWithAnOpenTransactionCommitsRollsBackOrAsks)
{
    const CloseCase cases[] = {
        {"ask, yes", 0, {mrYes}, false, true, 1, true},
        {"ask, no", 0, {mrNo}, false, true, 0, true},
        {"ask, cancel", 0, {mrCancel}, false, false, 1, true},
        {"commit", 1, {}, false, true, 1, false},
        {"roll back", 2, {}, false, true, 0, false},
        {"failing commit", 1, {}, true, false, 1, false},
    };
    for (const CloseCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Empties T for each row. The delete is committed because other sessions would otherwise
        // still see the row left by an earlier case and count 2 instead of 1.
        ExecuteSQLCommandDM(QStringLiteral("delete t"));
        dm->OraSessionMain.commit();
        messages.clear();
        Preferences().setInteger(QStringLiteral("CBLogoffWithOpenTransaction"), c.preference);
        ProbeWindow *window = openWindow(QString::fromLatin1(c.name));
        ASSERT_TRUE(waitConnected(*window));
        ASSERT_TRUE(run(*window, QStringLiteral("insert into t values (1)")));
        ASSERT_TRUE(window->CanCommitRollback());
        if (c.failCommit)
            stage(QStringLiteral("COMMIT"), 0, 2091);
        answers = c.answers;
        // Built before closing, since the title includes the SID and the window is gone after a
        // successful close.
        const QString question = QStringLiteral("Commit transaction of ") + window->windowTitle() + u'?';

        EXPECT_EQ(close(window), c.closes);
        // The main session sees another session's rows only once they are committed, so 1 proves a
        // commit and 0 a rollback. For a window still open, its own session must still hold the
        // pending row.
        if (c.closes)
            EXPECT_EQ(rowsOfT(), c.rowsAfter);
        else
            EXPECT_EQ(rowsOfT(window->windowSession()), c.rowsAfter) << "an open window keeps its work";
        EXPECT_EQ(messages.contains(question), c.asked)
            << messages.join(u'|').toStdString();
        if (c.failCommit) {
            EXPECT_TRUE(anyMessageContains(QStringLiteral("ORA-02091")));
        }
        // A cancelled or failed close must leave the connection and the transaction as they were.
        // Switching to roll back then lets the window close without a question, so the next case
        // starts without it.
        if (!c.closes) {
            EXPECT_TRUE(window->windowSession()->isConnected());
            EXPECT_TRUE(window->CanCommitRollback());
            Preferences().setInteger(QStringLiteral("CBLogoffWithOpenTransaction"), 2);
            EXPECT_TRUE(close(window));
        }
    }
}

TEST_F(TaskWindowTest, ClosingARunningWindowOffersToBreakAndNeverClosesThen)
{
    ProbeWindow *window = openWindow(QStringLiteral("long run"));
    ASSERT_TRUE(waitConnected(*window));
    // Ten seconds keep the run busy through both attempts to close, unless a break ends it.
    stage(QStringLiteral("insert into t"), 10'000);
    window->statement = QStringLiteral("insert into t values (1)");
    window->ExecuteSQL();
    ASSERT_TRUE(window->CanBreak());

    // No leaves the run going, while Yes asks for a break. The close is refused both times,
    // because even a requested break has not yet ended the run.
    answers = {mrNo};
    EXPECT_FALSE(close(window));
    EXPECT_TRUE(window->CanBreak());
    answers = {mrYes};
    EXPECT_FALSE(close(window));
    EXPECT_THAT(messages, ElementsAre(QStringLiteral("Script is still executing.\r\nDo you want terminate execution?"),
                                      QStringLiteral("Script is still executing.\r\nDo you want terminate execution?")));
    // Only the Yes sent a break, so two questions give a count of 1.
    EXPECT_EQ(window->breaks, 1);
    // A break that reached the session before the statement did is repeated until the run ends.
    ASSERT_TRUE(waitFor([window] {
        window->BreakSQL();
        return window->CanExecute();
    }));
    // ORA-01013 is Oracle's error for a cancelled operation, which shows that the run was broken
    // and did not finish by itself. From then on the window closes.
    EXPECT_THAT(window->error.toStdString(), HasSubstr("ORA-01013"));
    EXPECT_TRUE(close(window));
}

TEST_F(TaskWindowTest, ClosingOneDualWindowKeepsTheSharedSessionsLossRule)
{
    setSessionMode(TSessionMode::Dual);
    ProbeWindow *first = openWindow(QStringLiteral("first"));
    ProbeWindow *second = openWindow(QStringLiteral("second"));
    ASSERT_TRUE(waitConnected(*first));
    ASSERT_TRUE(waitConnected(*second));
    // The second window still uses the shared session, so closing the first must not log it off.
    ASSERT_TRUE(close(first));
    EXPECT_TRUE(dm->OraSessionDual.isConnected());

    // Drops the connection once, with no error code. The repeated statement then no longer meets
    // this response and can finish.
    stage(QStringLiteral("select 'lost'"), 0, 0, true);
    ASSERT_TRUE(run(*second, QStringLiteral("select 'lost' from dual")));
    // The shared session logged on again, and the window still using it heard of the loss.
    EXPECT_TRUE(dm->OraSessionDual.isConnected());
    EXPECT_TRUE(waitFor([second] { return !second->status.isEmpty(); }));
    EXPECT_EQ(second->status, QStringLiteral("Database session connection was lost. Reconnection and executing..."));
}

TEST_F(TaskWindowTest, WindowListClockAndCommitFollowADmlStatementOnDemo)
{
    EnsureDemoDatabase();
    // The main session leaves the fixture's database before it is given the demo parameters and
    // connects again.
    dm->OraSessionMain.disconnect();
    ConnectParams demo;
    demo.driver = QString::fromLatin1(EmulatorDriver::Name);
    demo.userName = QStringLiteral("DEMO");
    demo.password = ConnectionsTable::DemoPassword();
    demo.server = QStringLiteral("Demo");
    dm->OraSessionMain.setConnectParams(demo);
    dm->OraSessionMain.connect();
    const QString salary = QStringLiteral("select min_salary from jobs where job_id = 'AD_PRES'");
    const int before = SelectSQLCommandDM(salary).toInt();

    ProbeWindow *jobs = openWindow(QStringLiteral("jobs"));
    ProbeWindow *other = openWindow(QStringLiteral("other"));
    ASSERT_TRUE(waitConnected(*jobs));
    ASSERT_TRUE(waitConnected(*other));
    const auto activate = [this](ProbeWindow *window) {
        main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(window->parentWidget()));
    };
    activate(jobs);
    WindowListModel &list = windowList->model();
    // A plain model index holds only while the rows stay put. No window is opened or closed until
    // CloseAllAction, and the entry is not read after that.
    const QModelIndex entry = list.index(list.rowOf(&jobs->listedState()));
    EXPECT_EQ(entry.data().toString(),
              QLatin1Char('[') + QString::number(jobs->CurrentSID()) + QStringLiteral("] Probe Window - jobs"));
    EXPECT_TRUE(entry.data(WindowListModel::ActiveRole).toBool());
    // Reads the model anew on each call, so the same lambda serves for the running and the
    // finished state.
    const auto indicator = [&entry] {
        return entry.data(WindowListModel::IndicatorRole).value<ColorfulPanelState>().StateWj;
    };
    auto *statusIndicator = jobs->statusBar->findChild<TColorfulPanelWj *>();
    ASSERT_NE(statusIndicator, nullptr);

    jobs->statement = QStringLiteral("update jobs set min_salary = min_salary + 1 where job_id = 'AD_PRES'");
    // The action returns with the statement still running, which the checks that follow depend on.
    main->actions().action(QStringLiteral("actExecute"))->trigger();
    // Running: Break instead of Execute, both indicators red, the clock ticking into the status bar.
    EXPECT_FALSE(actionEnabled("actExecute"));
    EXPECT_TRUE(actionEnabled("actBreak"));
    EXPECT_EQ(indicator(), TColorfulPanelStateWj::cpsExecuting);
    EXPECT_EQ(statusIndicator->state().StateWj, TColorfulPanelStateWj::cpsExecuting);
    EXPECT_TRUE(jobs->executionClockRunning());
    // The clock is ticked by hand, so two calls give exactly 2 without waiting for real seconds.
    jobs->TimerSQLExecuteTimer();
    jobs->TimerSQLExecuteTimer();
    EXPECT_EQ(jobs->timer, 2);

    ASSERT_TRUE(waitFor([jobs] { return jobs->CanExecute(); }));
    EXPECT_EQ(jobs->error, QString());
    EXPECT_FALSE(jobs->executionClockRunning());
    EXPECT_EQ(indicator(), TColorfulPanelStateWj::cpsBasic);
    EXPECT_TRUE(actionEnabled("actExecute"));
    EXPECT_FALSE(actionEnabled("actBreak"));
    EXPECT_TRUE(actionEnabled("actCommit"));
    EXPECT_TRUE(actionEnabled("actRollback"));
    // Commit and Rollback follow the active window.
    activate(other);
    // The other window has changed nothing, so Commit is off while it is active and comes back
    // with the first window.
    EXPECT_FALSE(actionEnabled("actCommit"));
    activate(jobs);
    EXPECT_TRUE(actionEnabled("actCommit"));

    main->actions().action(QStringLiteral("actCommit"))->trigger();
    EXPECT_FALSE(actionEnabled("actCommit"));
    EXPECT_FALSE(jobs->CanCommitRollback());
    // A rollback after the commit must not take the raise back, so reading before + 1 shows that
    // it was stored for good.
    dm->OraSessionMain.rollback();
    EXPECT_EQ(SelectSQLCommandDM(salary).toInt(), before + 1);

    main->actions().action(QStringLiteral("CloseAllAction"))->trigger();
    // Deletions put off with deleteLater are delivered here explicitly, so that the closed windows
    // really go and leave the list.
    EXPECT_TRUE(waitFor([&list] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return list.rowCount() == 0;
    }));
    // The change was already committed, so closing all windows had nothing to ask about.
    EXPECT_THAT(messages, IsEmpty());
}

// Writes each call as one line into the test's own list, which lets a single comparison check the
// calls, their arguments and their order. The list is held by reference and must outlive the
// calls.
class RecordingDropDown : public CompletionDropDown
{
public:
    explicit RecordingDropDown(QStringList &log) : m_log(log) {}
    void setDelay(int milliseconds) override { m_log << QStringLiteral("delay %1").arg(milliseconds); }
    void FormKeyDown(QKeyEvent &event) override
    {
        m_log << QStringLiteral("key down %1").arg(event.key());
        if (event.key() == Qt::Key_Escape)
            event.accept();
    }
    void FormKeyUp(QKeyEvent &event) override { m_log << QStringLiteral("key up %1").arg(event.key()); }
    void hideDropDown() override { m_log << QStringLiteral("hide"); }
    void GetAutoCompleteList() override { m_log << QStringLiteral("open"); }

private:
    QStringList &m_log;
};

// Gives every caller a new recording drop-down, all writing to the same list, and leaves the other
// services to the null version.
class RecordingCodeAssist : public NullCodeAssistServices
{
public:
    explicit RecordingCodeAssist(QStringList &log) : m_log(log) {}
    std::unique_ptr<CompletionDropDown> createCompletionDropDown(QWidget &) override
    {
        return std::make_unique<RecordingDropDown>(m_log);
    }

private:
    QStringList &m_log;
};

TEST_F(TaskWindowTest, CompletionDropDownGetsItsDelayKeysAndMousePresses)
{
    QStringList log;
    CodeAssist::install(std::make_unique<RecordingCodeAssist>(log));
    // The installed services are shared by the whole program, so the guard takes the recorder out
    // again before the next test.
    const auto uninstall = qScopeGuard([] { CodeAssist::install(nullptr); });
    Preferences().setInteger(QStringLiteral("SECodeAssistantDelay"), 750);
    ProbeWindow *window = openWindow(QStringLiteral("typing"), cftNone);
    // The delay is handed over while the window is being made, without a separate LoadPreferences
    // call. No logon is needed for this test.
    EXPECT_THAT(log, ElementsAre(QStringLiteral("delay 750")));

    log.clear();
    Preferences().setInteger(QStringLiteral("SECodeAssistantDelay"), 100);
    window->LoadPreferences();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    window->FormKeyDown(escape);
    EXPECT_TRUE(escape.isAccepted());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    for (QEvent *event : std::initializer_list<QEvent *>{&press, &release, &click})
        QApplication::sendEvent(window, event);
    // The order is the new delay, Escape, then A down and up, and last the mouse press, which
    // hides the list. A key passed on twice would show as an extra line.
    EXPECT_THAT(log, ElementsAre(QStringLiteral("delay 100"), QStringLiteral("key down %1").arg(Qt::Key_Escape),
                                 QStringLiteral("key down %1").arg(Qt::Key_A), QStringLiteral("key up %1").arg(Qt::Key_A),
                                 QStringLiteral("hide")));
}

} // namespace
