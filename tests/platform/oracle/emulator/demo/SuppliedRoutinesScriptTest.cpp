#include "SuppliedRoutinesScript.h"
#include "tests/platform/oracle/emulator/EmulatorFixture.h"

#include "platform/oracle/driver/DriverRegistry.h"
#include "platform/oracle/emulator/demo/DemoDatabase.h"
#include "platform/oracle/script/OracleScript.h"
#include "platform/oracle/session/OracleSession.h"

namespace {

// The script on the Demo database as its user runs it: no statement fails, and it leaves nothing.
TEST(SuppliedRoutinesScriptTest, RunsOnTheDemoDatabaseWithoutAFailure)
{
    EmulatorDriver driver;
    driver.addDatabase(QString::fromLatin1(DemoDatabase::ServerName), DemoDatabase::createInMemory(QStringLiteral("demo")));
    DriverRegistry::registerDriver(std::shared_ptr<OracleDriver>(&driver, [](OracleDriver *) {}));
    OracleSession session;
    session.setConnectParams(DemoDatabase::logonParams(QStringLiteral("demo")));
    session.connect();

    for (int run = 0; run < 2; ++run) {
        QStringList failures;
        OracleScript script(&session);
        script.setSql(QString::fromUtf8(suppliedRoutinesScript));
        script.setErrorHandler([&failures, &script](const ScriptStatement &statement, const OracleError &error) {
            failures.append(statement.text(script.sql()).left(80) + QStringLiteral(" -> ") + error.message());
            return ScriptErrorAction::Continue;
        });
        script.execute();
        EXPECT_EQ(failures.join(u'\n').toStdString(), "") << "run " << run;
    }
    session.disconnect();
    DriverRegistry::unregisterDriver(QString::fromLatin1(EmulatorDriver::Name));
}

} // namespace
