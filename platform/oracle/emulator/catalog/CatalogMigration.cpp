#include "platform/oracle/emulator/catalog/CatalogMigration.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/catalog/CatalogSchema.h"
#include "platform/oracle/emulator/catalog/PasswordHash.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"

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

// The step that upgrades version n is migrationSteps()[n - 1].
const QList<std::function<void(sqlite3 *)>> &migrationSteps()
{
    static const QList<std::function<void(sqlite3 *)>> list{saltPasswords};
    return list;
}

[[noreturn]] void refuseFile(const QString &location)
{
    throw OracleError::fromCode(1122, QStringLiteral("database file %1 failed verification check").arg(location));
}

} // namespace

namespace CatalogMigration {

void upgrade(sqlite3 *db, int fromVersion, const QString &location)
{
    Q_ASSERT(migrationSteps().size() == CatalogSchema::Version - 1);
    if (fromVersion < 1 || fromVersion > CatalogSchema::Version)
        refuseFile(location);
    for (int version = fromVersion; version < CatalogSchema::Version; ++version) {
        try {
            execSqlite(db, QStringLiteral("BEGIN IMMEDIATE"));
            migrationSteps().at(version - 1)(db);
            execSqlite(db, QStringLiteral("PRAGMA user_version = %1").arg(version + 1));
            execSqlite(db, QStringLiteral("COMMIT"));
        } catch (const OracleError &) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            refuseFile(location);
        }
    }
}

} // namespace CatalogMigration
