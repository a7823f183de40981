#pragma once

#include <QString>

struct sqlite3;

// Saved Demo files of older versions brought to the current one (CatalogSchema::Version) as they
// open: one step per version, each upgrading the version before it in one transaction, so a failing
// step leaves the file as it was. A new catalog runs the same steps from the first version's tables.
namespace CatalogMigration {

// Raises OracleError (ORA-01122) when `fromVersion` is no version this program wrote or is newer than
// it, and when a step fails.
void upgrade(sqlite3 *db, int fromVersion, const QString &location);

} // namespace CatalogMigration
