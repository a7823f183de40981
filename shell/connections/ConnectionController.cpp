/*
 * Moves the whole program from one database connection to another and keeps the connection in use,
 * its protection levels and the captions in step. A logon request becomes ConnectParams and is
 * tried on a separate session; only then are the old sessions closed, the main session connected
 * and the window sessions brought after it. Logging off and a lost connection both end in
 * showLoggedOff. The m_switching flag tells the disconnects made here from a real loss, and stored
 * passwords are decoded, asked for and rewritten along the way.
 */
#include "shell/connections/ConnectionController.h"

#include "core/errors/SilentAbort.h"

#include "core/crypto/PasswordCipher.h"
#include "core/messages/Messages.h"
#include "core/settings/SettingsStore.h"
#include "platform/oracle/emulator/demo/DemoDatabase.h"
#include "platform/oracle/emulator/driver/EmulatorDriver.h"
#include "platform/oracle/session/OracleSession.h"
#include "shell/connections/ConnectModes.h"
#include "shell/connections/ConnectionHost.h"
#include "shell/connections/ConnectionString.h"
#include "shell/connections/ConnectionsTable.h"
#include "shell/connections/DemoBackend.h"
#include "shell/connections/ErrorText.h"
#include "shell/connections/WaitCursor.h"

#include <QCoreApplication>
#include <QScopedValueRollback>

namespace {

ConnectionController *s_instance = nullptr;


QString connectionText(const QString &userName, const QString &server)
{
    return server.isEmpty() ? userName : userName + QLatin1Char('@') + server;
}

// The built-in demo database answers to its name wherever a logon is typed or stored.
QString driverFor(const LogonRequest &request)
{
    // A driver named in the request wins, and a direct logon is never redirected. Only a plain
    // server name equal to the demo database's, in any case, selects the emulator.
    if (request.driver.isEmpty() && !request.direct
        && request.server.compare(QLatin1String(DemoDatabase::ServerName), Qt::CaseInsensitive) == 0)
        return QString::fromLatin1(EmulatorDriver::Name);
    return request.driver;
}

} // namespace

// The password is passed separately because the record holds it only in coded form, and it may
// have been typed instead.
LogonRequest LogonRequest::fromRecord(const ConnectionRecord &record, const QString &password)
{
    LogonRequest request;
    request.id = record.id;
    request.userName = record.userName;
    request.password = password;
    request.server = record.databaseString();
    request.modeText = record.mode;
    request.direct = record.connType != ckTns;
    request.driver = record.driver();
    request.protection = record.protection;
    // The demo database is reached by name, not by a direct address.
    if (record.connType == ckDemo)
        request.direct = false;
    return request;
}

