#pragma once

#include "platform/oracle/session/ConnectionLoss.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

class OracleSession;
class QObject;

// The database services every subsystem calls; they act on the main session of `DM` unless a
// session is passed. All run on the GUI thread.

// Ends the current action with "You haven't connected to database" when the main session is down.
void CheckMainSessionConn_Abort();

// Gives `ToSes` the logon of `Source`: user, password, server, Oracle home, direct mode, connect mode.
void CopySessionParams(const OracleSession &Source, OracleSession &ToSes);

// The session's NLS_DATE_FORMAT from the preference "ENLS_DATE_FORMAT"; an empty text keeps the
// server's default. The session passes the mask as a quoted literal and ignores a refused one.
// A session a run holds takes it when the run ends.
void UpdateSessionNLSOptions(OracleSession &Ses);

// Runs one statement on `ses` (the main session when null); errors reach the caller.
void ExecuteSQLCommandDM(const QString &cmd, OracleSession *ses = nullptr);
// As above; an error is shown with the statement and ends the action. True when it ran.
bool ExecuteSQLCommandDM_Safe(const QString &cmd, OracleSession *ses = nullptr);

// The first column of the first row as text, empty without rows. Parameters and macros are set by
// SetQueryParams.
QString SelectSQLCommandDM(const QString &cmd, const QStringList &ParamsNames = {},
                           const QVariantList &ParamsValues = {}, OracleSession *ses = nullptr);
QString SelectSQLCommandDM_Safe(const QString &cmd, const QStringList &ParamsNames = {},
                                const QVariantList &ParamsValues = {}, OracleSession *ses = nullptr);

// Puts every query, SQL statement and script owned by `AForm` (at any depth) on the main session;
// windows that always work on the main session call it when they are made.
void SetMainSessionForAllDS(QObject &AForm);

// The server's major version; 100 (the newest SQL variants) while the main session is down.
int GetOracleVersion();
int OracleMajorVersion(const QString &versionText);
// The longest name the server takes: 128 from 12.2 on, else 30; 128 while the main session is down.
int IdentifierLimit(const QString &versionText);
int GetIdentifierLimit();

// The upper-case user name; of a proxy logon "proxy[user]" the user between the brackets.
QString ClearUserName(const QString &userName);

// The retry rule of the three sessions of `DM`: reconnect only for a loss while connecting or of
// unknown cause, reconnect and repeat for the rest (the session repeats only what is safe).
RetryMode OraSessionMainConnectionLost(ConnectionLostCause cause);
