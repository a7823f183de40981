#include "core/files/SettingsDir.h"
#include "core/messages/Messages.h"
#include "core/preferences/HotKeyCodes.h"
#include "core/services/DbaToolServices.h"
#include "core/settings/IniFile.h"
#include "core/settings/SettingsStore.h"
#include "platform/data/MemTable.h"
#include "platform/oracle/driver/DriverRegistry.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/demo/DemoDatabase.h"
#include "platform/oracle/emulator/driver/EmulatorDriver.h"
#include "platform/oracle/session/OracleSession.h"
#include "platform/oracle/statement/OracleSql.h"
#include "shell/mainwindow/MainActions.h"
#include "shell/mainwindow/MainWindowServices.h"
#include "shell/mainwindow/TFrmMain.h"
#include "tests/platform/oracle/FakeDriver.h"
#include "tests/shell/FakeTaskWindow.h"
#include "tests/support/GuiTest.h"
#include "tests/support/TestBackend.h"

#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <gmock/gmock.h>

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

class RecordingConnections : public NullConnectionServices
{
public:
    explicit RecordingConnections(QStringList &log) : m_log(log) {}
    void ShowConnectionManager() override { m_log << QStringLiteral("connection manager"); }
    void ShowOldConnDialog() override { m_log << QStringLiteral("logon dialog"); }

private:
    QStringList &m_log;
};

class RecordingUpdateCheck : public UpdateCheckServices
{
public:
    explicit RecordingUpdateCheck(QStringList &log) : m_log(log) {}
    void CheckForUpdates() override { m_log << QStringLiteral("update check"); }
    void CheckOnlineUpdates() override { m_log << QStringLiteral("online update check"); }

private:
    QStringList &m_log;
};

class SearchTextPanel : public NullObjectBrowserPanelServices
{
public:
    explicit SearchTextPanel(QString &text) : m_text(text) {}
    QString searchText() override { return m_text; }
    void setSearchText(const QString &text) override { m_text = text; }

private:
    QString &m_text;
};

class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CmdLineParams.Init();
        Messages::install([this](const MessageRequest &request) {
            log << QStringLiteral("message: ") + request.text;
            return int(mrYes);
        });
    }
    void TearDown() override
    {
        Messages::install({});
        Connections::install(nullptr);
        UpdateCheck::install(nullptr);
        ObjectBrowserPanel::install(nullptr);
        Preferences().resetToDefaults();
    }

    FakeTaskWindow *addWindow(TFrmMain &main, const QString &name)
    {
        auto *window = new FakeTaskWindow(log, name);
        QMdiSubWindow *subWindow = main.mdiArea()->addSubWindow(window);
        subWindow->show();
        main.mdiArea()->setActiveSubWindow(subWindow);
        return window;
    }

    bool enabled(const TFrmMain &main, const char *action) const
    {
        return main.actions().action(QString::fromLatin1(action))->isEnabled();
    }

    QStringList log;
};

struct StartCase
{
    int startWindow;
    bool showConnectionWindowPreference;
    QStringList expected;
};

class StartupStage : public MainWindowTest, public ::testing::WithParamInterface<StartCase>
{
};

TEST_P(StartupStage, OpensTheStartWindowThenRunsTheDeferredStage)
{
    const StartCase &c = GetParam();
    Connections::install(std::make_unique<RecordingConnections>(log));
    UpdateCheck::install(std::make_unique<RecordingUpdateCheck>(log));
    Preferences().setInteger(QStringLiteral("CBStartWindow"), c.startWindow);
    Preferences().setBoolean(QStringLiteral("CBShowTheConnectionWindowAtTheStartOfTheApplication"),
                             c.showConnectionWindowPreference);

    TFrmMain main;
    main.actions().setHandler(QStringLiteral("NewSQLWindowAction"), [&] { addWindow(main, QStringLiteral("New")); });
    main.actions().setHandler(QStringLiteral("NewCommandWindowAction"),
                              [&] { addWindow(main, QStringLiteral("Command Window")); });
    QSignalSpy finished(&main, &TFrmMain::startupFinished);
    main.LoadUISetup();
    main.show();
    EXPECT_THAT(log, IsEmpty()) << "the deferred stage waits for the timer";
    ASSERT_TRUE(GuiTest::waitFor([&] { return finished.count() == 1; }));

    QStringList opened;
    for (QMdiSubWindow *subWindow : main.mdiArea()->subWindowList())
        opened << subWindow->widget()->objectName();
    EXPECT_EQ(opened + log, c.expected);
    EXPECT_EQ(enabled(main, "actExecute"), !opened.isEmpty()) << "the start window drives Execute";
}

