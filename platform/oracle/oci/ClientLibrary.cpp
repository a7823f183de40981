#include "platform/oracle/oci/ClientLibrary.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/homes/OracleHomes.h"

#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <dlfcn.h>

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

// Libraries the client library needs from its own folder, in the order they depend on each other.
// A folder off the library path (a chosen home, the preference, the program's folder) leaves the
// system's loader unable to find them, so they are loaded from there first.
const QStringList CompanionPatterns = {QStringLiteral("libclntshcore.so*"), QStringLiteral("libnnz*.so*"),
                                       QStringLiteral("libons.so"), QStringLiteral("libmql1.so"),
                                       QStringLiteral("libipc1.so")};

void loadCompanions(const QString &folder)
{
    const QDir dir(folder);
    for (const QString &pattern : CompanionPatterns) {
        for (const QString &file : dir.entryList({pattern}, QDir::Files, QDir::Name)) {
            // Never unloaded: the client library holds on to them for the rest of the run. A
            // companion that fails to load leaves the client library's own load to say why.
            QLibrary companion(dir.filePath(file));
            companion.setLoadHints(QLibrary::ExportExternalSymbolsHint);
            companion.load();
        }
    }
}

QString programFolder()
{
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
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
    OCI_RESOLVE(OCITypeByRef);
    OCI_RESOLVE(OCITypeTypeCode);
    OCI_RESOLVE(OCIDefineObject);
    OCI_RESOLVE(OCIObjectFree);
    OCI_RESOLVE(OCITypeCollElem);
    OCI_RESOLVE(OCITypeElemTypeCode);
    OCI_RESOLVE(OCICollSize);
    OCI_RESOLVE(OCICollGetElem);
    OCI_RESOLVE(OCIStringPtr);
    OCI_RESOLVE(OCIStringSize);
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
        candidates.append({libraryInFolder(home->libraryDir()), QStringLiteral("Oracle home %1").arg(home->name),
                           home->instantClient ? QString() : home->path});
    if (const QString own = programFolder(); !own.isEmpty())
        candidates.append({libraryInFolder(own), QStringLiteral("the program's folder")});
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
        if (failure.isEmpty()) {
            library->m_source = candidate;
            return library;
        }
        attempts.append(QStringLiteral("- %1 (%2): %3").arg(candidate.path, candidate.origin, failure));
    }
    throw OracleError(0, QStringLiteral("The Oracle client library (%1) could not be loaded.\n\n"
                                        "Install Oracle Instant Client (the Basic or Basic Light package) or a full "
                                        "Oracle client, put its library folder on LD_LIBRARY_PATH or set ORACLE_HOME "
                                        "to it, and start the program again. The Demo connection works without it.\n\n"
                                        "Looked for:\n%2")
                             .arg(LibraryName, attempts.join(u'\n')));
}

QString ClientLibrary::loadedFile() const
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<const void *>(m_functions.OCIEnvNlsCreate), &info) || !info.dli_fname)
        return m_library.fileName();
    return QFileInfo(QFile::decodeName(info.dli_fname)).canonicalFilePath();
}

QString ClientLibrary::open(const QString &path)
{
    const QFileInfo file(path);
    if (file.isAbsolute()) {
        if (!file.exists())
            return QStringLiteral("the file does not exist");
        loadCompanions(file.path());
    }
    m_library.setFileName(path);
    if (!m_library.load())
        return m_library.errorString();
    const QStringList missing = resolveAll(m_library, m_functions);
    if (missing.isEmpty())
        return {};
    m_library.unload();
    return QStringLiteral("the library lacks %1; Oracle client 11.2 or later is needed").arg(missing.join(QStringLiteral(", ")));
}
