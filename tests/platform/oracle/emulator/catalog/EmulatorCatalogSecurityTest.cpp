#include "../EmulatorFixture.h"

#include "platform/oracle/emulator/catalog/CatalogSchema.h"
#include "platform/oracle/emulator/catalog/PasswordHash.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace {

class EmulatorCatalogSecurityTest : public EmulatorFixture
{
protected:
    QVariant internal(const QString &sql, const QList<QVariant> &values = {})
    {
        return selectSqliteValue(database->handle(), sql, values);
    }

    // How many objects SQLite and the catalog hold: what a failed statement must leave as it was.
    QPair<int, int> objectCounts()
    {
        return {internal(QStringLiteral("SELECT COUNT(*) FROM sqlite_schema")).toInt(),
                internal(QStringLiteral("SELECT COUNT(*) FROM emu_objects")).toInt()};
    }
};

// Each step of taking over SYS as an ordinary user, refused.
TEST_F(EmulatorCatalogSecurityTest, AnOrdinaryUserReachesNoCatalogTableAndNoSystemPrivilege)
{
    const struct
    {
        const char *sql;
        int code;
    } cases[] = {
        {"select * from emu_users", 942},
        {"select password_hash from \"emu_users\" where username = 'SYS'", 942},
        {"select * from main.emu_users", 942},
        {"select * from EMU_USERS", 942},
        {"select count(*) from emu_users", 942},
        {"update emu_users set password_hash = 'x' where username = 'SYS'", 942},
        {"insert into emu_objects (owner, object_name, object_type) values ('SYS', 'PHANTOM', 'TABLE')", 942},
        {"delete from emu_source", 942},
        {"select * from emu_sessions", 942},
        {"select sql from sqlite_master", 942},
        {"select * from sqlite_temp_schema", 942},
        {"select * from pragma_table_info('emu_users')", 942},
        {"select * from all_users u join emu_users e on e.username = u.username", 942},
        {"create view peek as select * from emu_users", 942},
        {"create table copied as select * from emu_users", 942},
        {"create table schema_copy as select sql from sqlite_master", 942},
        {"create view schema_peek as select sql from sqlite_master", 942},
        {"begin for r in (select password_hash from emu_users) loop null; end loop; end;", 942},
        {"create user intruder identified by pw", 1031},
        {"alter user sys identified by pw", 1031},
        {"alter user sys account unlock", 1031},
        {"drop user system cascade", 1031},
        {"grant dba to scott", 1031},
        {"create public synonym all_users for scott.t", 1031},
        {"create or replace procedure sys.p is begin null; end;", 1031},
        {"create table system.t (x number)", 1031},
    };
    const auto before = objectCounts();
    for (const auto &each : cases)
        EXPECT_EQ(errorOf(QString::fromLatin1(each.sql)).code(), each.code) << each.sql;
    EXPECT_EQ(objectCounts(), before);
    EXPECT_FALSE(internal(QStringLiteral("SELECT 1 FROM emu_objects WHERE OBJECT_NAME = 'PHANTOM'")).isValid());
    // The dictionary stays the way in.
    EXPECT_EQ(value(QStringLiteral("select count(*) from all_users where username in ('SYS', 'SCOTT')")).toInt(), 2);
    EXPECT_EQ(value(QStringLiteral("select username from user_users")).toString(), QStringLiteral("SCOTT"));
    try {
        logon(QStringLiteral("SYS"), QStringLiteral("pw"));
        ADD_FAILURE() << "SYS logged on";
    } catch (const OracleError &error) {
        EXPECT_EQ(error.code(), 1017);
    }
}