INSTANTIATE_TEST_SUITE_P(
    Preferences, StartupStage,
    ::testing::Values(StartCase{1, true, {"New", "connection manager", "update check"}},
                      StartCase{2, false, {"Command Window", "update check"}},
                      StartCase{0, true, {"connection manager", "update check"}}));

TEST_F(MainWindowTest, LayoutRoundTripsThroughSaveLayout)
{
    QString search;
    ObjectBrowserPanel::install(std::make_unique<SearchTextPanel>(search));
    {
        TFrmMain main;
        for (ToolWindow tool : {ToolWindow::Objects, ToolWindow::WindowList, ToolWindow::Files})
            main.placeToolWindow(tool, new QLabel);
        main.LoadUISetup();
        search = QStringLiteral("EMP%");
        // Default: browser and files share the left side as tabs, the window list below them.
        QDockWidget *objects = main.toolWindowDock(ToolWindow::Objects);
        EXPECT_THAT(main.tabifiedDockWidgets(objects), Contains(main.toolWindowDock(ToolWindow::Files)));
        EXPECT_THAT(main.tabifiedDockWidgets(objects), Not(Contains(main.toolWindowDock(ToolWindow::WindowList))));
        EXPECT_EQ(main.dockWidgetArea(main.toolWindowDock(ToolWindow::WindowList)), Qt::LeftDockWidgetArea);

        main.addDockWidget(Qt::RightDockWidgetArea, main.toolWindowDock(ToolWindow::WindowList));
        main.actions().action(QStringLiteral("ViewFilesAction"))->trigger();
        EXPECT_TRUE(main.toolWindowDock(ToolWindow::Files)->isHidden()) << "the View item hides the dock";
        main.SaveLayout();
    }
    search.clear();

    TFrmMain restored;
    for (ToolWindow tool : {ToolWindow::Objects, ToolWindow::WindowList, ToolWindow::Files})
        restored.placeToolWindow(tool, new QLabel);
    restored.LoadUISetup();
    EXPECT_EQ(restored.dockWidgetArea(restored.toolWindowDock(ToolWindow::WindowList)), Qt::RightDockWidgetArea);
    EXPECT_TRUE(restored.toolWindowDock(ToolWindow::Files)->isHidden());
    EXPECT_FALSE(restored.actions().action(QStringLiteral("ViewFilesAction"))->isChecked());
    EXPECT_EQ(search, QStringLiteral("EMP%"));
    EXPECT_EQ(IniFile::load(TFrmMain::layoutSetupFileName())
                  .value(QStringLiteral("MainWindow"), QStringLiteral("WindowStateMaximized")),
              QStringLiteral("False"));
}

