/*
 * Checks how client installations are discovered, looked up and searched for their files, using a
 * temporary directory tree in place of real installations. The tests create folders and library
 * files through the fixture's helpers, put paths into that tree in an OracleHomeSources and build
 * an OracleHomes from it. The expectations cover order, duplicates, naming and the fallbacks for
 * tnsnames.ora. The search for a library file within one folder is a free function and is tested
 * without any sources.
 */
#include "platform/oracle/homes/OracleHomes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class OracleHomesTest : public ::testing::Test
{
protected:
    QString path(const QString &relative) const { return QDir(root.path()).filePath(relative); }

    // Creates missing parent folders first, because QFile does not create them. The returned path
    // is not canonical, unlike the one from makeDir.
    QString touch(const QString &relative, const QByteArray &content = {})
    {
        const QString file = path(relative);
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
        return file;
    }

    // The folder must exist before its path is resolved, since canonicalFilePath returns an empty
    // string for a missing one. Resolving links keeps string comparisons valid where the temporary
    // directory is reached through a symbolic link.
    QString makeDir(const QString &relative)
    {
        QDir().mkpath(path(relative));
        return QFileInfo(path(relative)).canonicalFilePath();
    }

    QString makeFullHome(const QString &relative)
    {
        touch(relative + QStringLiteral("/lib/libclntsh.so"));
        makeDir(relative + QStringLiteral("/bin"));
        return makeDir(relative);
    }

    // Removed with its contents when the fixture is destroyed; gtest builds a new fixture for each
    // test, so no files carry over.
    QTemporaryDir root;
};

TEST_F(OracleHomesTest, ListsEnvironmentOratabAndLibraryPathHomesOnceInThatOrder)
{
    const QString envHome = makeFullHome(QStringLiteral("u01/db19"));
    const QString oratabHome = makeFullHome(QStringLiteral("u02/dbhome_1"));
    const QString clashingHome = makeFullHome(QStringLiteral("u03/dbhome_1"));
    touch(QStringLiteral("ic/instantclient_21_1/libclntsh.so.21.1"));
    const QString instantClient = makeDir(QStringLiteral("ic/instantclient_21_1"));
    const QString noLibrary = makeDir(QStringLiteral("empty"));

    OracleHomeSources sources;
    // The trailing slash must not show up in the listed path, nor make the oratab entry for the
    // same folder count as a second home.
    sources.oracleHome = envHome + u'/';
    // Of the four entries, the first repeats the environment's home and the third names a folder
    // that was never created, so only orcl and other add a home.
    sources.oratabPath = touch(QStringLiteral("oratab"), QStringLiteral("# comment\n"
                                                                         "\n"
                                                                         "*:%1:N\n"
                                                                         "orcl:%2:Y\n"
                                                                         "stale:%3:N\n"
                                                                         "other:%4:N\n"
                                                                         "malformed line\n")
                                                              .arg(envHome, oratabHome, path(QStringLiteral("gone")), clashingHome)
                                                              .toLocal8Bit());
    // The first folder holds no library, the second is the lib folder of a home already listed and
    // the last entry is empty, which leaves the instant client as the one addition.
    sources.libraryPath = QStringList({noLibrary, oratabHome + QStringLiteral("/lib"), instantClient, QString()}).join(u':');

    const OracleHomes homes(sources);
    ASSERT_EQ(homes.homes().size(), 4);
    const auto describe = [](const OracleHome &home) {
        return QStringList({home.name, home.path, home.instantClient ? "ic" : "full", home.libraryDir()}).join(u'|');
    };
    EXPECT_EQ(describe(homes.homes().at(0)), QStringLiteral("db19|%1|full|%1/lib").arg(envHome));
    EXPECT_EQ(describe(homes.homes().at(1)), QStringLiteral("dbhome_1|%1|full|%1/lib").arg(oratabHome));
    // The folder name dbhome_1 is already taken by the u02 home, so this later one is named by its
    // full path.
    EXPECT_EQ(describe(homes.homes().at(2)), QStringLiteral("%1|%1|full|%1/lib").arg(clashingHome));
    EXPECT_EQ(describe(homes.homes().at(3)), QStringLiteral("instantclient_21_1|%1|ic|%1").arg(instantClient));
}

TEST_F(OracleHomesTest, FindsByNameOrPathIgnoringCaseAndEmptyNameMeansFirst)
{
    OracleHomeSources sources;
    sources.oracleHome = makeFullHome(QStringLiteral("DbHome"));
    sources.oratabPath = path(QStringLiteral("no-oratab"));
    const OracleHomes homes(sources);

    ASSERT_NE(homes.find(QString()), nullptr);
    // Compares pointers, so both lookups must return the same entry of the list and not just equal
    // ones.
    EXPECT_EQ(homes.find(QStringLiteral("dbhome")), homes.find(QString()));
    EXPECT_EQ(homes.find(sources.oracleHome), homes.find(QString()));
    EXPECT_EQ(homes.find(QStringLiteral("other")), nullptr);
    EXPECT_EQ(OracleHomes(OracleHomeSources{{}, {}, {}, path(QStringLiteral("no-oratab"))}).find(QString()), nullptr);
}

TEST_F(OracleHomesTest, TnsNamesFileComesFromTnsAdminBeforeTheHome)
{
    OracleHomeSources sources;
    sources.oracleHome = makeFullHome(QStringLiteral("home"));
    sources.oratabPath = path(QStringLiteral("no-oratab"));
    const QString homeFile = touch(QStringLiteral("home/network/admin/tnsnames.ora"));
    const QString adminFile = touch(QStringLiteral("admin/tnsnames.ora"));

    sources.tnsAdmin = path(QStringLiteral("admin"));
    EXPECT_EQ(OracleHomes(sources).tnsNamesPath(QString()), adminFile);
    // This folder is never created, so the search falls through to network/admin under the named
    // home.
    sources.tnsAdmin = path(QStringLiteral("empty-admin"));
    // The home's path is canonical but the one from touch is not, so both sides are resolved
    // before comparing.
    EXPECT_EQ(QFileInfo(OracleHomes(sources).tnsNamesPath(QStringLiteral("home"))).canonicalFilePath(),
              QFileInfo(homeFile).canonicalFilePath());
    sources.tnsAdmin.clear();
    EXPECT_EQ(OracleHomes(sources).tnsNamesPath(QStringLiteral("unknown")), QString());
}

TEST_F(OracleHomesTest, ClientLibraryInAFolderPrefersThePlainNameThenTheNewestVersion)
{
    // Versions must compare as numbers: as text, 9.2 would sort after 19.1. The libclntshcore file
    // shares the prefix but is no candidate.
    for (const char *name : {"libclntsh.so.9.2", "libclntsh.so.19.1", "libclntsh.so.12.1", "libclntshcore.so.19.1"})
        touch(QStringLiteral("v/") + QLatin1String(name));
    EXPECT_EQ(clientLibraryFileIn(path(QStringLiteral("v"))), path(QStringLiteral("v/libclntsh.so.19.1")));
    touch(QStringLiteral("v/libclntsh.so"));
    EXPECT_EQ(clientLibraryFileIn(path(QStringLiteral("v"))), path(QStringLiteral("v/libclntsh.so")));
    EXPECT_EQ(clientLibraryFileIn(path(QStringLiteral("missing"))), QString());
}

} // namespace
