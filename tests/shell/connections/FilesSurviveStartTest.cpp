/*
 * Starts the whole program over a connections.xml that can't be parsed and expects one message,
 * working windows and an empty connection list. The test writes the bad content to the default
 * path first, then registers services and globals as the program does, runs the start-up sequence
 * and shuts down again. The order matters: the file must be in place before anything loads it, and
 * the installed services are removed after the globals have gone.
 */
#include "core/messages/Messages.h"
#include "platform/oracle/driver/DriverRegistry.h"
#include "shell/app/AppGlobals.h"
#include "shell/app/StartupSequence.h"
#include "shell/app/StoreServices.h"
#include "shell/connections/ConnectionController.h"
#include "shell/connections/ConnectionsTable.h"
#include "shell/connections/ProgramConnections.h"
#include "shell/connections/TFrmConnections.h"
#include "shell/mainwindow/TFrmMain.h"
#include "tests/shell/ExitProgram.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

struct StoredConnectionsFile
{
    // Becomes the last part of the test's name, where GoogleTest accepts letters and digits.
    const char *name;
    QByteArray content;
};

class FilesSurviveStart : public testing::TestWithParam<StoredConnectionsFile>
{
};

// The program as the composition root builds it, over a connections.xml that cannot be read: it says so
// once and starts, its connection manager included, with no stored rows (none could be read).
TEST_P(FilesSurviveStart, AnUnreadableConnectionsFileIsReportedAndTheProgramStarts)
{
    QFile file(ConnectionsTable::defaultFileName());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().content);
    // Closing flushes the content, so the start-up code reads the complete bad file.
    file.close();

    QStringList messages;
    Messages::install([&messages](const MessageRequest &request) {
        messages << request.text;
        return int(mrOk);
    });
    registerStoreServices();
    ProgramConnectionHost host;
    ProgramConnections connections(host);
    Connections::install(std::make_unique<ProgramConnectionServices>(connections));
    MainSessions::install(std::make_unique<ProgramMainSessions>());
    {
        // The inner block ends the life of the globals while the services they may call are still
        // installed.
        AppGlobals globals;
        StartupSequence::registerShellGlobals(globals);
        connections.registerGlobals(globals);
        // The second argument receives start-up errors; here it turns each of them into a test
        // failure.
        StartupSequence(globals).run({QStringLiteral("nologon")},
                                     [](const QString &message) { ADD_FAILURE() << message.toStdString(); });

        ASSERT_NE(FrmMain, nullptr);
        ASSERT_NE(FrmConnections, nullptr);
        FrmConnections->show();
        EXPECT_TRUE(FrmConnections->isVisible());
        // Zero, not one: a file that exists but can't be read isn't treated like a missing one, so
        // no demo row takes the place of the user's rows.
        EXPECT_EQ(connections.controller().connections().count(), 0);
        ASSERT_EQ(messages.size(), 1) << messages.join(u'\n').toStdString();
        // The message must name the file, so the user knows which one is damaged.
        EXPECT_TRUE(messages.first().contains(ConnectionsTable::defaultFileName())) << messages.first().toStdString();
        exitProgram();
    }
    MainSessions::install(nullptr);
    Connections::install(nullptr);
    Messages::install({});
    DriverRegistry::unregisterDriver(QStringLiteral("emulator"));
}

// Covers a file with no bytes, one that ends inside a tag, and one that isn't XML. In the last,
// "g" is no hex digit, so the escape before it ends there and the text "garbage" follows two
// control bytes.
INSTANTIATE_TEST_SUITE_P(FilesSurviveDamaged, FilesSurviveStart,
                         testing::Values(StoredConnectionsFile{"Empty", {}},
                                         StoredConnectionsFile{"CutShort", "<?xml version=\"1.0\"?><memtableeh><fiel"},
                                         StoredConnectionsFile{"NotXml", "\x01\x02garbage"}),
                         [](const testing::TestParamInfo<StoredConnectionsFile> &info) { return std::string(info.param.name); });

} // namespace
