#pragma once

#include "platform/oracle/oci/ClientLibrary.h"

#include <QByteArray>
#include <QString>
#include <memory>

class OracleError;

// The loaded client library and its one threaded, object-mode, UTF-8 environment; every connection
// shares it.
// Created on the first connect and kept for the rest of the run.
class OciEnvironment
{
public:
    // The environment, loading the library first when this is the first connect. Throws OracleError
    // (with what to install) when no library can be loaded; the next call tries again. Once one is
    // loaded, candidates that start with another library file raise an error that asks for a restart.
    static std::shared_ptr<OciEnvironment> obtain(const QList<ClientLibraryCandidate> &candidates);

    const oci::Functions &api() const { return m_library->functions(); }
    oci::OCIEnv *env() const { return m_env; }
    QString libraryFile() const { return m_library->fileName(); }

    // The error that an OCI call left in `err`.
    OracleError lastError(oci::sword status, oci::OCIError *err) const;

    void *allocHandle(oci::ub4 type) const;
    void *allocDescriptor(oci::ub4 type) const;

    ~OciEnvironment();

private:
    explicit OciEnvironment(std::unique_ptr<ClientLibrary> library);

    std::unique_ptr<ClientLibrary> m_library;
    oci::OCIEnv *m_env = nullptr;
};

// Text in the environment's character set (UTF-8) and back.
inline QByteArray toOci(const QString &text) { return text.toUtf8(); }
inline QString fromOci(const char *data, qsizetype size) { return QString::fromUtf8(data, size); }
