#include "platform/oracle/emulator/catalog/UserTemporaryViews.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"

#include <QList>

#include <sqlite3.h>

namespace UserTemporaryViews {

QString tableStatement()
{
    return QStringLiteral("CREATE TABLE IF NOT EXISTS emu_temp_views (NAME VARCHAR2(261) PRIMARY KEY, STATEMENT LONG)");
}

void save(sqlite3 *db, const QString &physical, const QString &statement)
{
    execSqlite(db, QStringLiteral("INSERT OR REPLACE INTO emu_temp_views VALUES (?, ?)"), {physical, statement});
}

void forget(sqlite3 *db, const QString &physical)
{
    execSqlite(db, QStringLiteral("DELETE FROM emu_temp_views WHERE NAME = ?"), {physical});
}

bool contains(sqlite3 *db, const QString &physical)
{
    return selectSqliteValue(db, QStringLiteral("SELECT 1 FROM emu_temp_views WHERE NAME = ?"), {physical}).isValid();
}

void createAll(sqlite3 *db)
{
    QList<QString> pending;
    for (SqliteStatement views(db, QStringLiteral("SELECT STATEMENT FROM emu_temp_views ORDER BY rowid")); views.next();)
        pending.append(views.value(0).toString());
    // Each round makes those whose views are there; a view read by another may have been made later.
    for (qsizetype before = -1; !pending.isEmpty() && pending.size() != before;) {
        before = pending.size();
        pending.removeIf([db](const QString &statement) {
            try {
                execSqlite(db, statement);
                return true;
            } catch (const OracleError &) {
                return false;
            }
        });
    }
}

} // namespace UserTemporaryViews
