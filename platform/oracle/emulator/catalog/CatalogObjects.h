#pragma once

#include "platform/oracle/emulator/sql/SqlRewriter.h"

#include <QString>

struct sqlite3;

// The emulator's record of schema objects (emu_objects), shared by the DDL handlers.
namespace CatalogObjects {

// Adds the object, or renews its last DDL time and status.
void save(sqlite3 *db, const QualifiedName &name, const QString &type, const QString &status = QStringLiteral("VALID"));
bool exists(sqlite3 *db, const QualifiedName &name, const QString &type);
// Whether any object of the schema has that name (tables, views, sequences, ... share one namespace).
bool nameUsed(sqlite3 *db, const QualifiedName &name);

} // namespace CatalogObjects
