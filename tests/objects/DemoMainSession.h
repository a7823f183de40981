#pragma once

#include "tests/support/TestBackend.h"
#include "core/messages/Messages.h"
#include "platform/oracle/driver/DriverRegistry.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/demo/DemoDatabase.h"
#include "platform/oracle/emulator/driver/EmulatorDriver.h"
#include "shell/app/StoreServices.h"
#include "shell/datamodules/DMSessionServices.h"
#include "shell/datamodules/TDM.h"
#include "shell/datamodules/TDM_SPR.h"
#include "shell/datamodules/UserObjectsLoader.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

// The data module's main session logged on to a fresh Demo database as DEMO; messages are recorded and
// answered with `answer`.
class DemoMainSession : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerStoreServices();
        database = DemoDatabase::createInMemory(QStringLiteral("demo"));
        auto driver = std::make_shared<EmulatorDriver>();
        driver->addDatabase(QStringLiteral("Demo"), database);
        TestBackend::registerEmulator(driver);
        Messages::install([this](const MessageRequest &request) {
            messages.append(request.text);
            return answer;
        });
        dm = std::make_unique<TDM>();
        dm->OraSessionMain.setConnectParams(DemoDatabase::logonParams(QStringLiteral("demo")));
        // The logon starts the background load of the user's objects; Demo sessions share one
        // database transaction, so the tests' statements wait until it is done.
        QSignalSpy loaded(dm.get(), &TDM::userObjectsLoaded);
        dm->OraSessionMain.connect();
        if (loaded.isEmpty() && dm->userObjectsLoader().isRunning()) {
            ASSERT_TRUE(loaded.wait(10000));
        }
        dm->User = QStringLiteral("DEMO");
        spr = std::make_unique<TDM_SPR>();
        MainSession::install(std::make_unique<DMSessionServices>());
    }

    void TearDown() override
    {
        MainSession::install(nullptr);
        spr.reset();
        dm.reset();
        Messages::install({});
        DriverRegistry::unregisterDriver(QString::fromLatin1(EmulatorDriver::Name));
    }

    // Rows the next statement matching `pattern` gets instead of the database's.
    void stage(const QString &pattern, const QStringList &columns, const QList<QList<QVariant>> &rows)
    {
        ScriptedResponse response;
        response.pattern = QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
        response.columns = columns;
        response.rows = rows;
        response.times = 1;
        database->responses().add(response);
    }

    // The next `times` statements matching `pattern` fail with the Oracle error.
    void stageError(const QString &pattern, int code, const QString &text, int times = 1)
    {
        ScriptedResponse response;
        response.pattern = QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
        response.errorCode = code;
        response.errorText = text;
        response.times = times;
        database->responses().add(response);
    }

    std::shared_ptr<EmulatorDatabase> database;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TDM_SPR> spr;
    QStringList messages;
    int answer = mrOk;
};
