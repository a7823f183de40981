#include "core/errors/SilentAbort.h"
#include "core/messages/Messages.h"
#include "platform/oracle/driver/DriverRegistry.h"
#include "platform/oracle/session/OracleSession.h"
#include "shell/commandline/CommandLine.h"
#include "shell/connections/ConnectionController.h"
#include "shell/connections/ProgramConnections.h"
#include "shell/connections/TFrmConnections.h"
#include "shell/datamodules/TDM.h"
#include "shell/mainwindow/MainActions.h"
#include "shell/mainwindow/TFrmMain.h"
#include "tests/shell/FakeTaskWindow.h"
#include "tests/support/GuiTest.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTimer>
#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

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
        main = std::make_unique<TFrmMain>();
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
            Q_EMIT manager.DBGridConnections->doubleClicked(grid->index(0, 0));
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

    action("LogOffSessionAction")->trigger();

    EXPECT_FALSE(dataModule.OraSessionMain.isConnected());
    EXPECT_FALSE(windowSession.isConnected());
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Tesmora for Oracle - Not logged on"));
    EXPECT_FALSE(action("LogOffSessionAction")->isEnabled());
    EXPECT_FALSE(action("ChangePasswordAction")->isEnabled());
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

} // namespace
