#pragma once

#include "EmulatorFixture.h"

#include "platform/oracle/driver/DriverRegistry.h"
#include "platform/oracle/session/OracleSession.h"

// Besides the fixture's own connection, a logged-on session of SCOTT on the emulator, made through
// the driver registry as the program makes it.
class EmulatorSessionFixture : public EmulatorFixture
{
protected:
    void SetUp() override
    {
        EmulatorFixture::SetUp();
        TestBackend::registerEmulator(std::shared_ptr<EmulatorDriver>(&driver, [](EmulatorDriver *) {}));
        session.setConnectParams({QString::fromLatin1(EmulatorDriver::Name), QStringLiteral("scott"),
                                  QStringLiteral("tiger"), QStringLiteral("test"), {}, false, cmNormal, {}});
        session.connect();
    }
    void TearDown() override
    {
        session.disconnect();
        DriverRegistry::unregisterDriver(QString::fromLatin1(EmulatorDriver::Name));
    }

    static ScriptedResponse respond(const char *pattern)
    {
        ScriptedResponse response;
        response.pattern = QRegularExpression(QString::fromUtf8(pattern), QRegularExpression::CaseInsensitiveOption);
        return response;
    }

    OracleSession session;
};
