/*
 * Gives each test a session whose parameters name a driver registered just for that test, so a
 * test only has to connect.
 */
#pragma once

#include "FakeDriver.h"

#include "platform/oracle/driver/DriverRegistry.h"
#include "platform/oracle/session/OracleSession.h"

#include <gtest/gtest.h>

// A session on the fake backend, not yet connected.
class FakeSessionFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        DriverRegistry::registerDriver(std::make_shared<FakeDriver>(server));
        session.setConnectParams({QStringLiteral("fake"), QStringLiteral("scott"), QStringLiteral("tiger"),
                                  QStringLiteral("orcl"), {}, false, cmNormal, {}});
    }
    void TearDown() override { DriverRegistry::unregisterDriver(QStringLiteral("fake")); }

    // Declared before the session, so it is destroyed after it.
    FakeServer server;
    OracleSession session;
};
