#pragma once

#include "tests/support/TestBackend.h"
#include "core/messages/Messages.h"
#include "core/settings/SettingsStore.h"
#include "platform/oracle/driver/DriverRegistry.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/driver/EmulatorDriver.h"
#include "shell/datamodules/TDM.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStringList>
#include <memory>

// A data module over an emulated database "TEST" with the user SCOTT; messages are collected
// instead of shown.
class DataModuleFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        database = EmulatorDatabase::createInMemory();
        database->createUser(QStringLiteral("SCOTT"), QStringLiteral("tiger"), PasswordHash::MinimumWorkFactor);
        auto driver = std::make_shared<EmulatorDriver>();
        driver->addDatabase(QStringLiteral("TEST"), database);
        TestBackend::registerEmulator(driver);
        Messages::install([this](const MessageRequest &request) {
            messages.append(request.text);
            return int(mrOk);
        });
        dm = std::make_unique<TDM>();
    }

    void TearDown() override
    {
        dm.reset();
        Messages::install({});
        DriverRegistry::unregisterDriver(QString::fromLatin1(EmulatorDriver::Name));
    }

    void logOnMain(const QString &userName = QStringLiteral("SCOTT"))
    {
        ConnectParams params;
        params.driver = QString::fromLatin1(EmulatorDriver::Name);
        params.userName = userName;
        params.password = QStringLiteral("tiger");
        params.server = QStringLiteral("test");
        dm->OraSessionMain.setConnectParams(params);
        dm->OraSessionMain.connect();
    }

    // Logs on and waits for the logon's background load (the session's roles at least), which
    // otherwise uses the second session alongside the test.
    void logOnMainAndLoad(const QString &userName = QStringLiteral("SCOTT"))
    {
        QSignalSpy loaded(dm.get(), &TDM::userObjectsLoaded);
        logOnMain(userName);
        if (loaded.isEmpty()) {
            ASSERT_TRUE(loaded.wait(10000));
        }
    }

    // Whether a connect loads the user's objects of every kind, or of none.
    static void describeUserObjects(bool on)
    {
        for (const char *box : {"Tables", "Views", "MaterializedViews", "Sequences", "Functions", "Procedures",
                                "Packages", "Synonyms", "Types"})
            Preferences().setBoolean(QStringLiteral("CBCodeAssistantDescribeUsers") + QLatin1String(box), on);
    }

    std::shared_ptr<EmulatorDatabase> database;
    std::unique_ptr<TDM> dm;
    QStringList messages;
};
