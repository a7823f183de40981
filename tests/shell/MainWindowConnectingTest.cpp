#include "core/crypto/PasswordCipher.h"
#include "core/errors/SilentAbort.h"
#include "core/messages/Messages.h"
#include "platform/oracle/driver/DriverRegistry.h"
#include "platform/oracle/session/OracleSession.h"
#include "shell/commandline/CommandLine.h"
#include "core/preferences/ApplyPreferences.h"
#include "core/settings/SettingsStore.h"
#include "shell/connections/ConnectionController.h"
#include "shell/connections/ConnectionsTable.h"
#include "shell/connections/PasswordDialogs.h"
#include "shell/connections/TFrmConnList.h"
#include "shell/connections/ProgramConnections.h"
#include "shell/connections/TFrmConnections.h"
#include "shell/datamodules/TDM.h"
#include "shell/mainwindow/MainActions.h"
#include "shell/mainwindow/MainToolbar.h"
#include "shell/mainwindow/SessionKeepAlive.h"
#include "shell/mainwindow/TFrmMain.h"
#include "tests/shell/FakeTaskWindow.h"
#include "tests/support/GuiTest.h"

#include <QAction>
#include <QDialog>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QToolButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class RecordingBrowser : public NullObjectBrowserPanelServices
{
public:
    explicit RecordingBrowser(int &refreshes) : m_refreshes(refreshes) {}
    void RefreshUserList() override { ++m_refreshes; }

private:
    int &m_refreshes;
};

// The running program's connection road on the demo database: data module, connection services,
// the connection manager and the main window, as the composition root puts them together.
class MainWindowConnecting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CmdLineParams.Init();
        Messages::install([this](const MessageRequest &request) {
            messages << request.text;
            return int(mrOk);
        });
        Connections::install(std::make_unique<ProgramConnectionServices>(connections));
        MainSessions::install(std::make_unique<ProgramMainSessions>());
        FrmConnections = &manager;
        FrmConnList = new TFrmConnList(connections.controller()); // the main window docks and owns it
        main = std::make_unique<TFrmMain>();
        main->LoadUISetup();
    }

    void TearDown() override
    {
        main.reset();
        FrmConnections = nullptr;
        MainSessions::install(nullptr);
        Connections::install(nullptr);
        Messages::install({});
        DriverRegistry::unregisterDriver(QStringLiteral("emulator"));
    }

    QAction *action(const char *name) const { return main->actions().action(QString::fromLatin1(name)); }

    FakeTaskWindow *addWindow(const QString &name, OracleSession *session)
    {
        auto *window = new FakeTaskWindow(log, name);
        window->session = session;
        main->mdiArea()->addSubWindow(window)->show();
        return window;
    }

    // Log On opens the manager modally; a double click on its first connection connects.
    void logOnWithDemo()
    {
        QTimer::singleShot(0, &manager, [this] {
            ASSERT_TRUE(GuiTest::waitFor([this] { return manager.isVisible(); }));
            QAbstractItemModel *grid = manager.DBGridConnections->model();
            Q_EMIT manager.DBGridConnections->doubleClicked(grid->index(0, 0, grid->index(0, 0)));
            if (manager.isVisible())
                manager.close();
        });
        action("LogOnSessionAction")->trigger();
    }

    QStringList messages;
    QStringList log;
    TDM dataModule;
    ProgramConnectionHost host;
    ProgramConnections connections{host};
    TFrmConnections manager{connections.controller()};
    std::unique_ptr<TFrmMain> main;
};

TEST_F(MainWindowConnecting, LogOnAndLogOffReachEveryWindowSessionAndTheCaption)
{
    int userListRefreshes = 0;
    ObjectBrowserPanel::install(std::make_unique<RecordingBrowser>(userListRefreshes));
    OracleSession windowSession;
    addWindow(QStringLiteral("sql"), &windowSession);
    addWindow(QStringLiteral("single"), &dataModule.OraSessionMain);
    EXPECT_TRUE(action("LogOnSessionAction")->isEnabled());
    EXPECT_FALSE(action("LogOffSessionAction")->isEnabled());
    EXPECT_FALSE(action("ChangePasswordAction")->isEnabled());

    logOnWithDemo();

    EXPECT_THAT(messages, IsEmpty());
    EXPECT_TRUE(dataModule.OraSessionMain.isConnected());
    EXPECT_TRUE(windowSession.isConnected()) << "a window's own session logs on with the main session";
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Tesmora for Oracle - DEMO@Demo"));
    EXPECT_TRUE(action("LogOffSessionAction")->isEnabled());
    EXPECT_TRUE(action("ChangePasswordAction")->isEnabled());
    EXPECT_EQ(userListRefreshes, 1) << "the object browser reads the new user list";

    action("LogOffSessionAction")->trigger();

    EXPECT_FALSE(dataModule.OraSessionMain.isConnected());
    EXPECT_FALSE(windowSession.isConnected());
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Tesmora for Oracle - Not logged on"));
    EXPECT_FALSE(action("LogOffSessionAction")->isEnabled());
    EXPECT_FALSE(action("ChangePasswordAction")->isEnabled());
    EXPECT_EQ(userListRefreshes, 2);
    ObjectBrowserPanel::install(nullptr);
}

TEST_F(MainWindowConnecting, AnExecutingWindowKeepsTheConnection)
{
    logOnWithDemo();
    ASSERT_TRUE(dataModule.OraSessionMain.isConnected());
    OracleSession windowSession;
    windowSession.setConnectParams(dataModule.OraSessionMain.connectParams());
    windowSession.connect();
    addWindow(QStringLiteral("running"), &windowSession)->canBreak = true;

    EXPECT_THROW(action("LogOffSessionAction")->trigger(), SilentAbort);
    EXPECT_THROW(connections.controller().connectStored(connections.controller().CurrentDBConnectionID()),
                 SilentAbort);

    EXPECT_THAT(messages, ElementsAre("You cannot disconnect while one or more windows are still executing",
                                      "You cannot change connection while you have executing window"));
    EXPECT_TRUE(dataModule.OraSessionMain.isConnected());
    EXPECT_TRUE(windowSession.isConnected());
}

