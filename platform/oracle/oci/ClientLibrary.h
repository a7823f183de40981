#pragma once

#include "platform/oracle/oci/OciApi.h"

#include <QLibrary>
#include <QList>
#include <QString>
#include <memory>

struct OracleHome;

// One place the client library may be: a file path, or a bare file name that the system's
// loader looks up on the library path.
struct ClientLibraryCandidate
{
    QString path;
    QString origin; // where the candidate came from, for the error text
    // The full Oracle home the library belongs to: ORACLE_HOME is set to it before the library's
    // environment is created. Empty for Instant Client and other folders.
    QString oracleHome = {};
};

// The places to try, in order: the preferred library alone when one is set (a file, or a folder
// holding one); otherwise the home's library folder, the program's own folder, then the library
// path.
QList<ClientLibraryCandidate> clientLibraryCandidates(const QString &preferredPath, const OracleHome *home);

// The loaded Oracle client library with every function this backend calls.
class ClientLibrary
{
public:
    // Loads the first candidate that loads and offers every function. Throws OracleError, saying
    // what to install and each place looked at with the reason it failed, when none does.
    static std::unique_ptr<ClientLibrary> load(const QList<ClientLibraryCandidate> &candidates);

    const oci::Functions &functions() const { return m_functions; }
    QString fileName() const { return m_library.fileName(); }
    // The file the library was loaded from, with its full path also when the system's loader found
    // it on the library path.
    QString loadedFile() const;
    // The candidate it was loaded from.
    const ClientLibraryCandidate &source() const { return m_source; }

private:
    ClientLibrary() = default;
    // Empty on success, else why this library cannot be used.
    QString open(const QString &path);

    QLibrary m_library;
    ClientLibraryCandidate m_source;
    oci::Functions m_functions{};
};
