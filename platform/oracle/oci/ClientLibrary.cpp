#include "platform/oracle/oci/ClientLibrary.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/homes/OracleHomes.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString LibraryName = QStringLiteral("libclntsh.so");
// Sonames of released clients, newest first, for systems that carry no plain libclntsh.so link.
const QStringList VersionedNames = {QStringLiteral("libclntsh.so.23.1"), QStringLiteral("libclntsh.so.21.1"),
                                    QStringLiteral("libclntsh.so.19.1"), QStringLiteral("libclntsh.so.18.1"),
                                    QStringLiteral("libclntsh.so.12.1"), QStringLiteral("libclntsh.so.11.1")};

QString libraryInFolder(const QString &dir)
{
    const QString found = clientLibraryFileIn(dir);
    return found.isEmpty() ? QDir(dir).filePath(LibraryName) : found;
}

template<class Function>
void resolve(QLibrary &library, const char *name, Function &function, QStringList &missing)
{
    function = reinterpret_cast<Function>(library.resolve(name));
    if (!function)
        missing.append(QString::fromLatin1(name));
}

QStringList resolveAll(QLibrary &library, oci::Functions &f)
{
    QStringList missing;
#define OCI_RESOLVE(name) resolve(library, #name, f.name, missing)
    OCI_RESOLVE(OCIEnvNlsCreate);
    OCI_RESOLVE(OCIHandleAlloc);
    OCI_RESOLVE(OCIHandleFree);
    OCI_RESOLVE(OCIDescriptorAlloc);
    OCI_RESOLVE(OCIDescriptorFree);
    OCI_RESOLVE(OCIAttrSet);
    OCI_RESOLVE(OCIAttrGet);
    OCI_RESOLVE(OCIErrorGet);
    OCI_RESOLVE(OCIServerAttach);
    OCI_RESOLVE(OCIServerDetach);
    OCI_RESOLVE(OCIServerVersion);
    OCI_RESOLVE(OCISessionBegin);
    OCI_RESOLVE(OCISessionEnd);
    OCI_RESOLVE(OCIPasswordChange);
    OCI_RESOLVE(OCIPing);
    OCI_RESOLVE(OCIBreak);
    OCI_RESOLVE(OCIReset);
    OCI_RESOLVE(OCITransCommit);
    OCI_RESOLVE(OCITransRollback);
    OCI_RESOLVE(OCIStmtPrepare2);
    OCI_RESOLVE(OCIStmtRelease);
    OCI_RESOLVE(OCIStmtExecute);
    OCI_RESOLVE(OCIStmtFetch2);
    OCI_RESOLVE(OCIStmtGetPieceInfo);
    OCI_RESOLVE(OCIStmtSetPieceInfo);
    OCI_RESOLVE(OCIParamGet);
    OCI_RESOLVE(OCIDefineByPos);
    OCI_RESOLVE(OCIBindByName);
    OCI_RESOLVE(OCILobGetLength2);
    OCI_RESOLVE(OCILobRead2);
    OCI_RESOLVE(OCILobWrite2);
    OCI_RESOLVE(OCILobCreateTemporary);
    OCI_RESOLVE(OCILobFreeTemporary);
    OCI_RESOLVE(OCILobFileOpen);
    OCI_RESOLVE(OCILobFileClose);
    OCI_RESOLVE(OCIDateTimeConstruct);
    OCI_RESOLVE(OCIDateTimeGetDate);
    OCI_RESOLVE(OCIDateTimeGetTime);
    OCI_RESOLVE(OCIDateTimeGetTimeZoneOffset);
    OCI_RESOLVE(OCIIntervalToText);
#undef OCI_RESOLVE
    return missing;
}

} // namespace

QList<ClientLibraryCandidate> clientLibraryCandidates(const QString &preferredPath, const OracleHome *home)
{
    if (!preferredPath.trimmed().isEmpty()) {
        const QString path = preferredPath.trimmed();
        return {{QFileInfo(path).isDir() ? libraryInFolder(path) : path, QStringLiteral("the OCI library preference")}};
    }
    QList<ClientLibraryCandidate> candidates;
    if (home)
        candidates.append({libraryInFolder(home->libraryDir()), QStringLiteral("Oracle home %1").arg(home->name)});
    candidates.append({LibraryName, QStringLiteral("library path")});
    for (const QString &name : VersionedNames)
        candidates.append({name, QStringLiteral("library path")});
    return candidates;
}

std::unique_ptr<ClientLibrary> ClientLibrary::load(const QList<ClientLibraryCandidate> &candidates)
{
    QStringList attempts;
    for (const ClientLibraryCandidate &candidate : candidates) {
        std::unique_ptr<ClientLibrary> library(new ClientLibrary);
        const QString failure = library->open(candidate.path);
        if (failure.isEmpty())
            return library;
        attempts.append(QStringLiteral("- %1 (%2): %3").arg(candidate.path, candidate.origin, failure));
    }
    throw OracleError(0, QStringLiteral("The Oracle client library (%1) could not be loaded.\n\n"
                                        "Install Oracle Instant Client (the Basic or Basic Light package) or a full "
                                        "Oracle client, put its library folder on LD_LIBRARY_PATH or set ORACLE_HOME "
                                        "to it, and start the program again. The Demo connection works without it.\n\n"
                                        "Looked for:\n%2")
                             .arg(LibraryName, attempts.join(u'\n')));
}

QString ClientLibrary::open(const QString &path)
{
    if (QFileInfo(path).isAbsolute() && !QFileInfo::exists(path))
        return QStringLiteral("the file does not exist");
    m_library.setFileName(path);
    if (!m_library.load())
        return m_library.errorString();
    const QStringList missing = resolveAll(m_library, m_functions);
    if (missing.isEmpty())
        return {};
    m_library.unload();
    return QStringLiteral("the library lacks %1; Oracle client 11.2 or later is needed").arg(missing.join(QStringLiteral(", ")));
}
