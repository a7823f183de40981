#pragma once

#include "platform/oracle/emulator/sql/SqlRewriter.h"
#include "platform/oracle/sql/SqlToken.h"

#include <QList>
#include <QString>

#include <optional>

struct sqlite3;

// Tables organized EXTERNAL: the access driver, default directory, access parameters, locations and
// reject limit that CREATE and ALTER TABLE give them, as ALL_EXTERNAL_TABLES, ALL_EXTERNAL_LOCATIONS
// and DBMS_METADATA show them. Their rows would live in files on the server, which Demo has not: a
// query of one fails as an unreadable file does, and DML is refused (see CatalogGuard).
namespace ExternalTables {

struct Location
{
    QString directory; // empty: the default directory
    QString location;
};

struct Definition
{
    QString type = QStringLiteral("ORACLE_LOADER");
    QString defaultDirectory;
    QString accessParameters; // as written between the parentheses
    QList<Location> locations;
    QString rejectLimit = QStringLiteral("0");
    QString property = QStringLiteral("ALL");
};

// The ORGANIZATION EXTERNAL clause of CREATE TABLE and the REJECT LIMIT after it; nothing for a table of
// another organization. Raises the Oracle error of a malformed clause or a missing directory, before
// anything is made.
std::optional<Definition> readCreate(sqlite3 *db, const QString &sql, const SqlTokens &tokens);
// Keeps a created table's definition.
void save(sqlite3 *db, const QualifiedName &table, const Definition &definition);
// ALTER TABLE name DEFAULT DIRECTORY | ACCESS PARAMETERS | LOCATION | REJECT LIMIT | PROJECT COLUMN ...:
// true when every clause from `pos` on is one of these and has been applied; false, with nothing done,
// for any other ALTER TABLE. ORA-30657 when the table is not external.
bool alter(sqlite3 *db, const QString &sql, const SqlTokens &tokens, int pos, const QualifiedName &table);
bool isExternal(sqlite3 *db, const QualifiedName &table);
// The clause that makes the table again, for its DDL; empty for other tables.
QString createClause(sqlite3 *db, const QualifiedName &table);
// Forgets a dropped table.
void forget(sqlite3 *db, const QualifiedName &table);

} // namespace ExternalTables