ConnectionController::ConnectionController(ConnectionHost &host, ConnectionsTable &connections, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_connections(connections)
{
    s_instance = this;
}

ConnectionController::~ConnectionController()
{
    // Clears the pointer only while it still names this object, so a controller created later
    // stays registered.
    if (s_instance == this)
        s_instance = nullptr;
}

ConnectionController *ConnectionController::instance()
{
    return s_instance;
}

bool ConnectionController::isConnected() const
{
    return m_host.mainSession().isConnected();
}

ConnectionController::LogonOutcome ConnectionController::ReconnectDatabase(const LogonRequest &request)
{
    // Checked before anything else, so a refusal leaves the sessions and the current ID untouched.
    if (m_host.anyWindowExecuting())
        ShowError(QStringLiteral("You cannot change connection while you have executing window"));
    const WaitCursor waitCursor;
    followMainSession();
    // The logon runs on a session of its own, so that one that fails leaves the connection in use
    // as it was; the one that succeeds becomes the main session's, so each logon happens once.
    OracleSession logon;
    // No value means logged on. Reported ends here with the old connection still in use.
    // PasswordExpired goes on, because the new password is set on the main session, which must be
    // free for it.
    const std::optional<Failure> failure = tryLogOn(logon, paramsFor(request));
    if (failure == Failure::Reported)
        return LogonOutcome::Failed;

    // From here on the old connection is given up. ConnectingId is negative, so
    // storeChangedPassword ignores a password change reported in the meantime;
    // connectionEstablished stores it later under the request's own ID.
    m_currentId = ConnectingId;
    m_host.beforeConnect();
    disconnectAll();
    ActiveConnectionSettings().ClearSettings();
    OracleSession &main = m_host.mainSession();
    main.setConnectParams(logon.connectParams());
    SetMainCaption();
    // The main session is disconnected at this point, so the caption just set reads "Not logged
    // on". Processing events lets it appear before the steps below.
    QCoreApplication::processEvents();

    if (failure == Failure::PasswordExpired) {
        // The dialog connects the main session itself. Even when `logon` got through with an
        // expiry warning, its connection is not taken over and goes away with the local session.
        if (!changeExpiredPassword(request))
            return LogonOutcome::Failed;
    } else {
        main.takeConnection(logon);
    }
    // The windows come before connectionEstablished, so whoever hears connectionChanged finds them
    // already connected, unless one failed.
    const bool windowsConnected = reconnectWindowSessions();
    connectionEstablished(request);
    return windowsConnected ? LogonOutcome::Connected : LogonOutcome::WindowsFailed;
}

bool ConnectionController::connectStored(int id)
{
    // locateId moves the table to the row that current() then reads, so the two belong together.
    // The record is held by value because later steps may move the table again.
    if (!m_connections.locateId(id))
        return false;
    const ConnectionRecord record = m_connections.current();
    const std::optional<QString> password = logonPassword(record);
    // WindowsFailed also gives false here, although the main session is then connected.
    return password && ReconnectDatabase(LogonRequest::fromRecord(record, *password)) == LogonOutcome::Connected;
}

std::optional<QString> ConnectionController::logonPassword(const ConnectionRecord &record)
{
    // A saved password that decodes is used without asking. One that does not falls through to the
    // prompt, with the warning shown only the first time.
    if (record.savePassword()) {
        if (const std::optional<QString> saved = DecodePassw(record.password))
            return saved;
        if (!m_unreadablePasswordsReported) {
            m_unreadablePasswordsReported = true;
            ShowWarningMsg(QStringLiteral("Saved passwords could not be read: the password key file \"password.key\" "
                                          "is missing or was replaced. Please enter the password of each connection; "
                                          "save a connection again to store its password anew."));
        }
    }
    // With no prompt installed the result is the same as Cancel.
    return m_passwordPrompt ? m_passwordPrompt(record) : std::nullopt;
}

bool ConnectionController::logOnStored(OracleSession &session, const ConnectionRecord &record)
{
    const std::optional<ConnectParams> params = storedLogonParams(record);
    if (!params)
        return false;
    // A failing connect() throws to the caller; false is returned only when no password was given.
    session.setConnectParams(*params);
    session.connect();
    return true;
}

std::optional<ConnectParams> ConnectionController::storedLogonParams(const ConnectionRecord &record)
{
    const std::optional<QString> password = logonPassword(record);
    if (!password)
        return std::nullopt;
    ConnectParams params = paramsFor(LogonRequest::fromRecord(record, *password));
    // The caller connects with these parameters itself and does not pass through logOn, so the
    // demo database has to be made ready here.
    if (params.driver == QLatin1String(EmulatorDriver::Name))
        EnsureDemoDatabase();
    return params;
}

void ConnectionController::LogOff()
{
    if (m_host.anyWindowExecuting())
        ShowError(QStringLiteral("You cannot disconnect while one or more windows are still executing"));
    // Comes before the first disconnect, so if the transactions are not settled every session
    // stays connected.
    if (!m_host.settleOpenTransactions())
        throw SilentAbort();
    const WaitCursor waitCursor;
    {
        // While this is set, mainSessionDisconnected ignores the main session's signal; without it
        // showLoggedOff would run from the signal and again below. The rollback restores the flag
        // even when a disconnect throws.
        const QScopedValueRollback switching(m_switching, true);
        for (OracleSession *session : m_host.windowSessions())
            session->disconnect();
        const QList<OracleSession *> services = m_host.serviceSessions();
        // Windows go first, then the service sessions from last to first, and the main session
        // last.
        for (auto it = services.rbegin(); it != services.rend(); ++it)
            (*it)->disconnect();
        m_host.mainSession().disconnect();
    }
    showLoggedOff();
}

void ConnectionController::TestConnect(const LogonRequest &request)
{
    const WaitCursor waitCursor;
    const QString target = connectionText(request.userName, request.server);
    OracleSession session;
    // Every failure is shown here under the "user@server" line and does not reach the caller. The
    // main session and the current ID are not involved.
    try {
        logOn(session, paramsFor(request));
    } catch (const std::exception &error) {
        ShowErrorMsg(target + QLatin1Char('\n') + errorMessage(error));
        return;
    }
    session.disconnect();
    ShowInfoMsg(target + QStringLiteral("\nSuccessfully connected!"));
}

void ConnectionController::adoptStoredConnection(const ConnectionRecord &record)
{
    // Nothing is reconnected: the main session stays as it is, and only the ID and the protection
    // levels change before the signal.
    m_currentId = record.id;
    ActiveConnectionSettings() = record.protection;
    Q_EMIT connectionChanged();
}

void ConnectionController::mainPasswordChanged()
{
    // The ID outlives a log off, so without this check a password could be stored for a connection
    // no longer in use.
    if (isConnected())
        storeChangedPassword(m_currentId, m_host.mainSession().connectParams().password);
}

void ConnectionController::storeChangedPassword(int id, const QString &password)
{
    // IDs up to 0 cover typed logons and ConnectingId; TypedLogonId is the other value that stands
    // for no stored connection.
    if (id <= 0 || id == TypedLogonId || !m_connections.locateId(id))
        return;
    ConnectionRecord record = m_connections.current();
    // A connection set not to save its password must not gain one through a password change.
    if (!record.savePassword())
        return;
    record.password = CodePassw(password);
    m_connections.saveRecord(record, false);
}

QString ConnectionController::GetTitleConnStr() const
{
    const OracleSession &main = m_host.mainSession();
    // Connected as HR to orcl with edition V2, the text is "HR@orcl (V2)"; with no edition the
    // brackets are left out.
    if (!main.isConnected())
        return QStringLiteral("Not logged on");
    QString text = main.connectParams().userName + QLatin1Char('@') + main.connectParams().server;
    if (const QString edition = m_host.sessionEdition(); !edition.isEmpty())
        text += QStringLiteral(" (") + edition + QLatin1Char(')');
    return text;
}

void ConnectionController::SetMainCaption()
{
    const QString connection = GetTitleConnStr();
    m_host.showCaptions(QStringLiteral("Tesmora for Oracle - ") + connection, QStringLiteral("Tesmora - ") + connection);
}

QList<ConnectionController::MenuItem> ConnectionController::connectionMenuItems() const
{
    QList<MenuItem> items;
    const bool connected = isConnected();
    for (const ConnectionRecord &record : m_connections.records()) {
        const QString server = record.isDirect() ? record.databaseString() : record.database;
        // The ID alone is not enough for the check mark, because m_currentId keeps its value after
        // a log off.
        items.append({record.id, connectionText(record.userName, server), connected && record.id == m_currentId});
    }
    return items;
}

ConnectParams ConnectionController::paramsFor(const LogonRequest &request) const
{
    ConnectParams params;
    params.driver = driverFor(request);
    params.userName = request.userName;
    // The quotes are removed only in the parameters, so the session's password can differ from
    // request.password by the quotes alone.
    params.password = WithoutEnclosingQuotes(request.password);
    params.server = request.server;
    params.oracleHome = Preferences().text(QStringLiteral("CBOracleHome"));
    params.direct = request.direct;
    params.connectMode = ConnectModes::modeOfText(request.modeText);
    return params;
}

void ConnectionController::logOn(OracleSession &session, const ConnectParams &params)
{
    // The emulator's database must be there before connect() looks for it.
    if (params.driver == QLatin1String(EmulatorDriver::Name))
        EnsureDemoDatabase();
    session.setConnectParams(params);
    session.connect();
}

std::optional<ConnectionController::Failure> ConnectionController::tryLogOn(OracleSession &session,
                                                                           const ConnectParams &params)
{
    try {
        logOn(session, params);
    } catch (const std::exception &error) {
        return reportFailure(errorMessage(error));
    }
    // A password about to expire lets the logon through with a warning; the user is offered the
    // change as for an expired one.
    const std::optional<OracleError> &warning = session.logonWarning();
    // With warning 28002 and a dialog installed, the result is PasswordExpired although the
    // session is connected. Without a dialog the logon counts as a plain success.
    if (warning && warning->code() == PasswordWillExpireCode && m_expiredPasswordDialog)
        return Failure::PasswordExpired;
    return std::nullopt;
}

bool ConnectionController::changeExpiredPassword(const LogonRequest &request)
{
    OracleSession &main = m_host.mainSession();
    // The dialog is called unchecked: PasswordExpired arises only in tryLogOn and reportFailure,
    // and both test that one is installed. Its answer counts only if the session is really
    // connected.
    return m_expiredPasswordDialog(main, connectionText(request.userName, request.server)) && main.isConnected();
}

bool ConnectionController::reconnectWindowSessions()
{
    const OracleSession &main = m_host.mainSession();
    // Each window takes the main session's parameters, including a password changed a moment ago.
    // The first failure ends the loop, so the user sees one error and not one for every window.
    for (OracleSession *session : m_host.windowSessionsToReconnect()) {
        if (session->isConnected())
            continue;
        session->setConnectParams(main.connectParams());
        try {
            session->connect();
        } catch (const std::exception &error) {
            ShowErrorMsg(errorMessage(error));
            return false;
        }
    }
    return true;
}

void ConnectionController::disconnectAll()
{
    // Same guard as in LogOff: closing the main session here must not be taken for a lost
    // connection.
    const QScopedValueRollback switching(m_switching, true);
    m_host.mainSession().disconnect();
    for (OracleSession *session : m_host.serviceSessions())
        session->disconnect();
    for (OracleSession *session : m_host.windowSessions())
        session->disconnect();
}

void ConnectionController::followMainSession()
{
    // Runs at every ReconnectDatabase; UniqueConnection keeps it to one link, so a loss is handled
    // once.
    connect(&m_host.mainSession(), &OracleSession::afterDisconnect, this, &ConnectionController::mainSessionDisconnected,
            Qt::UniqueConnection);
}

void ConnectionController::mainSessionDisconnected()
{
    // A loss found on a worker arrives queued: the user may have connected again meanwhile.
    if (m_switching || m_host.mainSession().isConnected())
        return;
    showLoggedOff();
}

void ConnectionController::showLoggedOff()
{
    m_host.connectionChanged();
    SetMainCaption();
    // The levels are cleared before the signal, so its receivers do not see those of the closed
    // connection.
    ActiveConnectionSettings().ClearSettings();
    Q_EMIT connectionChanged();
}

ConnectionController::Failure ConnectionController::reportFailure(const QString &message)
{
    // The handler comes in addition to the error box: the method goes on and the message is still
    // shown.
    if (message.startsWith(QLatin1String("ORA-01005")) && m_nullPasswordHandler)
        m_nullPasswordHandler();
    // With a dialog installed no error box appears, since the dialog takes its place. Without one,
    // both codes are reported like any other error.
    const bool expired = message.contains(QLatin1String("ORA-28001")) || message.contains(QLatin1String("ORA-28002"));
    if (expired && m_expiredPasswordDialog)
        return Failure::PasswordExpired;
    ShowErrorMsg(message);
    return Failure::Reported;
}

void ConnectionController::connectionEstablished(const LogonRequest &request)
{
    // The ID and levels are set before the captions and the signal, whose receivers may read them.
    // A request without protection keeps the levels cleared by ReconnectDatabase.
    m_currentId = request.id;
    if (request.protection)
        ActiveConnectionSettings() = *request.protection;
    // An expired password was replaced while logging on.
    if (const QString &password = m_host.mainSession().connectParams().password; password != request.password)
        storeChangedPassword(request.id, password);
    m_connections.addConnectionInfo(request.id);
    SetMainCaption();
    m_host.connectionChanged();
    Q_EMIT connectionChanged();
}
