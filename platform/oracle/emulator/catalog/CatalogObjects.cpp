#include "platform/oracle/emulator/catalog/CatalogObjects.h"

#include "platform/oracle/emulator/sql/OracleDateFormat.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"

#include <QDateTime>

namespace CatalogObjects {

void save(sqlite3 *db, const QualifiedName &name, const QString &type, const QString &status)
{
    const QString time = storedDateText(QDateTime::currentDateTime());
    execSqlite(db, QStringLiteral("INSERT INTO emu_objects (OWNER, OBJECT_NAME, OBJECT_TYPE, CREATED, LAST_DDL_TIME, STATUS) "
                                  "VALUES (?1, ?2, ?3, ?4, ?4, ?5) ON CONFLICT (OWNER, OBJECT_NAME, OBJECT_TYPE) "
                                  "DO UPDATE SET LAST_DDL_TIME = ?4, STATUS = ?5"),
               {name.owner, name.name, type, time, status});
}

bool exists(sqlite3 *db, const QualifiedName &name, const QString &type)
{
    return selectSqliteValue(db, QStringLiteral("SELECT 1 FROM emu_objects WHERE OWNER = ? AND OBJECT_NAME = ? AND OBJECT_TYPE = ?"),
                             {name.owner, name.name, type})
        .isValid();
}

bool nameUsed(sqlite3 *db, const QualifiedName &name)
{
    return selectSqliteValue(db, QStringLiteral("SELECT 1 FROM emu_objects WHERE OWNER = ? AND OBJECT_NAME = ? "
                                                "AND OBJECT_TYPE NOT IN ('INDEX', 'PACKAGE BODY', 'TYPE BODY', 'TRIGGER')"),
                             {name.owner, name.name})
        .isValid();
}

} // namespace CatalogObjects
