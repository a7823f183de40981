/*
 * Tests how the Oracle client library is searched for and loaded, how the OCI environment is built
 * on it, and which connect string is used. Each test lays out files under a temporary folder and
 * turns a preference or a home into an ordered candidate list. That list goes to
 * ClientLibrary::load or OciEnvironment::obtain, while one test reaches the search through
 * OciDriver::connect. Failures arrive as OracleError, and the tests check its message text.
 * ORACLE_HOME belongs to the process, not to a test, so a test that depends on it must set its
 * starting state itself.
 */
#include "platform/oracle/driver/ConnectParams.h"
#include "platform/oracle/driver/DriverConnection.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/homes/OracleHomes.h"
#include "StubClientFixture.h"

#include "platform/oracle/oci/ClientLibrary.h"
#include "platform/oracle/oci/ClientLibrarySetting.h"
#include "platform/oracle/oci/OciDriver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QStringList paths(const QList<ClientLibraryCandidate> &candidates)
{
    QStringList result;
    for (const ClientLibraryCandidate &candidate : candidates)
        result.append(candidate.path);
    return result;
}

class ClientLibraryTest : public ::testing::Test
{
protected:
    // Returns the full path of the new file. The default content leaves an empty file, enough
    // where a test only lists candidates and loads nothing.
    QString touch(const QString &relative, const QByteArray &content = {})
    {
        const QString file = QDir(root.path()).filePath(relative);
        // QFile creates no folders, so the parent must exist before the open.
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
        return file;
    }

    // The stub client library and its companion, copied into a folder off the library path.
    QString copyStubInto(const QString &relative)
    {
        const QDir own(QCoreApplication::applicationDirPath());
        const QDir target(QDir(root.path()).filePath(relative));
        QDir().mkpath(target.path());
        // QFile::copy refuses to overwrite, so a folder can be filled only once per test. Both
        // stubs must lie beside the test program.
        for (const char *file : {"libclntsh.so", "libnnz.so"})
            EXPECT_TRUE(QFile::copy(own.filePath(QString::fromLatin1(file)), target.filePath(QString::fromLatin1(file))));
        return target.path();
    }

    // The fixture is built anew for each test and the folder is deleted with it, so no library
    // file is left for the next test to find.
    QTemporaryDir root;
};

TEST_F(ClientLibraryTest, PreferenceAloneWinsElseHomeThenProgramFolderThenLibraryPath)
{
    OracleHome home{QStringLiteral("ic"), QDir(root.path()).filePath(QStringLiteral("ic")), true};
    const QString homeLibrary = touch(QStringLiteral("ic/libclntsh.so.19.1"));
    const QString preferred = touch(QStringLiteral("pref/libclntsh.so.21.1"));

    // A preference naming a file is used as given after trimming the blanks, and the home adds
    // nothing to the list.
    EXPECT_EQ(paths(clientLibraryCandidates(QStringLiteral(" /opt/x/libclntsh.so "), &home)),
              QStringList({"/opt/x/libclntsh.so"}));
    // A preference naming a folder is resolved to the library inside it, here the versioned
    // libclntsh.so.21.1.
    EXPECT_EQ(paths(clientLibraryCandidates(QFileInfo(preferred).path(), &home)), QStringList({preferred}));

    const QString ownLibrary = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libclntsh.so"));
    const QStringList found = paths(clientLibraryCandidates(QString(), &home));
    // Fatal, because the indexed reads below need the entries: home, program folder, plain name
    // and at least one versioned name.
    ASSERT_GE(found.size(), 4);
    EXPECT_EQ(found.at(0), homeLibrary);
    EXPECT_EQ(found.at(1), ownLibrary);
    // A bare name without a folder leaves the search to the dynamic loader and its library path.
    EXPECT_EQ(found.at(2), QStringLiteral("libclntsh.so"));
    // Only membership is checked, so versioned names may be added or reordered after the plain
    // one.
    EXPECT_TRUE(found.mid(3).contains(QStringLiteral("libclntsh.so.19.1")));

    const QStringList withoutHome = paths(clientLibraryCandidates(QString(), nullptr));
    EXPECT_EQ(withoutHome.first(), ownLibrary);
    EXPECT_FALSE(withoutHome.contains(homeLibrary));

    // Only a full home is announced in ORACLE_HOME; an Instant Client folder needs none.
    EXPECT_EQ(clientLibraryCandidates(QString(), &home).first().oracleHome, QString());
    // Only the flag changes. The first candidate must still belong to the home, now carrying its
    // path for ORACLE_HOME.
    home.instantClient = false;
    EXPECT_EQ(clientLibraryCandidates(QString(), &home).first().oracleHome, home.path);
}

TEST_F(ClientLibraryTest, FailureSaysWhatToInstallAndWhyEachPlaceFailed)
{
    const QString missing = QDir(root.path()).filePath(QStringLiteral("home/lib/libclntsh.so"));
    // This file exists but is no shared object, so the reason comes from the loader. Its wording
    // varies, which is why the check below stops after the colon.
    const QString damaged = touch(QStringLiteral("damaged/libclntsh.so"), "not a library");
    const QList<ClientLibraryCandidate> candidates = {
        {missing, QStringLiteral("Oracle home home")},
        {damaged, QStringLiteral("the OCI library preference")},
        // A real library that is not the client: it loads but offers none of the functions.
        {QStringLiteral("libm.so.6"), QStringLiteral("library path")},
    };
    try {
        ClientLibrary::load(candidates);
        // FAIL returns from the test instead of throwing, so the handler below sees nothing but
        // errors from load.
        FAIL() << "a library was loaded";
    } catch (const OracleError &error) {
        const QString message = error.message();
        EXPECT_TRUE(message.contains(QStringLiteral("Install Oracle Instant Client"))) << qPrintable(message);
        EXPECT_TRUE(message.contains(QStringLiteral("LD_LIBRARY_PATH")));
        EXPECT_TRUE(message.contains(missing + QStringLiteral(" (Oracle home home): the file does not exist")));
        EXPECT_TRUE(message.contains(damaged + QStringLiteral(" (the OCI library preference): ")));
        EXPECT_TRUE(message.contains(QStringLiteral("libm.so.6 (library path): the library lacks OCIEnvNlsCreate")));
    }
}

