#pragma once

#include "platform/oracle/driver/DriverRegistry.h"
#include "platform/oracle/oci/ClientLibrary.h"
#include "platform/oracle/oci/OciDriver.h"
#include "platform/oracle/oci/OciEnvironment.h"
#include "platform/oracle/session/OracleSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QRegularExpression>
#include <gtest/gtest.h>

// The controls of the recording stub client library (tests/platform/oracle/oci/stub), taken from
// the copy the backend loaded.
class StubClient
{
public:
    explicit StubClient(const QString &libraryFile)
        : m_library(libraryFile)
    {
        resolve("stubScript", m_script);
        resolve("stubJournal", m_journal);
        resolve("stubClearJournal", m_clearJournal);
        resolve("stubOnCall", m_onCall);
        resolve("stubEnvironmentMode", m_environmentMode);
        resolve("stubEnvironmentHome", m_environmentHome);
    }

    // Adds to what the library answers (see the stub's own description).
    void script(const char *json) const { m_script(json); }
    QStringList journal() const { return QString::fromUtf8(m_journal()).split(u'\n', Qt::SkipEmptyParts); }
    void clearJournal() const { m_clearJournal(); }
    // Runs `action` once inside the next call of `function` ("OCITransCommit", "OCIStmtExecute:after").
    template<class Action>
    void onCall(const char *function, Action &action) const
    {
        m_onCall(function, [](void *context) { (*static_cast<Action *>(context))(); }, &action);
    }
    unsigned environmentMode() const { return m_environmentMode(); }
    QString environmentHome() const { return QString::fromLocal8Bit(m_environmentHome()); }

private:
    template<class Function>
    void resolve(const char *name, Function &function)
    {
        function = reinterpret_cast<Function>(m_library.resolve(name));
        if (!function)
            throw std::runtime_error(std::string("the stub client library lacks ") + name);
    }

    QLibrary m_library;
    void (*m_script)(const char *) = nullptr;
    const char *(*m_journal)() = nullptr;
    void (*m_clearJournal)() = nullptr;
    void (*m_onCall)(const char *, void (*)(void *), void *) = nullptr;
    unsigned (*m_environmentMode)() = nullptr;
    const char *(*m_environmentHome)() = nullptr;
};

// A session of the client-library backend on the stub, which the backend finds in the program's
// own folder. Not connected yet, so that a test can script the logon first.
class StubClientFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // No Oracle installation of the machine may come first.
        qunsetenv("ORACLE_HOME");
        qputenv("LD_LIBRARY_PATH", "");
        environment = OciEnvironment::obtain(clientLibraryCandidates(QString(), nullptr));
        ASSERT_EQ(QFileInfo(environment->libraryFile()).path(), QCoreApplication::applicationDirPath());
        stub = std::make_unique<StubClient>(environment->libraryFile());
        DriverRegistry::registerDriver(std::make_shared<OciDriver>());
        session.setConnectParams({QStringLiteral("oci"), QStringLiteral("scott"), QStringLiteral("tiger"),
                                  QStringLiteral("orcl"), {}, false, cmNormal, {}});
    }
    void TearDown() override
    {
        session.disconnect();
        DriverRegistry::unregisterDriver(QStringLiteral("oci"));
    }

    // The journal lines that start with `prefix`.
    QStringList calls(const QString &prefix) const { return stub->journal().filter(QRegularExpression(u'^' + QRegularExpression::escape(prefix))); }

    std::shared_ptr<OciEnvironment> environment;
    std::unique_ptr<StubClient> stub;
    OracleSession session;
};
