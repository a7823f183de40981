#include "platform/oracle/oci/OciEnvironment.h"

#include "platform/oracle/driver/OracleError.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>

using namespace oci;

namespace {

// SQLSTATE buffer required by OCIErrorGet.
constexpr int SqlStateSize = 6;

// The library file a load of `candidates` starts with, when it can be told without loading:
// the first one named by a path that exists. Empty when the search would go to the library path.
QString firstExistingFile(const QList<ClientLibraryCandidate> &candidates)
{
    for (const ClientLibraryCandidate &candidate : candidates) {
        const QFileInfo file(candidate.path);
        if (file.isAbsolute() && file.exists())
            return file.canonicalFilePath();
    }
    return {};
}

} // namespace

std::shared_ptr<OciEnvironment> OciEnvironment::obtain(const QList<ClientLibraryCandidate> &candidates)
{
    static QMutex mutex;
    static std::shared_ptr<OciEnvironment> environment;
    const QMutexLocker lock(&mutex);
    if (!environment) {
        environment.reset(new OciEnvironment(ClientLibrary::load(candidates)));
        return environment;
    }
    // A process holds one client library for good: another one needs a new start.
    const QString wanted = firstExistingFile(candidates);
    const QString loaded = environment->m_library->loadedFile();
    if (!wanted.isEmpty() && wanted != loaded) {
        throw OracleError(0, QStringLiteral("The Oracle client library %1 is in use. Restart the program to use %2.")
                                 .arg(loaded, wanted));
    }
    return environment;
}

OciEnvironment::OciEnvironment(std::unique_ptr<ClientLibrary> library)
    : m_library(std::move(library))
{
    // A full home's library finds its message files and network settings through ORACLE_HOME.
    if (const QString home = m_library->source().oracleHome; !home.isEmpty())
        qputenv("ORACLE_HOME", QFile::encodeName(home));
    // Object mode: XMLType and other object columns describe and fetch only there.
    const sword status = api().OCIEnvNlsCreate(&m_env, OCI_THREADED | OCI_OBJECT, nullptr, nullptr, nullptr, nullptr, 0,
                                               nullptr, AL32UTF8, AL32UTF8);
    if (status != OCI_SUCCESS || !m_env) {
        throw OracleError(0, QStringLiteral("The Oracle client library %1 could not create its environment (status %2).")
                                 .arg(m_library->fileName())
                                 .arg(status));
    }
}

OciEnvironment::~OciEnvironment()
{
    if (m_env)
        api().OCIHandleFree(m_env, OCI_HTYPE_ENV);
}

OracleError OciEnvironment::lastError(sword status, OCIError *err) const
{
    if (status == OCI_INVALID_HANDLE || !err)
        return OracleError(0, QStringLiteral("OCI-%1: invalid handle").arg(-status));
    OraText message[OCI_ERROR_MAXMSG_SIZE] = {};
    OraText sqlState[SqlStateSize] = {};
    sb4 code = 0;
    api().OCIErrorGet(err, 1, sqlState, &code, message, sizeof message, OCI_HTYPE_ERROR);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(message)).trimmed();
    return OracleError(code, text.isEmpty() ? QStringLiteral("OCI call failed with status %1").arg(status) : text);
}

void *OciEnvironment::allocHandle(ub4 type) const
{
    void *handle = nullptr;
    if (api().OCIHandleAlloc(m_env, &handle, type, 0, nullptr) != OCI_SUCCESS)
        throw OracleError(0, QStringLiteral("The Oracle client could not allocate a handle of type %1.").arg(type));
    return handle;
}

void *OciEnvironment::allocDescriptor(ub4 type) const
{
    void *descriptor = nullptr;
    if (api().OCIDescriptorAlloc(m_env, &descriptor, type, 0, nullptr) != OCI_SUCCESS)
        throw OracleError(0, QStringLiteral("The Oracle client could not allocate a descriptor of type %1.").arg(type));
    return descriptor;
}
