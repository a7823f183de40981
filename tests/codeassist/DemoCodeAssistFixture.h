#pragma once

#include "codeassist/CodeAssistance.h"
#include "core/messages/Messages.h"
#include "core/services/SessionServices.h"
#include "core/settings/SettingsStore.h"
#include "platform/oracle/driver/DriverRegistry.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/demo/DemoDatabase.h"
#include "platform/oracle/emulator/driver/EmulatorDriver.h"
#include "platform/oracle/statement/OracleSql.h"
#include "shell/datamodules/DMSessionServices.h"
#include "shell/datamodules/TDM.h"
#include "shell/datamodules/TDM_SPR.h"
#include "tests/platform/editor/PlsqlFixture.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSignalSpy>

#include <thread>

// Failure messages show texts as text.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// The Demo database (logged on as DEMO) behind the program's data module and reference lists.
class DemoCodeAssistFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { database = DemoDatabase::createInMemory(QStringLiteral("demo")); }
    static void TearDownTestSuite() { database.reset(); }

    void SetUp() override
    {
        // The suite shares one database: making it takes a while.
        auto driver = std::make_shared<EmulatorDriver>();
        driver->addDatabase(QStringLiteral("Demo"), database);
        DriverRegistry::registerDriver(driver);
        Messages::install([this](const MessageRequest &request) {
            messages.append(request.text);
            return int(answer);
        });
        for (const char *box : {"Tables", "Views", "MaterializedViews", "Sequences", "Functions", "Procedures",
                                "Packages", "Synonyms", "Types"})
            Preferences().setBoolean(QStringLiteral("CBCodeAssistantDescribeUsers") + QLatin1String(box), false);
        Preferences().setBoolean(QStringLiteral("CBCodeAssistantUseCache"), true);
        dm = std::make_unique<TDM>();
        lists = std::make_unique<TDM_SPR>();
        MainSession::install(std::make_unique<DMSessionServices>());
        dm->OraSessionMain.setConnectParams(DemoDatabase::logonParams(QStringLiteral("demo")));
        // The logon's background load reads the session's roles, which tell a role.
        QSignalSpy loaded(dm.get(), &TDM::userObjectsLoaded);
        dm->OraSessionMain.connect();
        if (loaded.isEmpty()) {
            ASSERT_TRUE(loaded.wait(10000));
        }
        database->journal().clear();
    }

    void TearDown() override
    {
        CodeAssist::install(nullptr);
        database->responses().clear();
        MainSession::install(nullptr);
        lists.reset();
        dm.reset();
        Messages::install({});
        DriverRegistry::unregisterDriver(QString::fromLatin1(EmulatorDriver::Name));
        Preferences().setBoolean(QStringLiteral("CBCodeAssistantUseCache"), true);
    }

    CodeAssistCache &cache() { return CodeAssistance::cacheOf(*dm); }

    // Loads the user's tables, views, sequences, packages and synonyms into the code assistant's
    // cache, as a logon does with code assistance installed.
    void loadUserObjects()
    {
        CodeAssist::install(std::make_unique<CodeAssistance>());
        for (const char *box : {"Tables", "Views", "Sequences", "Packages", "Synonyms"})
            Preferences().setBoolean(QStringLiteral("CBCodeAssistantDescribeUsers") + QLatin1String(box), true);
        QSignalSpy loaded(dm.get(), &TDM::userObjectsLoaded);
        dm->InitCurrentUserObjects();
        ASSERT_TRUE(loaded.wait(10000));
        database->journal().clear();
    }

    ScriptedResponse &stage(const char *pattern)
    {
        staged.pattern = QRegularExpression(QString::fromLatin1(pattern), QRegularExpression::CaseInsensitiveOption);
        return staged;
    }

    // A worker's call that holds the main session until releaseMainSession().
    void holdMainSession()
    {
        ScriptedResponse &slow = stage("slow_marker");
        slow.delayMs = 60000;
        slow.times = 1;
        database->responses().add(slow);
        busyCall = std::make_unique<OracleSql>(&dm->OraSessionMain);
        busyCall->setSql(QStringLiteral("begin null; end; -- slow_marker"));
        busyWorker = std::thread([this] {
            try {
                busyCall->execute();
            } catch (const OracleError &) {
                // ended by the break of releaseMainSession
            }
        });
        // The worker's call has taken the slow answer and waits in it.
        while (database->responses().matches(QStringLiteral("slow_marker")))
            std::this_thread::yield();
    }

    void releaseMainSession()
    {
        dm->OraSessionMain.breakExec();
        busyWorker.join();
    }

    static inline std::shared_ptr<EmulatorDatabase> database;
    std::unique_ptr<OracleSql> busyCall;
    std::thread busyWorker;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TDM_SPR> lists;
    PlsqlFixture lexer;
    PlsqlAnalysis analysis{lexer.definition};
    ScriptedResponse staged;
    QStringList messages;
    MsgResult answer = mrYes;
};