TEST_F(MainWindowTest, DamagedOrEmptyLayoutGivesTheDefault)
{
    for (const QByteArray &content : {QByteArray(), QByteArray("[Layout]\nState=garbage\n")}) {
        QFile file(TFrmMain::defaultLayoutFileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        TFrmMain main;
        for (ToolWindow tool : {ToolWindow::Objects, ToolWindow::WindowList, ToolWindow::Files})
            main.placeToolWindow(tool, new QLabel);
        main.LoadUISetup();
        const QList<QDockWidget *> tabs = main.tabifiedDockWidgets(main.toolWindowDock(ToolWindow::Objects));
        EXPECT_THAT(tabs, Contains(main.toolWindowDock(ToolWindow::Files)));
        EXPECT_THAT(tabs, Not(Contains(main.toolWindowDock(ToolWindow::WindowList))));
        EXPECT_FALSE(main.toolWindowDock(ToolWindow::WindowList)->isHidden());
    }
}

TEST_F(MainWindowTest, ActionsFollowTheActiveWindowsState)
{
    TFrmMain main;
    for (const char *action : {"actExecute", "actBreak", "actCommit", "actRollback", "CloseAction", "CloseAllAction"})
        EXPECT_FALSE(enabled(main, action)) << action << " without a task window";

    FakeTaskWindow *sql = addWindow(main, QStringLiteral("sql"));
    EXPECT_TRUE(enabled(main, "actExecute"));
    EXPECT_TRUE(enabled(main, "actExecuteNonStop"));
    EXPECT_FALSE(enabled(main, "actBreak"));
    EXPECT_TRUE(enabled(main, "CloseAllAction"));

    sql->canExecute = false;
    sql->canBreak = true;
    main.ChildStateChanged(sql);
    EXPECT_FALSE(enabled(main, "actExecute"));
    EXPECT_TRUE(enabled(main, "actBreak"));

    FakeTaskWindow *other = addWindow(main, QStringLiteral("other"));
    other->sqlWindow = false;
    main.ChildStateChanged(other);
    EXPECT_TRUE(enabled(main, "actExecute"));
    EXPECT_FALSE(enabled(main, "actExecuteNonStop")) << "only SQL windows run non-stop";
    EXPECT_FALSE(enabled(main, "actBreak"));
    sql->canCommitRollback = true;
    main.ChildStateChanged(sql);
    EXPECT_FALSE(enabled(main, "actCommit")) << "an inactive window's state does not reach the actions";

    main.actions().action(QStringLiteral("actExecute"))->trigger();
    EXPECT_THAT(log, ElementsAre("other execute"));
}

struct CommitCase
{
    bool connected;
    bool buttonsAfter;
    int messages;
};

class CommitRollback : public MainWindowTest, public ::testing::WithParamInterface<CommitCase>
{
};

// The window's flag is cleared whatever the call's outcome; the buttons then follow the session's
// transaction (a session that is not connected has none).
TEST_P(CommitRollback, TheFlagGoesOffAndTheButtonsFollowTheSession)
{
    FakeServer server;
    DriverRegistry::registerDriver(std::make_shared<FakeDriver>(server));
    OracleSession session;
    session.setConnectParams({QStringLiteral("fake"), QStringLiteral("scott"), QStringLiteral("tiger"),
                              QStringLiteral("orcl"), {}, false, cmNormal, {}});
    if (GetParam().connected)
        session.connect();
    {
        TFrmMain main;
        FakeTaskWindow *window = addWindow(main, QStringLiteral("sql"));
        window->session = &session;
        window->canCommitRollback = true;
        main.ChildStateChanged(window);
        ASSERT_TRUE(enabled(main, "actCommit"));

        main.actions().action(QStringLiteral("actCommit"))->trigger();
        EXPECT_EQ(enabled(main, "actCommit"), GetParam().buttonsAfter);
        EXPECT_EQ(enabled(main, "actRollback"), GetParam().buttonsAfter);
        EXPECT_EQ(window->canCommitRollback, GetParam().buttonsAfter);
        EXPECT_EQ(log.size(), GetParam().messages);
    }
    DriverRegistry::unregisterDriver(QStringLiteral("fake"));
}

INSTANTIATE_TEST_SUITE_P(Outcomes, CommitRollback,
                         ::testing::Values(CommitCase{true, false, 0}, CommitCase{false, false, 1}));

// A COMMIT the server refuses with the transaction standing: the error is shown, the flag goes off and
// Commit and Rollback stay on with the session's open transaction.
TEST_F(MainWindowTest, ByUsersWordAFailedCommitLeavesTheButtonsWithTheOpenTransaction)
{
    const auto database = DemoDatabase::createInMemory(QStringLiteral("demo"));
    auto driver = std::make_shared<EmulatorDriver>();
    driver->addDatabase(QString::fromLatin1(DemoDatabase::ServerName), database);
    TestBackend::registerEmulator(driver);
    OracleSession session;
    session.setConnectParams(DemoDatabase::logonParams(QStringLiteral("demo")));
    session.connect();
    OracleSql update(&session);
    update.setSql(QStringLiteral("update jobs set min_salary = min_salary where job_id = 'AD_PRES'"));
    update.execute();
    ASSERT_TRUE(session.inTransaction());
    ScriptedResponse refused;
    refused.pattern = QRegularExpression(QStringLiteral("^COMMIT$"));
    refused.errorCode = 1114;
    refused.errorText = QStringLiteral("IO error writing block to file Demo.sqlite - database or disk is full");
    refused.times = 1;
    database->responses().add(refused);
    {
        TFrmMain main;
        FakeTaskWindow *window = addWindow(main, QStringLiteral("sql"));
        window->session = &session;
        window->canCommitRollback = true;
        main.ChildStateChanged(window);

        main.actions().action(QStringLiteral("actCommit"))->trigger();
        EXPECT_FALSE(window->canCommitRollback);
        EXPECT_TRUE(enabled(main, "actCommit"));
        EXPECT_TRUE(enabled(main, "actRollback"));
        ASSERT_EQ(log.size(), 1);
        EXPECT_TRUE(log[0].startsWith(QStringLiteral("message: ORA-01114: IO error writing block"))) << log[0].toStdString();

        main.actions().action(QStringLiteral("actCommit"))->trigger();
        EXPECT_FALSE(enabled(main, "actCommit"));
        EXPECT_EQ(log.size(), 1);
    }
    session.disconnect();
    DriverRegistry::unregisterDriver(QString::fromLatin1(EmulatorDriver::Name));
}

TEST_F(MainWindowTest, CloseAllStopsAtTheFirstWindowThatDeclines)
{
    TFrmMain main;
    addWindow(main, QStringLiteral("first"));
    addWindow(main, QStringLiteral("second"))->declineClose = true;
    addWindow(main, QStringLiteral("third"));

    main.CloseAll();
    QApplication::processEvents();

    EXPECT_THAT(log, ElementsAre("first close", "second close"));
    ASSERT_EQ(main.mdiArea()->subWindowList().size(), 2);
    EXPECT_EQ(main.mdiArea()->activeSubWindow()->widget()->objectName(), QStringLiteral("second"));
}

// Session > Session Info does nothing until the DBA tools provide the dialog.
TEST_F(MainWindowTest, SessionInfoIsEnabledOnlyWhileTheDbaToolsProvideIt)
{
    class SessionInfoTool : public NullDbaToolServices
    {
    public:
        bool provides(DbaTool tool) const override { return tool == DbaTool::SessionInfo; }
    };
    TFrmMain main;
    auto *info = main.findChild<QAction *>(QStringLiteral("miSessionInfo"));
    ASSERT_NE(info, nullptr);
    auto *session = qobject_cast<QMenu *>(info->parent());
    ASSERT_NE(session, nullptr);
    Q_EMIT session->aboutToShow();
    EXPECT_FALSE(info->isEnabled());
    DbaTools::install(std::make_unique<SessionInfoTool>());
    Q_EMIT session->aboutToShow();
    EXPECT_TRUE(info->isEnabled());
    DbaTools::install(nullptr);
}

TEST_F(MainWindowTest, HotKeysBindOnlyTheMainWindowsRows)
{
    TFrmMain main;
    QAction *execute = main.actions().action(QStringLiteral("actExecute"));
    EXPECT_EQ(execute->shortcut(), QKeySequence(Qt::Key_F8)) << "the built-in table";

    const QList<QAction *> before = main.actions().all();
    QList<QKeySequence> shortcuts;
    for (QAction *action : before)
        shortcuts << action->shortcut();
    main.actions().InitHotKeys({{22, {}, HotKeyCodes::kCtrl | 0x44, {}, 0}});
    for (int i = 0; i < before.size(); ++i)
        EXPECT_EQ(before[i]->shortcut(), shortcuts[i]) << "row 22 belongs to the test window";

    main.actions().InitHotKeys({{14, {}, HotKeyCodes::kCtrl | 0x0D, {}, 0}, {16, {}, 0, {}, 0}});
    EXPECT_EQ(execute->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Return));
    EXPECT_TRUE(main.actions().action(QStringLiteral("actCommit"))->shortcut().isEmpty());
}

