#pragma once

#include "platform/oracle/driver/ConnectParams.h"
#include "shell/connections/ConnectionRecord.h"

#include <QObject>
#include <functional>
#include <optional>

class ConnectionHost;
class ConnectionsTable;
class OracleSession;

// One logon as ReconnectDatabase takes it.
struct LogonRequest
{
    int id = 0; // the stored connection's ID; 0 for typed values not stored
    QString userName;
    QString password;
    QString server;   // TNS alias or direct-mode database string
    QString modeText; // one of ConnectModes::managerTexts(); any other text logs on normally
    bool direct = false;
    QString driver; // the backend; empty for the default one
    // The stored connection's protection levels, in force once the main session is connected.
    std::optional<TActiveConnectionSettings> protection;

    static LogonRequest fromRecord(const ConnectionRecord &record, const QString &password);
};

// Connecting the program to a database: the main session, the shared sessions and every task window's
// session, the connection in use and its protection levels, and the captions that show it. Every logon
// of the program ends in ReconnectDatabase. GUI thread only.
class ConnectionController : public QObject
{
    Q_OBJECT

public:
    static constexpr int ConnectingId = -99999;
    static constexpr int TypedLogonId = 2147483647;

    // Asks for the password of a stored connection that has none saved; nullopt on Cancel.
    using PasswordPrompt = std::function<std::optional<QString>(const ConnectionRecord &record)>;
    // Sets a new password for an expired one on the session and connects it; true when connected.
    using ExpiredPasswordDialog = std::function<bool(OracleSession &session, const QString &connString)>;

    ConnectionController(ConnectionHost &host, ConnectionsTable &connections, QObject *parent = nullptr);
    ~ConnectionController() override;

    // The one controller of the running program, while it exists.
    static ConnectionController *instance();

    ConnectionHost &host() const { return m_host; }
    ConnectionsTable &connections() const { return m_connections; }
    int CurrentDBConnectionID() const { return m_currentId; }
    bool isConnected() const;

    void setPasswordPrompt(PasswordPrompt prompt) { m_passwordPrompt = std::move(prompt); }
    void setExpiredPasswordDialog(ExpiredPasswordDialog dialog) { m_expiredPasswordDialog = std::move(dialog); }
    // Called when a logon fails with ORA-01005 (null password), before the error is shown.
    void setNullPasswordHandler(std::function<void()> handler) { m_nullPasswordHandler = std::move(handler); }

    // How a logon ended.
    enum class LogonOutcome {
        Failed,        // failed or cancelled: nothing is connected anew (the error was shown)
        WindowsFailed, // the main session is connected, a window's session is not (the error was shown)
        Connected,     // the main session and every window session
    };

    // Connects the main session and every disconnected window session.
    // Refused with an error while a window executes. A logon that fails shows the error and leaves the
    // sessions as they were; a window session that fails stops the following ones, while the main
    // session's connection stays in force (caption, ID, protection levels).
    LogonOutcome ReconnectDatabase(const LogonRequest &request);
    // Connects with a stored connection, asking for its password when none is saved; false on Cancel
    // or failure, and when the connection is gone.
    bool connectStored(int id);
    // The password to log on with a stored connection: the saved one, else what the user types; nullopt
    // on Cancel. A saved password that cannot be read (the password key was lost or replaced) is never
    // sent: the user is told once per run and asked, and the stored value stays until a new one is saved.
    std::optional<QString> logonPassword(const ConnectionRecord &record);
    // Logs `session` on with a stored connection and its logonPassword, leaving the connection in use as it
    // is; false on Cancel. Errors reach the caller.
    bool logOnStored(OracleSession &session, const ConnectionRecord &record);
    // The logon parameters of a stored connection with its logonPassword, for a logon made elsewhere (on a
    // worker); nullopt on Cancel.
    std::optional<ConnectParams> storedLogonParams(const ConnectionRecord &record);
    // Disconnects everything; refused with an error while a window executes.
    void LogOff();
    // Tries the logon on a session of its own, which no other work uses, and shows the outcome.
    void TestConnect(const LogonRequest &request);
    // A connection typed and connected was then stored: it becomes the one in use, with its levels.
    void adoptStoredConnection(const ConnectionRecord &record);
    // The main session's password was changed: the stored connection in use, when it keeps its password,
    // keeps the new one, so that its next logon does not send the old one.
    void mainPasswordChanged();

    // "user@server (edition)" of the main session, or "Not logged on".
    QString GetTitleConnStr() const;
    void SetMainCaption();

    struct MenuItem
    {
        int id;
        QString caption;
        bool checked;
    };
    // The toolbar's connection drop-down: every stored connection in table order.
    QList<MenuItem> connectionMenuItems() const;

Q_SIGNALS:
    // After a connect or log off, so that the connection list marks the connection in use.
    void connectionChanged();

private:
    enum class Failure { Reported, PasswordExpired };
    static constexpr int PasswordWillExpireCode = 28002;

    ConnectParams paramsFor(const LogonRequest &request) const;
    static void logOn(OracleSession &session, const ConnectParams &params);
    // Logs `session` on; nullopt on success, else how the failure was handled.
    std::optional<Failure> tryLogOn(OracleSession &session, const ConnectParams &params);
    bool changeExpiredPassword(const LogonRequest &request);
    bool reconnectWindowSessions();
    void disconnectAll();
    void followMainSession();
    // The main session lost its connection and could not log on again (also on a worker thread,
    // then queued here): the captions, the protection levels and the lists show "not logged on".
    void mainSessionDisconnected();
    void showLoggedOff();
    Failure reportFailure(const QString &message);
    void connectionEstablished(const LogonRequest &request);
    void storeChangedPassword(int id, const QString &password);

    ConnectionHost &m_host;
    ConnectionsTable &m_connections;
    int m_currentId = 0;
    bool m_switching = false; // our own disconnects are no loss
    PasswordPrompt m_passwordPrompt;
    ExpiredPasswordDialog m_expiredPasswordDialog;
    std::function<void()> m_nullPasswordHandler;
    bool m_unreadablePasswordsReported = false;
};
