#include "platform/oracle/emulator/catalog/CatalogMigration.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/catalog/CatalogSchema.h"
#include "platform/oracle/emulator/catalog/ObjectKindCatalog.h"
#include "platform/oracle/emulator/catalog/PasswordHash.h"
#include "platform/oracle/emulator/catalog/SystemPrivileges.h"
#include "platform/oracle/emulator/sql/OracleDateFormat.h"
#include "platform/oracle/emulator/sqlite/SqliteErrors.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <functional>
#include <sqlite3.h>

namespace {

// Version 2: passwords salted and slow, whose users keep their passwords; the DBA role, held by the
// administrators.
void saltPasswords(sqlite3 *db)
{
    QList<QPair<QString, QString>> unsalted;
    SqliteStatement users(db, QStringLiteral("SELECT USERNAME, PASSWORD_HASH FROM emu_users WHERE PASSWORD_HASH IS NOT NULL"));
    while (users.next())
        unsalted.append({users.value(0).toString(), users.value(1).toString()});
    for (const auto &[user, hash] : std::as_const(unsalted))
        execSqlite(db, QStringLiteral("UPDATE emu_users SET PASSWORD_HASH = ? WHERE USERNAME = ?"),
                   {PasswordHash::wrapUnsalted(hash, PasswordHash::DefaultWorkFactor), user});
    execSqlite(db, QStringLiteral("CREATE TABLE emu_role_privs (GRANTEE VARCHAR2(128), GRANTED_ROLE VARCHAR2(128), "
                                  "PRIMARY KEY (GRANTEE, GRANTED_ROLE))"));
    execSqlite(db, QStringLiteral("INSERT INTO emu_role_privs SELECT USERNAME, 'DBA' FROM emu_users "
                                  "WHERE USERNAME IN ('SYS', 'SYSTEM')"));
}

// Version 3: accounts (authentication, last logon, quotas), roles that can be made and identified,
// system, role and column grants, directories, libraries and database links. Oracle's roles CONNECT,
// RESOURCE and DBA hold their privileges, and every user but the administrators gets CONNECT, as the
// users of a file made before could all log on.
void addSecurityCatalog(sqlite3 *db)
{
    for (const char *statement : {
             "ALTER TABLE emu_users ADD COLUMN AUTHENTICATION_TYPE VARCHAR2(8) NOT NULL DEFAULT 'PASSWORD'",
             "ALTER TABLE emu_users ADD COLUMN LAST_LOGIN DATE",
             "ALTER TABLE emu_role_privs ADD COLUMN ADMIN_OPTION VARCHAR2(3) NOT NULL DEFAULT 'NO'",
             "ALTER TABLE emu_role_privs ADD COLUMN DEFAULT_ROLE VARCHAR2(3) NOT NULL DEFAULT 'YES'",
             "CREATE TABLE emu_roles (ROLE VARCHAR2(128) PRIMARY KEY, AUTHENTICATION_TYPE VARCHAR2(11) NOT NULL DEFAULT 'NONE', "
             "PASSWORD_HASH VARCHAR2(128))",
             "CREATE TABLE emu_sys_privs (GRANTEE VARCHAR2(128), PRIVILEGE VARCHAR2(40), ADMIN_OPTION VARCHAR2(3) NOT NULL DEFAULT 'NO', "
             "PRIMARY KEY (GRANTEE, PRIVILEGE))",
             "CREATE TABLE emu_col_privs (GRANTEE VARCHAR2(128), OWNER VARCHAR2(128), TABLE_NAME VARCHAR2(128), "
             "COLUMN_NAME VARCHAR2(128), GRANTOR VARCHAR2(128), PRIVILEGE VARCHAR2(40), GRANTABLE VARCHAR2(3), "
             "PRIMARY KEY (GRANTEE, OWNER, TABLE_NAME, COLUMN_NAME, PRIVILEGE))",
             "CREATE TABLE emu_ts_quotas (USERNAME VARCHAR2(128), TABLESPACE_NAME VARCHAR2(30), MAX_BYTES NUMBER, "
             "PRIMARY KEY (USERNAME, TABLESPACE_NAME))",
             "CREATE TABLE emu_directories (DIRECTORY_NAME VARCHAR2(128) PRIMARY KEY, DIRECTORY_PATH VARCHAR2(4000))",
             "CREATE TABLE emu_libraries (OWNER VARCHAR2(128), LIBRARY_NAME VARCHAR2(128), FILE_SPEC VARCHAR2(2000), "
             "PRIMARY KEY (OWNER, LIBRARY_NAME))",
             "CREATE TABLE emu_db_links (OWNER VARCHAR2(128), DB_LINK VARCHAR2(128), USERNAME VARCHAR2(128), HOST VARCHAR2(2000), "
             "SHARED VARCHAR2(3) NOT NULL DEFAULT 'NO', CREATED DATE, PRIMARY KEY (OWNER, DB_LINK))",
             "INSERT INTO emu_roles (ROLE) VALUES ('CONNECT'), ('RESOURCE'), ('DBA')",
             "INSERT INTO emu_sys_privs VALUES ('CONNECT', 'CREATE SESSION', 'NO'), ('RESOURCE', 'CREATE TABLE', 'NO'), "
             "('RESOURCE', 'CREATE SEQUENCE', 'NO'), ('RESOURCE', 'CREATE PROCEDURE', 'NO'), ('RESOURCE', 'CREATE TRIGGER', 'NO'), "
             "('RESOURCE', 'CREATE TYPE', 'NO'), ('RESOURCE', 'CREATE CLUSTER', 'NO'), ('RESOURCE', 'CREATE OPERATOR', 'NO'), "
             "('RESOURCE', 'CREATE INDEXTYPE', 'NO')",
             "INSERT OR IGNORE INTO emu_role_privs (GRANTEE, GRANTED_ROLE) SELECT USERNAME, 'CONNECT' FROM emu_users "
             "WHERE USERNAME NOT IN ('SYS', 'SYSTEM')"})
        execSqlite(db, QString::fromLatin1(statement));
    SqliteStatement dbaPrivileges(db, QStringLiteral("INSERT INTO emu_sys_privs VALUES ('DBA', ?, 'YES')"));
    for (const SystemPrivilege &privilege : systemPrivileges()) {
        dbaPrivileges.bindAll({QString::fromLatin1(privilege.name)}).run();
        dbaPrivileges.reset();
    }
}

// Version 4: the workload repository's snapshots, a day of hourly ones ending at the last full hour,
// the instance restarted after the twelfth (a report cannot span that).
void addWorkloadSnapshots(sqlite3 *db)
{
    execSqlite(db, QStringLiteral("CREATE TABLE emu_awr_snapshots (SNAP_ID INTEGER PRIMARY KEY, DBID NUMBER, INSTANCE_NUMBER NUMBER, "
                                  "STARTUP_TIME DATE, BEGIN_INTERVAL_TIME DATE, END_INTERVAL_TIME DATE)"));
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime lastHour(now.date(), QTime(now.time().hour(), 0));
    const QDateTime firstStartup = lastHour.addSecs(-24 * 3600);
    const QDateTime restart = firstStartup.addSecs(12 * 3600 + 300);
    for (int snapshot = 1; snapshot <= 24; ++snapshot) {
        const bool afterRestart = snapshot > 12;
        const QDateTime end = firstStartup.addSecs(snapshot * 3600);
        const QDateTime begin = snapshot == 13 ? restart : end.addSecs(-3600);
        execSqlite(db, QStringLiteral("INSERT INTO emu_awr_snapshots VALUES (?, 1, 1, ?, ?, ?)"),
                   {snapshot, storedDateText(afterRestart ? restart : firstStartup), storedDateText(begin), storedDateText(end)});
    }
}

// Version 5: materialized views and their logs, partitions, DBMS_JOB jobs, scheduler objects and queues,
// with the scheduler's own windows and job class.
void addObjectKindTables(sqlite3 *db)
{
    for (const QString &statement : ObjectKindCatalog::tableStatements())
        execSqlite(db, statement);
}

// Version 6: a sequence's bounds kept to all their 28 digits (as text, which SQLite keeps exactly; a
// bound beyond 64 bits was a double, which can only have been a default one), and its SESSION flag.
void keepExactSequenceBounds(sqlite3 *db)
{
    auto exactBound = [](const char *column, const char *defaultAscending, const char *defaultDescending) {
        return QStringLiteral("CASE WHEN typeof(%1) = 'real' AND %1 >= 9.2e18 THEN '%2' "
                              "WHEN typeof(%1) = 'real' AND %1 <= -9.2e18 THEN '%3' ELSE %1 END")
            .arg(QLatin1StringView(column), QLatin1StringView(defaultAscending), QLatin1StringView(defaultDescending));
    };
    const char *nines28 = "9999999999999999999999999999";
    const char *negativeNines27 = "-999999999999999999999999999";
    execSqlite(db, QStringLiteral("CREATE TABLE emu_sequences_exact (SEQUENCE_OWNER VARCHAR2(128), SEQUENCE_NAME VARCHAR2(128), "
                                  "MIN_VALUE NUMBER_TEXT, MAX_VALUE NUMBER_TEXT, INCREMENT_BY NUMBER, CYCLE_FLAG VARCHAR2(1), "
                                  "ORDER_FLAG VARCHAR2(1), CACHE_SIZE NUMBER, LAST_NUMBER NUMBER, "
                                  "SESSION_FLAG VARCHAR2(1) NOT NULL DEFAULT 'N', PRIMARY KEY (SEQUENCE_OWNER, SEQUENCE_NAME))"));
    execSqlite(db, QStringLiteral("INSERT INTO emu_sequences_exact (SEQUENCE_OWNER, SEQUENCE_NAME, MIN_VALUE, MAX_VALUE, "
                                  "INCREMENT_BY, CYCLE_FLAG, ORDER_FLAG, CACHE_SIZE, LAST_NUMBER) "
                                  "SELECT SEQUENCE_OWNER, SEQUENCE_NAME, %1, %2, INCREMENT_BY, CYCLE_FLAG, ORDER_FLAG, CACHE_SIZE, "
                                  "LAST_NUMBER FROM emu_sequences")
                       .arg(exactBound("MIN_VALUE", nines28, negativeNines27), exactBound("MAX_VALUE", nines28, negativeNines27)));
    execSqlite(db, QStringLiteral("DROP TABLE emu_sequences"));
    execSqlite(db, QStringLiteral("ALTER TABLE emu_sequences_exact RENAME TO emu_sequences"));
}

// Version 7: deferrable constraints, index attributes (files of version 6 may have these two) and
// external tables.
void addStorageDetailTables(sqlite3 *db)
{
    for (const QString &statement : ObjectKindCatalog::storageDetailTableStatements())
        execSqlite(db, statement);
}

// Version 8: a job's log read newest first through an index, not by sorting the whole log.
void indexSchedulerLog(sqlite3 *db)
{
    execSqlite(db, ObjectKindCatalog::schedulerLogIndexStatement());
}

// Version 9: the scheduler attributes' key columns NOT NULL, so that the views over them read only the
// attributes a query names. A row with a null key was never written (the store makes an empty part
// of a null one) and no view or call could find one; it is not carried over.
void keySchedulerAttributes(sqlite3 *db)
{
    execSqlite(db, ObjectKindCatalog::schedulerAttributesTableStatement(QStringLiteral("emu_scheduler_attributes_keyed")));
    const QString columns = QStringLiteral("OWNER, OBJECT_NAME, PART_TYPE, PART_NAME, ATTRIBUTE, VALUE, DATE_VALUE");
    execSqlite(db, QStringLiteral("INSERT INTO emu_scheduler_attributes_keyed (%1) SELECT %1 FROM emu_scheduler_attributes "
                                  "WHERE OWNER IS NOT NULL AND OBJECT_NAME IS NOT NULL AND PART_TYPE IS NOT NULL "
                                  "AND PART_NAME IS NOT NULL AND ATTRIBUTE IS NOT NULL")
                       .arg(columns));
    execSqlite(db, QStringLiteral("DROP TABLE emu_scheduler_attributes"));
    execSqlite(db, QStringLiteral("ALTER TABLE emu_scheduler_attributes_keyed RENAME TO emu_scheduler_attributes"));
}

// The step that upgrades version n is migrationSteps()[n - 1].
const QList<std::function<void(sqlite3 *)>> &migrationSteps()
{
    static const QList<std::function<void(sqlite3 *)>> list{saltPasswords, addSecurityCatalog, addWorkloadSnapshots,
                                                             addObjectKindTables, keepExactSequenceBounds, addStorageDetailTables,
                                                             indexSchedulerLog, keySchedulerAttributes};
    return list;
}

// With the cause SQLite gave when a failure of `db` is why the file is refused (a full disk, a read-only
// folder).
OracleError refusal(const QString &location, sqlite3 *db)
{
    return OracleError::fromCode(1122, withSqliteCause(QStringLiteral("database file %1 failed verification check").arg(location), db));
}

} // namespace

namespace CatalogMigration {

void upgrade(sqlite3 *db, int fromVersion, const QString &location)
{
    Q_ASSERT(migrationSteps().size() == CatalogSchema::Version - 1);
    if (fromVersion < 1 || fromVersion > CatalogSchema::Version)
        throw refusal(location, db);
    for (int version = fromVersion; version < CatalogSchema::Version; ++version) {
        try {
            execSqlite(db, QStringLiteral("BEGIN IMMEDIATE"));
            migrationSteps().at(version - 1)(db);
            execSqlite(db, QStringLiteral("PRAGMA user_version = %1").arg(version + 1));
            execSqlite(db, QStringLiteral("COMMIT"));
        } catch (const OracleError &) {
            const OracleError refused = refusal(location, db);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw refused;
        }
    }
}

} // namespace CatalogMigration