TEST_F(MainWindowTest, CommandsOfMissingSubsystemsAreShownDisabled)
{
    TFrmMain main;
    QAction *sessions = main.actions().action(QStringLiteral("SessionsAction"));
    EXPECT_TRUE(sessions->isVisible());
    EXPECT_FALSE(sessions->isEnabled());
    bool ran = false;
    main.actions().setHandler(QStringLiteral("SessionsAction"), [&] { ran = true; });
    sessions->trigger();
    EXPECT_TRUE(ran);
}

// Installed DBA tools bind only the commands they provide; the others stay greyed.
TEST_F(MainWindowTest, DbaToolsBindOnlyTheCommandsTheyProvide)
{
    class SessionsOnly : public NullDbaToolServices
    {
    public:
        explicit SessionsOnly(int &shown) : m_shown(shown) {}
        bool provides(DbaTool tool) const override { return tool == DbaTool::Sessions; }
        void ShowSessions() override { ++m_shown; }

    private:
        int &m_shown;
    };
    int shown = 0;
    DbaTools::install(std::make_unique<SessionsOnly>(shown));
    {
        TFrmMain main;
        for (const char *name : {"AWRReportAction", "ExportTablesAction", "ImportTableDataAction", "DBAConfigAction",
                                 "EventMonitorAction", "LogFinderAction"})
            EXPECT_FALSE(main.actions().action(QString::fromLatin1(name))->isEnabled()) << name;
        QAction *sessions = main.actions().action(QStringLiteral("SessionsAction"));
        EXPECT_TRUE(sessions->isEnabled());
        sessions->trigger();
    }
    DbaTools::install(nullptr);
    EXPECT_EQ(shown, 1);
}