TEST_F(EmulatorCatalogSecurityTest, ADbaAdministersUsersButReadsTheCatalogOnlyThroughTheDictionary)
{
    database->grantRole(QStringLiteral("SCOTT"), QStringLiteral("DBA"));
    EXPECT_EQ(errorOf(QStringLiteral("select * from emu_users")).code(), 942);
    EXPECT_EQ(errorOf(QStringLiteral("select * from sqlite_master")).code(), 942);
    exec(QStringLiteral("create user adams identified by secret"));
    exec(QStringLiteral("create table adams.t (x number)"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from all_tables where owner = 'ADAMS'")).toInt(), 1);
    exec(QStringLiteral("grant create session to adams"));
    EXPECT_NO_THROW(logon(QStringLiteral("ADAMS"), QStringLiteral("secret")));
}

TEST_F(EmulatorCatalogSecurityTest, PasswordsAreSaltedPerUserWithTheirWorkFactor)
{
    database->createUser(QStringLiteral("TWIN"), QStringLiteral("tiger"), PasswordHash::MinimumWorkFactor);
    const auto hashOf = [this](const char *user) {
        return internal(QStringLiteral("SELECT PASSWORD_HASH FROM emu_users WHERE USERNAME = ?"), {QString::fromLatin1(user)}).toString();
    };
    EXPECT_NE(hashOf("SCOTT"), hashOf("TWIN"));
    EXPECT_EQ(PasswordHash::workFactorOf(hashOf("SCOTT")), PasswordHash::MinimumWorkFactor);
    EXPECT_FALSE(hashOf("SCOTT").contains(QStringLiteral("tiger")));
    // A new password keeps the user's work factor.
    exec(QStringLiteral("alter user scott identified by lion"));
    EXPECT_EQ(PasswordHash::workFactorOf(hashOf("SCOTT")), PasswordHash::MinimumWorkFactor);
    EXPECT_NO_THROW(logon(QStringLiteral("SCOTT"), QStringLiteral("lion")));
    EXPECT_THROW(logon(QStringLiteral("SCOTT"), QStringLiteral("tiger")), OracleError);
    EXPECT_FALSE(PasswordHash::matches(QStringLiteral("PBKDF2-SHA256$999999999$AA==$AA=="), QStringLiteral("X"), QString()));
}

// A file of the first version: unsalted hashes, no roles.
TEST(EmulatorCatalogMigration, AnOlderFileIsUpgradedAndItsUsersLogOnWithTheirPasswords)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("old.sqlite"));
    {
        const auto made = EmulatorDatabase::createInMemory();
        made->createUser(QStringLiteral("SCOTT"), QStringLiteral("x"), PasswordHash::MinimumWorkFactor);
        made->saveCopy(path);
    }
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        const QString unsalted = QString::fromLatin1(QCryptographicHash::hash("SCOTT:tiger", QCryptographicHash::Sha256).toHex());
        execSqlite(db, QStringLiteral("UPDATE emu_users SET PASSWORD_HASH = ? WHERE USERNAME = 'SCOTT'"), {unsalted});
        execSqlite(db, QStringLiteral("DROP TABLE emu_role_privs"));
        for (const char *table : {"emu_roles", "emu_sys_privs", "emu_col_privs", "emu_ts_quotas", "emu_directories", "emu_libraries",
                                  "emu_db_links"})
            execSqlite(db, QStringLiteral("DROP TABLE %1").arg(QLatin1StringView(table)));
        execSqlite(db, QStringLiteral("ALTER TABLE emu_users DROP COLUMN AUTHENTICATION_TYPE"));
        execSqlite(db, QStringLiteral("ALTER TABLE emu_users DROP COLUMN LAST_LOGIN"));
        execSqlite(db, QStringLiteral("DROP TABLE emu_awr_snapshots"));
        execSqlite(db, QStringLiteral("PRAGMA user_version = 1"));
        sqlite3_close(db);
    }
    EmulatorDriver driver;
    const auto database = EmulatorDatabase::openFile(path);
    driver.addDatabase(QStringLiteral("OLD"), database);
    ConnectParams params;
    params.userName = QStringLiteral("scott");
    params.password = QStringLiteral("tiger");
    params.server = QStringLiteral("old");
    EXPECT_NO_THROW(driver.connect(params));
    params.password = QStringLiteral("TIGER");
    EXPECT_THROW(driver.connect(params), OracleError);
    const QString stored = selectSqliteValue(database->handle(), QStringLiteral("SELECT PASSWORD_HASH FROM emu_users WHERE USERNAME = 'SCOTT'")).toString();
    EXPECT_EQ(PasswordHash::workFactorOf(stored), PasswordHash::DefaultWorkFactor);
    EXPECT_EQ(selectSqliteValue(database->handle(), QStringLiteral("PRAGMA user_version")).toInt(), CatalogSchema::Version);
    EXPECT_TRUE(database->holdsRole(QStringLiteral("SYS"), QStringLiteral("DBA")));
    EXPECT_FALSE(database->holdsRole(QStringLiteral("SCOTT"), QStringLiteral("DBA")));
    // Every user of the older file could log on, and still can.
    EXPECT_TRUE(database->holdsRole(QStringLiteral("SCOTT"), QStringLiteral("CONNECT")));
    // The workload repository's snapshots are made as the file opens.
    EXPECT_EQ(selectSqliteValue(database->handle(), QStringLiteral("SELECT COUNT(*) FROM emu_awr_snapshots")).toInt(), 24);
}

