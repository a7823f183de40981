#pragma once

#include <QList>
#include <QString>

// The client library file in a folder: libclntsh.so, else the newest versioned libclntsh.so.N.M;
// empty when the folder holds neither.
QString clientLibraryFileIn(const QString &dir);

// An installed Oracle client: a full Oracle home (libraries in lib/) or an Instant Client folder
// (libraries in the folder itself). Both keep their network configuration in network/admin.
struct OracleHome
{
    QString name;
    QString path;
    bool instantClient = false;

    QString libraryDir() const;
    QString tnsNamesPath() const;
};

// Where the installed clients are looked for; fromEnvironment() reads the running process's.
struct OracleHomeSources
{
    QString oracleHome;  // ORACLE_HOME
    QString libraryPath; // LD_LIBRARY_PATH
    QString tnsAdmin;    // TNS_ADMIN
    QString oratabPath = QStringLiteral("/etc/oratab");

    static OracleHomeSources fromEnvironment();
};

// The installed Oracle homes in a fixed order: ORACLE_HOME, the homes of the oratab file in file
// order, then Instant Client folders on the library path. A folder is listed once, under the name
// of its last path element (or its full path when another home already has that name).
class OracleHomes
{
public:
    explicit OracleHomes(const OracleHomeSources &sources);

    const QList<OracleHome> &homes() const { return m_homes; }

    // The home of that name or path (compared without regard to case); an empty name picks the first
    // home. Null when there is no such home.
    const OracleHome *find(const QString &name) const;

    // The tnsnames.ora in use with the named home: TNS_ADMIN's when that is set, else the home's.
    // Empty when neither exists.
    QString tnsNamesPath(const QString &homeName) const;

private:
    void add(const QString &path);

    QList<OracleHome> m_homes;
    QString m_tnsAdmin;
};
