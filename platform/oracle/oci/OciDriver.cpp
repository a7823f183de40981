#include "platform/oracle/oci/OciDriver.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/homes/OracleHomes.h"
#include "platform/oracle/net/DirectAddress.h"
#include "platform/oracle/net/NetConfigError.h"
#include "platform/oracle/net/TnsNames.h"
#include "platform/oracle/oci/ClientLibrarySetting.h"
#include "platform/oracle/oci/OciConnection.h"

QString OciDriver::name() const
{
    return QStringLiteral("oci");
}

std::unique_ptr<DriverConnection> OciDriver::connect(const ConnectParams &params, LogonBreak &logonBreak)
{
    const OracleHomes homes(OracleHomeSources::fromEnvironment());
    QString connectString;
    try {
        connectString = connectStringFor(params, homes.tnsNamesPath(params.oracleHome));
    } catch (const NetConfigError &error) {
        throw OracleError(0, error.message());
    }
    const auto env = OciEnvironment::obtain(
        clientLibraryCandidates(ClientLibrarySetting::current().ociLibraryPath(), homes.find(params.oracleHome)));
    return std::make_unique<OciConnection>(env, params, connectString, logonBreak);
}

QString connectStringFor(const ConnectParams &params, const QString &tnsNamesPath)
{
    if (params.direct)
        return DirectAddress::fromDatabaseString(params.server).connectDescriptor();
    if (!tnsNamesPath.isEmpty()) {
        if (const auto descriptor = TnsNames::readFile(tnsNamesPath).descriptor(params.server.trimmed()))
            return *descriptor;
    }
    return params.server;
}