TEST(EmulatorCatalogMigration, ANewerFileIsRefusedAndLeftAsItWas)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("new.sqlite"));
    EmulatorDatabase::createInMemory()->saveCopy(path);
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        execSqlite(db, QStringLiteral("PRAGMA user_version = %1").arg(CatalogSchema::Version + 1));
        sqlite3_close(db);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    try {
        EmulatorDatabase::openFile(path);
        ADD_FAILURE() << "a newer file opened";
    } catch (const OracleError &error) {
        EXPECT_EQ(error.code(), 1122);
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

// A CREATE that fails for its name, or later, leaves no object behind.
TEST_F(EmulatorCatalogSecurityTest, DdlWithABadNameFailsWithOraclesErrorAndLeavesNoTrace)
{
    database->grantRole(QStringLiteral("SCOTT"), QStringLiteral("DBA"));
    const QString tooLong = QString(129, u'A');
    const struct
    {
        QString sql;
        int code;
    } cases[] = {
        {QStringLiteral("create table \"\" (id number)"), 1741},
        {QStringLiteral("create table scott.\"\" (id number)"), 1741},
        {QStringLiteral("create view \"\" as select 1 x from dual"), 1741},
        {QStringLiteral("create sequence \"\""), 1741},
        {QStringLiteral("create table %1 (id number)").arg(tooLong), 972},
        {QStringLiteral("create table nobody.t (id number)"), 1918},
        {QStringLiteral("create view sys.all_users as select 1 x from dual"), 955},
        {QStringLiteral("create table sys.v$session (x number)"), 955},
        {QStringLiteral("create user \"emu_x\" identified by pw"), 904},
        {QStringLiteral("create user sqlite_x identified by pw"), 904},
        {QStringLiteral("create table t (id number, id number)"), 0},
        {QStringLiteral("create table t as select * from no_such_table"), 942},
    };
    const auto before = objectCounts();
    for (const auto &each : cases) {
        const OracleError error = errorOf(each.sql);
        if (each.code != 0) {
            EXPECT_EQ(error.code(), each.code) << each.sql.toStdString();
        }
        EXPECT_EQ(objectCounts(), before) << each.sql.toStdString();
    }
    EXPECT_EQ(value(QStringLiteral("select count(*) from all_users where username like '%X'")).toInt(), 0);
}

TEST_F(EmulatorCatalogSecurityTest, ANameHoldingADoubleQuoteIsRefusedAndMakesNothing)
{
    // Oracle ends a quoted name at its second quote: no object or column is named with one.
    for (const char *statement : {"create table \"a\"\"b\" (c number)", "create table ab (\"c\"\"d\" number)",
                                  "create view \"v\"\"w\" as select 1 x from dual"}) {
        SCOPED_TRACE(statement);
        EXPECT_EQ(errorOf(QString::fromUtf8(statement)).code(), 904);
    }
    EXPECT_EQ(value(QStringLiteral("select count(*) from user_objects")).toInt(), 0);
}

} // namespace
