#include "platform/oracle/oci/OciSession.h"

#include "platform/oracle/driver/OracleError.h"

#include <utility>

void OciSession::check(oci::sword status) const
{
    if (status == oci::OCI_SUCCESS || status == oci::OCI_SUCCESS_WITH_INFO || status == oci::OCI_NO_DATA)
        return;
    throw env->lastError(status, err());
}

std::optional<OracleError> OciSession::warningOf(oci::sword status) const
{
    if (status != oci::OCI_SUCCESS_WITH_INFO)
        return std::nullopt;
    OracleError warning = env->lastError(status, err());
    if (warning.code() == 0)
        return std::nullopt;
    return warning;
}

void OciSession::noteTransactionState(oci::ub2 statementType)
{
    oci::boolean open = 0;
    if (api().OCIAttrGet(user.get(), oci::OCI_HTYPE_SESSION, &open, nullptr, oci::OCI_ATTR_TRANSACTION_IN_PROGRESS, err())
        == oci::OCI_SUCCESS) {
        inTransaction = open != 0;
        return;
    }
    const bool ddl = statementType == oci::OCI_STMT_CREATE || statementType == oci::OCI_STMT_DROP
                  || statementType == oci::OCI_STMT_ALTER;
    inTransaction = !ddl;
}

void OciSession::requireLoggedOn() const
{
    if (!loggedOn)
        throw OracleError::fromCode(OracleError::NotConnectedCode, QStringLiteral("not connected to ORACLE"));
}

void OciSession::breakCall()
{
    const std::lock_guard lock(m_breakMutex);
    if (!m_callRunning)
        return;
    // The server handle reaches a logon under way as well as a logged-on session's calls.
    api().OCIBreak(server.get(), breakError.as<oci::OCIError>());
    m_breakSent = true;
}

RunningCall::RunningCall(OciSession &session, Logon logon)
    : m_session(session)
{
    if (logon == Logon::Required)
        m_session.requireLoggedOn();
    const std::lock_guard lock(m_session.m_breakMutex);
    m_session.m_callRunning = true;
}

RunningCall::~RunningCall()
{
    const std::lock_guard lock(m_session.m_breakMutex);
    m_session.m_callRunning = false;
    // The break's own error handle: the call's error record must survive the reset until it is read.
    if (std::exchange(m_session.m_breakSent, false))
        m_session.api().OCIReset(m_session.server.get(), m_session.breakError.as<oci::OCIError>());
}