TEST_F(MainWindowConnecting, TheConnectionDropDownListsTheStoredConnectionsAndSwitches)
{
    ConnectionController &controller = connections.controller();
    ConnectionRecord copy = controller.connections().current();
    const int demoId = copy.id;
    copy.protection = {plRefuse, plAsk, plAllow};
    const int copyId = controller.connections().saveRecord(copy, true);
    ASSERT_TRUE(controller.connectStored(demoId));

    QMenu *dropDown = main->mainToolBar()->button(QStringLiteral("ToolBarLogOn"))->menu();
    ASSERT_TRUE(dropDown);
    const auto checkedEntries = [dropDown] {
        Q_EMIT dropDown->aboutToShow();
        QList<bool> checked;
        for (QAction *entry : dropDown->actions())
            checked << entry->isChecked();
        return checked;
    };
    EXPECT_EQ(checkedEntries(), QList<bool>({true, false}));
    EXPECT_EQ(dropDown->actions().value(1)->text(), QStringLiteral("DEMO@Demo"));

    dropDown->actions().value(1)->trigger();
    ASSERT_TRUE(GuiTest::waitFor([&] { return controller.CurrentDBConnectionID() == copyId; }));

    EXPECT_THAT(messages, IsEmpty());
    EXPECT_TRUE(dataModule.OraSessionMain.isConnected());
    EXPECT_EQ(ActiveConnectionSettings(), copy.protection);
    EXPECT_EQ(checkedEntries(), QList<bool>({false, true}));
    ActiveConnectionSettings().ClearSettings();
}

TEST_F(MainWindowConnecting, ViewConnectionsShowsTheConnectionListMarkingTheOneInUse)
{
    QAction *view = action("ViewConnectionsAction");
    EXPECT_FALSE(view->isChecked()) << "hidden by default";
    logOnWithDemo();
    main->show();

    view->trigger();

    ASSERT_TRUE(GuiTest::waitFor([] { return FrmConnList->isVisible(); }));
    EXPECT_TRUE(view->isChecked());
    EXPECT_EQ(main->dockWidgetArea(FrmConnList), Qt::RightDockWidgetArea);
    EXPECT_EQ(FrmConnList->DBGridConnList->model()->rowCount(), 1);
    FrmConnList->close();
    EXPECT_FALSE(view->isChecked()) << "closing the list clears the check mark";
}

TEST_F(MainWindowConnecting, ChangePasswordChangesTheMainSessionsPassword)
{
    logOnWithDemo();
    const QString oldPassword = dataModule.OraSessionMain.connectParams().password;
    QTimer::singleShot(0, main.get(), [&] {
        TFrmChangePassword *dialog = nullptr;
        ASSERT_TRUE(GuiTest::waitFor([&] { return (dialog = GuiTest::findTopLevel<TFrmChangePassword>()); }));
        dialog->EOldPassword->setText(oldPassword);
        dialog->ENewPassword->setText(QStringLiteral("n3w secret"));
        dialog->EVerifyPassword->setText(QStringLiteral("n3w secret"));
        static_cast<QDialog *>(dialog)->accept();
    });

    action("ChangePasswordAction")->trigger();

    EXPECT_THAT(messages, IsEmpty());
    EXPECT_TRUE(dataModule.OraSessionMain.isConnected());
    EXPECT_EQ(dataModule.OraSessionMain.connectParams().password, QStringLiteral("n3w secret"));

    // The stored connection keeps the new password, so its next logon works.
    ConnectionController &controller = connections.controller();
    const int id = controller.CurrentDBConnectionID();
    ConnectionsTable reread(controller.connections().fileName());
    reread.load();
    ASSERT_TRUE(reread.locateId(id));
    EXPECT_EQ(DecodePassw(reread.current().password), QStringLiteral("n3w secret"));
    action("LogOffSessionAction")->trigger();
    EXPECT_TRUE(controller.connectStored(id));
    EXPECT_THAT(messages, IsEmpty());
}

// An open window that reads preferences, as the SQL and command windows are.
class PreferenceReadingWindow : public FakeTaskWindow, public PreferenceWindow
{
public:
    using FakeTaskWindow::FakeTaskWindow;
    void LoadPreferences() override { reads << QStringLiteral("preferences"); }
    void UpdateSessionNLSOptions() override { reads << QStringLiteral("session"); }

    QStringList reads;
};

TEST_F(MainWindowConnecting, ApplyReachesEveryOpenWindowAndTheMainWindow)
{
    auto *reader = new PreferenceReadingWindow(log, QStringLiteral("sql"));
    main->mdiArea()->addSubWindow(reader)->show();
    addWindow(QStringLiteral("other"), nullptr);
    Preferences().setBoolean(QStringLiteral("CBPingSessionEvery"), true);
    Preferences().setInteger(QStringLiteral("SEPingSessionEvery"), 1);
    logOnWithDemo();
    QSignalSpy pinged(main->findChild<SessionKeepAlive *>(), &SessionKeepAlive::roundFinished);

    ApplyPreferences(Preferences(), false);

    EXPECT_EQ(reader->reads, QStringList({"preferences", "session"}));
    EXPECT_TRUE(GuiTest::waitFor([&] { return pinged.count() > 0; }, 3000))
        << "the keep-alive, switched on by the apply, pings the connected main session";
    Preferences().resetToDefaults();
}

} // namespace
