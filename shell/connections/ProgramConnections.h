#pragma once

#include "shell/connections/ConnectionHost.h"

#include <memory>

class AppGlobals;
class ConnectionController;
class ConnectionsTable;
class OracleSession;

// The main window and its sessions as the connect routine sees them, until the session data module
// and the task windows take their places.
class ProgramConnectionHost : public ConnectionHost
{
public:
    ProgramConnectionHost();
    ~ProgramConnectionHost() override;

    OracleSession &mainSession() override { return *m_main; }
    QList<OracleSession *> serviceSessions() override;
    QList<OracleSession *> windowSessions() override { return {}; }
    QList<OracleSession *> windowSessionsToReconnect() override { return {}; }
    bool anyWindowExecuting() const override { return false; }
    void showCaptions(const QString &windowCaption, const QString &applicationTitle) override;

private:
    std::unique_ptr<OracleSession> m_main;
    std::unique_ptr<OracleSession> m_mainDop;
    std::unique_ptr<OracleSession> m_dual;
};

// The connection parts of the running program: the stored connections, the connect routine and the
// dialogs it opens (the "Oracle Logon" password prompt, the expired-password dialog).
class ProgramConnections
{
public:
    explicit ProgramConnections(ConnectionHost &host);
    ~ProgramConnections();

    ConnectionController &controller() const { return *m_controller; }
    // Registers the connection manager and the connection list as the program's global forms.
    void registerGlobals(AppGlobals &globals);
    // Shows the connection manager when the preferences ask for it and the command line does not
    // forbid a logon.
    static void showAtStart();

private:
    std::unique_ptr<ConnectionsTable> m_table;
    std::unique_ptr<ConnectionController> m_controller;
};
