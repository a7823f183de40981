#pragma once

#include "shell/connections/ConnectionHost.h"

#include <memory>

class AppGlobals;
class ConnectionController;
class ConnectionsTable;
class OracleSession;

// The session data module's sessions and the main window, as the connect routine sees them. The data
// module (`DM`) must exist before the first connect.
class ProgramConnectionHost : public ConnectionHost
{
public:
    OracleSession &mainSession() override;
    QList<OracleSession *> serviceSessions() override;
    QList<OracleSession *> windowSessions() override { return {}; }
    QList<OracleSession *> windowSessionsToReconnect() override { return {}; }
    bool anyWindowExecuting() const override { return false; }
    void beforeConnect() override;
    QString sessionEdition() const override;
    void showCaptions(const QString &windowCaption, const QString &applicationTitle) override;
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
    // The plain "Oracle Logon" dialog with every field editable; OK connects with what was typed.
    void ShowOldConnDialog();

private:
    std::unique_ptr<ConnectionsTable> m_table;
    std::unique_ptr<ConnectionController> m_controller;
};
