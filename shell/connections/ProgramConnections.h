#pragma once

#include "shell/connections/ConnectionHost.h"
#include "shell/mainwindow/MainWindowServices.h"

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
    QList<OracleSession *> windowSessions() override;
    QList<OracleSession *> windowSessionsToReconnect() override { return windowSessions(); }
    bool anyWindowExecuting() const override;
    bool settleOpenTransactions() override;
    void beforeConnect() override;
    void connectionChanged() override;
    QString sessionEdition() const override;
    void showCaptions(const QString &windowCaption, const QString &applicationTitle) override;
};

// The data module's sessions, as the main window pings and closes them.
class ProgramMainSessions : public MainSessionServices
{
public:
    OracleSession *OraSessionMain() override;
    OracleSession *OraSessionMainDop() override;
    OracleSession *OraSessionDual() override;
    void DetachMainConnectionLostHandler() override;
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
    // The plain "Oracle Logon" dialog with every field editable; OK connects with what was typed.
    void ShowOldConnDialog();

private:
    std::unique_ptr<ConnectionsTable> m_table;
    std::unique_ptr<ConnectionController> m_controller;
};

// What the main window asks of connecting: captions, the connection manager, the logon dialog and
// the command line's connect string.
class ProgramConnectionServices : public ConnectionServices
{
public:
    explicit ProgramConnectionServices(ProgramConnections &connections)
        : m_connections(connections)
    {
    }

    void SetMainCaption() override;
    QString GetTitleConnStr() override;
    void ShowConnectionManager() override;
    void ShowOldConnDialog() override;
    void ConnectWithString(const QString &connectString) override;
    void LogOff() override;
    void ChangePassword() override;
    QMenu *createConnectionMenu(QWidget *parent) override;

private:
    ProgramConnections &m_connections;
};
