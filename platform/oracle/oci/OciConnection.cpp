#include "platform/oracle/oci/OciConnection.h"

#include "platform/oracle/oci/OciCursor.h"

#include <QRegularExpression>

using namespace oci;

namespace {

ub4 privilegeMode(ConnectMode mode)
{
    switch (mode) {
    case cmSysOper: return OCI_SYSOPER;
    case cmSysDBA: return OCI_SYSDBA;
    case cmSysASM: return OCI_SYSASM;
    case cmSysBkp: return OCI_SYSBKP;
    case cmSysDG: return OCI_SYSDGD;
    case cmSysKM: return OCI_SYSKMT;
    case cmNormal: break;
    }
    return OCI_DEFAULT;
}

void setText(const OciSession &session, void *handle, ub4 handleType, ub4 attribute, const QByteArray &text)
{
    session.check(session.api().OCIAttrSet(handle, handleType, const_cast<char *>(text.constData()),
                                           ub4(text.size()), attribute, session.err()));
}

const OraText *oraText(const QByteArray &text) { return reinterpret_cast<const OraText *>(text.constData()); }

} // namespace

OciConnection::OciConnection(std::shared_ptr<const OciEnvironment> env, const ConnectParams &params,
                             const QString &connectString, LogonBreak &logonBreak)
    : m_session(std::make_shared<OciSession>())
{
    m_session->env = env;
    m_session->error = OciHandle::handle(env, OCI_HTYPE_ERROR);
    m_session->server = OciHandle::handle(env, OCI_HTYPE_SERVER);
    m_session->service = OciHandle::handle(env, OCI_HTYPE_SVCCTX);
    m_session->user = OciHandle::handle(env, OCI_HTYPE_SESSION);
    m_session->breakError = OciHandle::handle(env, OCI_HTYPE_ERROR);
    logOn(params, connectString, logonBreak);
}

void OciConnection::logOn(const ConnectParams &params, const QString &connectString, LogonBreak &logonBreak)
{
    OciSession &s = *m_session;
    const LogonBreak::Scope breakable(logonBreak, [&s] { s.breakCall(); });
    const RunningCall call(s, RunningCall::Logon::Underway);
    const QByteArray target = toOci(connectString);
    s.check(s.api().OCIServerAttach(s.server.as<OCIServer>(), s.err(), oraText(target), sb4(target.size()), OCI_DEFAULT));
    try {
        s.check(s.api().OCIAttrSet(s.svc(), OCI_HTYPE_SVCCTX, s.server.get(), 0, OCI_ATTR_SERVER, s.err()));
        const QByteArray user = toOci(params.userName);
        const QByteArray password = toOci(params.password);
        setText(s, s.user.get(), OCI_HTYPE_SESSION, OCI_ATTR_USERNAME, user);
        setText(s, s.user.get(), OCI_HTYPE_SESSION, OCI_ATTR_PASSWORD, password);
        s.check(s.api().OCIAttrSet(s.svc(), OCI_HTYPE_SVCCTX, s.user.get(), 0, OCI_ATTR_SESSION, s.err()));
        if (params.newPassword.isEmpty()) {
            // Without a user name the operating-system account logs on (AS SYSDBA and the like).
            const ub4 credentials = params.userName.isEmpty() ? OCI_CRED_EXT : OCI_CRED_RDBMS;
            const sword status = s.api().OCISessionBegin(s.svc(), s.err(), s.user.as<OCISession>(), credentials,
                                                         privilegeMode(params.connectMode));
            s.check(status);
            m_logonWarning = s.warningOf(status);
        } else {
            // The expired-password road: logs on and changes the password in one call.
            const QByteArray newPassword = toOci(params.newPassword);
            s.check(s.api().OCIPasswordChange(s.svc(), s.err(), oraText(user), ub4(user.size()), oraText(password),
                                              ub4(password.size()), oraText(newPassword), ub4(newPassword.size()),
                                              OCI_AUTH | privilegeMode(params.connectMode)));
        }
    } catch (...) {
        s.api().OCIServerDetach(s.server.as<OCIServer>(), s.err(), OCI_DEFAULT);
        throw;
    }
    s.loggedOn = true;
}

OciConnection::~OciConnection()
{
    OciSession &s = *m_session;
    if (!s.loggedOn.exchange(false))
        return;
    // Logging off without a commit rolls back; errors of a dead connection do not matter here.
    s.api().OCITransRollback(s.svc(), s.err(), OCI_DEFAULT);
    s.api().OCISessionEnd(s.svc(), s.err(), s.user.as<OCISession>(), OCI_DEFAULT);
    s.api().OCIServerDetach(s.server.as<OCIServer>(), s.err(), OCI_DEFAULT);
}

std::unique_ptr<DriverCursor> OciConnection::createCursor()
{
    m_session->requireLoggedOn();
    return std::make_unique<OciCursor>(m_session);
}

QString OciConnection::serverVersion()
{
    m_session->requireLoggedOn();
    OraText buffer[512] = {};
    m_session->check(m_session->api().OCIServerVersion(m_session->svc(), m_session->err(), buffer, sizeof buffer,
                                                       OCI_HTYPE_SVCCTX));
    // "Oracle Database 19c Enterprise Edition Release 19.0.0.0.0 - Production": the numbers only.
    static const QRegularExpression version(QStringLiteral(R"(\d+(?:\.\d+)+)"));
    return version.match(QString::fromUtf8(reinterpret_cast<const char *>(buffer))).captured();
}

void OciConnection::ping()
{
    const RunningCall call(*m_session);
    m_session->check(m_session->api().OCIPing(m_session->svc(), m_session->err(), OCI_DEFAULT));
}

void OciConnection::setAutoCommit(bool on)
{
    m_session->autoCommit = on;
}

void OciConnection::commit()
{
    const RunningCall call(*m_session);
    m_session->check(m_session->api().OCITransCommit(m_session->svc(), m_session->err(), OCI_DEFAULT));
    m_session->inTransaction = false;
}

void OciConnection::rollback()
{
    const RunningCall call(*m_session);
    m_session->check(m_session->api().OCITransRollback(m_session->svc(), m_session->err(), OCI_DEFAULT));
    m_session->inTransaction = false;
}

bool OciConnection::inTransaction() const
{
    return m_session->inTransaction;
}

void OciConnection::changePassword(const QString &userName, const QString &oldPassword, const QString &newPassword)
{
    m_session->requireLoggedOn();
    const QByteArray user = toOci(userName);
    const QByteArray oldText = toOci(oldPassword);
    const QByteArray newText = toOci(newPassword);
    m_session->check(m_session->api().OCIPasswordChange(m_session->svc(), m_session->err(), oraText(user),
                                                        ub4(user.size()), oraText(oldText), ub4(oldText.size()),
                                                        oraText(newText), ub4(newText.size()), OCI_DEFAULT));
}

void OciConnection::breakCall()
{
    m_session->breakCall();
}
