#include "platform/oracle/oci/OciSession.h"

#include "platform/oracle/driver/OracleError.h"

void OciSession::check(oci::sword status) const
{
    if (status == oci::OCI_SUCCESS || status == oci::OCI_SUCCESS_WITH_INFO || status == oci::OCI_NO_DATA)
        return;
    const OracleError error = env->lastError(status, err());
    if (error.isCancelled())
        api().OCIReset(svc(), err());
    throw error;
}

void OciSession::requireLoggedOn() const
{
    if (!loggedOn)
        throw OracleError::fromCode(OracleError::NotConnectedCode, QStringLiteral("not connected to ORACLE"));
}