struct CloseCase
{
    const char *name;
    bool viaExit;
    const char *policy;
    bool windowDeclines;
    bool closed;
    bool restoreFileLeft;
};

class ClosingTheMainWindow : public MainWindowTest, public ::testing::WithParamInterface<CloseCase>
{
};

TEST_P(ClosingTheMainWindow, KeepsTheRestoreFileOnlyWhereThePolicySaysSo)
{
    const CloseCase &c = GetParam();
    Preferences().setBoolean(QString::fromLatin1(c.policy), true);
    const QString restoreFile = SessionRestore::get().GetRestoreFileName();
    {
        QFile file(restoreFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    TFrmMain main;
    main.show();
    FakeTaskWindow *window = addWindow(main, QStringLiteral("sql"));
    window->declineClose = c.windowDeclines;

    if (c.viaExit)
        main.actions().action(QStringLiteral("ExitAction"))->trigger();
    else
        main.close();

    EXPECT_EQ(main.isVisible(), !c.closed);
    EXPECT_EQ(QFile::exists(restoreFile), c.restoreFileLeft);
    QFile::remove(restoreFile);
}

// An exit that does not end the program gives every window left its own close questions back, and the
// periodic backup runs again.
TEST_F(MainWindowTest, AnExitAWindowDeclinesGivesTheWindowsTheirCloseChecksBack)
{
    Preferences().setBoolean(QStringLiteral("RBSaveSessionWithoutSaveDialog"), true);
    TFrmMain main;
    main.show();
    FakeTaskWindow *staying = addWindow(main, QStringLiteral("staying"));
    staying->declineClose = true;
    FakeTaskWindow *other = addWindow(main, QStringLiteral("other"));
    other->declineClose = true;

    main.actions().action(QStringLiteral("ExitAction"))->trigger();

    ASSERT_TRUE(main.isVisible());
    EXPECT_TRUE(staying->HasOwnCloseCheck());
    EXPECT_TRUE(other->HasOwnCloseCheck());
    auto *backup = main.findChild<QTimer *>(QStringLiteral("TimerBackup"));
    ASSERT_NE(backup, nullptr);
    EXPECT_TRUE(backup->isActive());
    QFile::remove(SessionRestore::get().GetRestoreFileName());
}

INSTANTIATE_TEST_SUITE_P(
    EntryPoints, ClosingTheMainWindow,
    ::testing::Values(
        CloseCase{"CloseBoxClosingImmediately", false, "RBCloseTheApplicationImmediatelyWithoutAnySaving", false, true,
                  false},
        CloseCase{"CloseBoxSavingTheSession", false, "RBSaveSessionWithoutSaveDialog", false, true, true},
        // Exit takes the same road as the close box.
        CloseCase{"Exit", true, "RBCloseTheApplicationImmediatelyWithoutAnySaving", false, true, false},
        // A window that stays open keeps the program open, and the restore file with it.
        CloseCase{"ExitWithAWindowThatStaysOpen", true, "RBCloseTheApplicationImmediatelyWithoutAnySaving", true,
                  false, true}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