TEST_F(ClientLibraryTest, ConnectWithoutALoadableClientLibraryRaisesTheInstallError)
{
    // The folder exists but stays empty. As a preference excludes every other place, a client
    // installed on the machine cannot make this connect succeed.
    const QString folder = QDir(root.path()).filePath(QStringLiteral("client"));
    QDir().mkpath(folder);
    class Preference : public ClientLibrarySetting
    {
    public:
        explicit Preference(QString path)
            : m_path(std::move(path))
        {
        }
        QString ociLibraryPath() const override { return m_path; }

    private:
        QString m_path;
    };
    // The setting takes ownership of the object, which keeps its own copy of the path.
    ClientLibrarySetting::install(std::make_unique<Preference>(folder));

    ConnectParams params;
    params.userName = QStringLiteral("scott");
    params.password = QStringLiteral("tiger");
    params.server = QStringLiteral("orcl");
    try {
        OciDriver().connect(params);
        FAIL() << "connected without a client library";
    } catch (const OracleError &error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("The Oracle client library (libclntsh.so) could not be loaded.")));
        // Even an empty folder yields a candidate with the plain library name, so the message can
        // tell the user which place was tried.
        EXPECT_TRUE(error.message().contains(folder + QStringLiteral("/libclntsh.so (the OCI library preference)")));
    }
}

TEST_F(ClientLibraryTest, ALibraryOffTheLibraryPathLoadsItsCompanionsFromItsFolderFirst)
{
    const QString folder = copyStubInto(QStringLiteral("instantclient"));
    // The folder is not on the library path, so the loader would not find libnnz.so there by
    // itself. The load succeeds only if the companion is dealt with as well.
    const std::unique_ptr<ClientLibrary> library = ClientLibrary::load(clientLibraryCandidates(folder, nullptr));
    EXPECT_EQ(library->fileName(), folder + QStringLiteral("/libclntsh.so"));
}

TEST_F(ClientLibraryTest, AFullHomeIsAnnouncedAndAnotherLibraryAfterItNeedsARestart)
{
    // A value inherited from the shell could otherwise pass for the one the code has to set.
    qunsetenv("ORACLE_HOME");
    const OracleHome home{QStringLiteral("dbhome"), QDir(root.path()).filePath(QStringLiteral("dbhome")), false};
    // A full home keeps its libraries in lib, unlike the Instant Client folder above, which holds
    // them directly.
    copyStubInto(QStringLiteral("dbhome/lib"));
    const auto environment = OciEnvironment::obtain(clientLibraryCandidates(QString(), &home));
    // Opened on the very file the environment loaded, so it reports what that copy of the stub
    // saw.
    const StubClient stub(environment->libraryFile());
    EXPECT_EQ(stub.environmentHome(), home.path);
    EXPECT_EQ(stub.environmentMode(), oci::OCI_THREADED | oci::OCI_OBJECT);

    // Asking again with the same candidates gives the same environment object, not a second one.
    EXPECT_EQ(OciEnvironment::obtain(clientLibraryCandidates(QString(), &home)), environment);
    try {
        // The program's folder holds another copy of the library.
        OciEnvironment::obtain(clientLibraryCandidates(QString(), nullptr));
        FAIL() << "a second client library was taken for the first";
    } catch (const OracleError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("Restart the program"))) << qPrintable(error.message());
    }
}

TEST_F(ClientLibraryTest, ConnectStringIsTheDirectDescriptorOrTheAliasOfTheHomesFile)
{
    // The alias is written in lower case and asked for as ORCL, so the lookup must ignore case.
    // The descriptor also comes back without its blanks.
    const QString tnsNames = touch(QStringLiteral("tnsnames.ora"), "orcl = (DESCRIPTION = (ADDRESS = (HOST = db)(PORT = 1521)))\n");
    ConnectParams params;
    params.server = QStringLiteral("ORCL");
    EXPECT_EQ(connectStringFor(params, tnsNames), QStringLiteral("(DESCRIPTION=(ADDRESS=(HOST=db)(PORT=1521)))"));
    // A name that is no alias in the file passes through unchanged, as it does when there is no
    // file.
    params.server = QStringLiteral("db:1521/other");
    EXPECT_EQ(connectStringFor(params, tnsNames), QStringLiteral("db:1521/other"));
    EXPECT_EQ(connectStringFor(params, QString()), QStringLiteral("db:1521/other"));

    // In direct mode the server text is split into host, port and SID: db:1522:sid=X gives
    // HOST=db, PORT=1522 and SID=X.
    params.direct = true;
    params.server = QStringLiteral("db:1522:sid=X");
    EXPECT_EQ(connectStringFor(params, tnsNames),
              QStringLiteral("(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=db)(PORT=1522))(CONNECT_DATA=(SID=X)))"));
}

} // namespace
