#pragma once

#include "tests/support/TestBackend.h"
#include "core/messages/Messages.h"
#include "platform/oracle/driver/DriverRegistry.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/demo/DemoDatabase.h"
#include "platform/oracle/emulator/driver/EmulatorDriver.h"
#include "platform/oracle/session/OracleSession.h"
#include "shell/connections/ConnectionController.h"
#include "shell/connections/ConnectionHost.h"
#include "shell/connections/ConnectionsTable.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A main window stand-in: a main session, two service sessions and two task windows' sessions.
class FakeConnectionHost : public ConnectionHost
{
public:
    OracleSession &mainSession() override { return main; }
    QList<OracleSession *> serviceSessions() override { return {&mainDop, &dual}; }
    QList<OracleSession *> windowSessions() override { return {&window1, &window2}; }
    QList<OracleSession *> windowSessionsToReconnect() override { return {&window1, &window2}; }
    bool anyWindowExecuting() const override { return executing; }
    void showCaptions(const QString &windowCaption, const QString &) override { caption = windowCaption; }

    OracleSession main, mainDop, dual, window1, window2;
    bool executing = false;
    QString caption;
};

// The demo database in memory behind the emulator backend, a connections file in a temporary folder
// and the messages answered without a screen.
class ConnectionFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        database = DemoDatabase::createInMemory(ConnectionsTable::DemoPassword());
        auto driver = std::make_shared<EmulatorDriver>();
        driver->addDatabase(QString::fromLatin1(DemoDatabase::ServerName), database);
        TestBackend::registerEmulator(driver);
        Messages::install([this](const MessageRequest &request) {
            messages.append(request.text);
            return answer;
        });
        table.load();
        controller = std::make_unique<ConnectionController>(host, table);
        demoId = table.current().id;
    }

    void TearDown() override
    {
        Messages::install({});
        DriverRegistry::unregisterDriver(QString::fromLatin1(EmulatorDriver::Name));
        ActiveConnectionSettings().ClearSettings();
    }

    // A second stored connection to the demo user, with its protection levels.
    int storeDemoCopy(const TActiveConnectionSettings &protection, const QString &password = QStringLiteral("demo"))
    {
        ConnectionRecord record = table.current();
        record.protection = protection;
        record.password = password.isEmpty() ? StoredPassword() : CodePassw(password);
        return table.saveRecord(record, true);
    }

    void stageLogonError(int code, const QString &text, int times, bool asWarning = false)
    {
        ScriptedResponse response;
        response.pattern = QRegularExpression(QStringLiteral("^LOGON DEMO$"));
        response.errorCode = code;
        response.errorText = text;
        response.asWarning = asWarning;
        response.times = times;
        database->responses().add(response);
    }

    QTemporaryDir dir;
    std::shared_ptr<EmulatorDatabase> database;
    FakeConnectionHost host;
    ConnectionsTable table{dir.filePath(QStringLiteral("connections.xml"))};
    std::unique_ptr<ConnectionController> controller;
    QStringList messages;
    int answer = mrOk;
    int demoId = 0;
};
