#include "shell/datamodules/SessionRoutines.h"

#include "core/messages/Messages.h"
#include "core/settings/SettingsStore.h"
#include "platform/oracle/query/OracleQuery.h"
#include "platform/oracle/script/OracleScript.h"
#include "platform/oracle/session/OracleSession.h"
#include "platform/oracle/session/SessionRuns.h"
#include "platform/oracle/statement/OracleSql.h"
#include "shell/datamodules/QueryParams.h"
#include "shell/datamodules/TDM.h"

#include <QScopeGuard>

namespace {

OracleSession &sessionOrMain(OracleSession *ses)
{
    return ses ? *ses : DM->OraSessionMain;
}

// QExecSQLCmd on `ses` with the text `cmd` and no values left from an earlier call.
OracleQuery &execQueryFor(const QString &cmd, OracleSession *ses)
{
    OracleQuery &query = DM->QExecSQLCmd;
    query.close();
    query.setSession(&sessionOrMain(ses));
    query.command() = SqlCommand();
    query.setSql(cmd);
    return query;
}

[[noreturn]] void showStatementError(const QString &cmd, const OracleError &error)
{
    ShowError(cmd + QStringLiteral("\n\n") + error.message());
}

} // namespace

void CheckMainSessionConn_Abort()
{
    if (!DM || !DM->OraSessionMain.isConnected())
        ShowError(QStringLiteral("You haven't connected to database"));
}

void CopySessionParams(const OracleSession &Source, OracleSession &ToSes)
{
    const ConnectParams &from = Source.connectParams();
    ToSes.setUserName(from.userName);
    ToSes.setPassword(from.password);
    ToSes.setServer(from.server);
    ToSes.setHomeName(from.oracleHome);
    if (ToSes.connectParams().direct != from.direct)
        ToSes.setDirect(from.direct);
    ToSes.setConnectMode(from.connectMode);
    // The backend is part of the logon here, so the copy reaches the same database.
    ConnectParams params = ToSes.connectParams();
    params.driver = from.driver;
    ToSes.setConnectParams(params);
}

void UpdateSessionNLSOptions(OracleSession &Ses)
{
    // A session a run holds takes the format once the run has ended; nothing waits for it here.
    SessionRuns::instance().whenFree(&Ses, &Ses, [&Ses] { Ses.setDateFormat(Preferences().text(QStringLiteral("ENLS_DATE_FORMAT"))); });
}

void ExecuteSQLCommandDM(const QString &cmd, OracleSession *ses)
{
    OracleQuery &query = execQueryFor(cmd, ses);
    const auto closeQuery = qScopeGuard([&query] { query.close(); });
    query.execute();
}

bool ExecuteSQLCommandDM_Safe(const QString &cmd, OracleSession *ses)
{
    try {
        ExecuteSQLCommandDM(cmd, ses);
        return true;
    } catch (const OracleError &error) {
        showStatementError(cmd, error);
        return false;
    }
}

QString SelectSQLCommandDM(const QString &cmd, const QStringList &ParamsNames, const QVariantList &ParamsValues,
                           OracleSession *ses)
{
    OracleQuery &query = execQueryFor(cmd, ses);
    const auto closeQuery = qScopeGuard([&query] { query.close(); });
    SetQueryParams(query.command(), ParamsNames, ParamsValues);
    query.open();
    return query.isEmpty() ? QString() : query.value(0).toString();
}

QString SelectSQLCommandDM_Safe(const QString &cmd, const QStringList &ParamsNames, const QVariantList &ParamsValues,
                                OracleSession *ses)
{
    try {
        return SelectSQLCommandDM(cmd, ParamsNames, ParamsValues, ses);
    } catch (const OracleError &error) {
        showStatementError(cmd, error);
    }
}

void SetMainSessionForAllDS(QObject &AForm)
{
    OracleSession *main = &DM->OraSessionMain;
    for (OracleQuery *query : AForm.findChildren<OracleQuery *>())
        query->setSession(main);
    for (OracleSql *statement : AForm.findChildren<OracleSql *>())
        statement->setSession(main);
    for (OracleScript *script : AForm.findChildren<OracleScript *>())
        script->setSession(main);
}

int OracleMajorVersion(const QString &versionText)
{
    const QString trimmed = versionText.trimmed();
    if (trimmed.isEmpty())
        return 100;
    return trimmed.section(QLatin1Char('.'), 0, 0).toInt();
}

int GetOracleVersion()
{
    if (!DM || !DM->OraSessionMain.isConnected())
        return 100;
    return OracleMajorVersion(DM->OraSessionMain.serverVersion());
}

int IdentifierLimit(const QString &versionText)
{
    const int major = OracleMajorVersion(versionText);
    const int minor = versionText.trimmed().section(QLatin1Char('.'), 1, 1).toInt();
    return major > 12 || (major == 12 && minor >= 2) ? 128 : 30;
}

int GetIdentifierLimit()
{
    if (!DM || !DM->OraSessionMain.isConnected())
        return 128;
    return IdentifierLimit(DM->OraSessionMain.serverVersion());
}

QString ClearUserName(const QString &userName)
{
    const QString upper = userName.toUpper();
    const qsizetype open = upper.indexOf(QLatin1Char('['));
    const bool proxyForm = open > 0 && upper.endsWith(QLatin1Char(']')) && open < upper.size() - 1;
    return proxyForm ? upper.mid(open + 1, upper.size() - open - 2) : upper;
}

RetryMode OraSessionMainConnectionLost(ConnectionLostCause cause)
{
    switch (cause) {
    case clUnknown:
    case clConnect:
        return rmReconnect;
    case clExecute:
    case clOpen:
    case clRefresh:
    case clApply:
    case clServiceQuery:
    case clTransStart:
    case clConnectionApply:
        return rmReconnectExecute;
    }
    return rmReconnect;
}
