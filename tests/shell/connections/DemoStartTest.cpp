/*
 * Drives the program from an empty settings folder to a live demo connection, once by hand through
 * the connection manager and once through the main window's start-up. Both tests build the real
 * windows, data module and connection services on the stack, emit the grid's double click signal
 * and then look at the session and the window title. Message handler, services and driver
 * registration are shared by the whole process, so each test takes them back at its end.
 */
#include "core/files/SettingsDir.h"
#include "core/messages/Messages.h"
#include "platform/oracle/driver/DriverRegistry.h"
#include "platform/oracle/session/OracleSession.h"
#include "shell/commandline/CommandLine.h"
#include "shell/connections/ConnectionController.h"
#include "shell/connections/ProgramConnections.h"
#include "shell/connections/TFrmConnections.h"
#include "shell/datamodules/TDM.h"
#include "shell/mainwindow/TFrmMain.h"
#include "tests/support/GuiTest.h"

#include <QFile>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeView>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

// A new user's first run: nothing in the settings folder, the manager shows the demo connection and a
// double click on it connects the program to the demo database made on the spot.
TEST(DemoStartTest, ADoubleClickOnDemoConnectsAFreshInstallation)
{
    QStringList messages;
    // Collects message texts and answers OK at once, so no message box waits for a user and the
    // test can assert that nothing was reported.
    Messages::install([&messages](const MessageRequest &request) {
        messages.append(request.text);
        return int(mrOk);
    });
    TFrmMain mainWindow;
    TDM dataModule;
    ProgramConnectionHost host;
    ProgramConnections connections(host);
    TFrmConnections manager(connections.controller());
    manager.show();

    QAbstractItemModel *grid = manager.DBGridConnections->model();
    ASSERT_EQ(grid->rowCount(), 1);
    // The grid's model is a tree: its single top row is a group, and the demo connection is the
    // first child below it.
    Q_EMIT manager.DBGridConnections->doubleClicked(grid->index(0, 0, grid->index(0, 0)));

    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dataModule.OraSessionMain.isConnected());
    EXPECT_EQ(dataModule.User, QStringLiteral("DEMO"));
    EXPECT_EQ(mainWindow.windowTitle(), QStringLiteral("Tesmora for Oracle - DEMO@Demo"));
    EXPECT_TRUE(QFile::exists(GetProgramSettingsDir() + QStringLiteral("Demo.sqlite")));
    EXPECT_TRUE(QFile::exists(GetProgramSettingsDir() + QStringLiteral("connections.xml")));
    // The handler refers to the local messages list, so it must be removed before this function
    // returns.
    Messages::install({});
    // Connecting leaves the emulator driver registered for the process; removing it gives the next
    // test a clean registry.
    DriverRegistry::unregisterDriver(QStringLiteral("emulator"));
}

// The main window's deferred start-up stage opens the manager through the connection services.
TEST(DemoStartTest, StartUpOpensTheManagerWhereDemoConnects)
{
    Messages::install([](const MessageRequest &) { return int(mrOk); });
    CmdLineParams.Init();
    TDM dataModule;
    ProgramConnectionHost host;
    ProgramConnections connections(host);
    Connections::install(std::make_unique<ProgramConnectionServices>(connections));
    TFrmConnections manager(connections.controller());
    // Start-up reaches the manager through this global, so it must be set before the main window
    // begins its deferred stage.
    FrmConnections = &manager;
    TFrmMain mainWindow;

    bool managerShown = false;
    QTimer poll;
    // The click comes from a timer, because the manager opens in the middle of start-up and the
    // test's own code doesn't get its turn until that is over.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!manager.isVisible())
            return;
        managerShown = true;
        QAbstractItemModel *grid = manager.DBGridConnections->model();
        Q_EMIT manager.DBGridConnections->doubleClicked(grid->index(0, 0, grid->index(0, 0)));
        // If connecting failed, the manager would stay open and hold up start-up. Closing it lets
        // the test go on to the expectations that report the failure.
        if (manager.isVisible())
            manager.close();
    });
    poll.start(20);
    // Created before the window is shown, so the signal can't be missed.
    QSignalSpy finished(&mainWindow, &TFrmMain::startupFinished);
    mainWindow.LoadUISetup();
    mainWindow.show();
    ASSERT_TRUE(GuiTest::waitFor([&] { return finished.count() == 1; }));

    EXPECT_TRUE(managerShown);
    EXPECT_TRUE(dataModule.OraSessionMain.isConnected());
    EXPECT_EQ(mainWindow.windowTitle(), QStringLiteral("Tesmora for Oracle - DEMO@Demo"));
    // The installed services refer to the local connections object and must go before it is
    // destroyed.
    Connections::install(nullptr);
    Messages::install({});
    DriverRegistry::unregisterDriver(QStringLiteral("emulator"));
}

} // namespace
