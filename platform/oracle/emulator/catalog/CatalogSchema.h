#pragma once

// catalog/: what the emulator keeps beside SQLite's own tables: the emu_* catalog tables and the
// dictionary views over them, the records of objects and of disabled constraints. Includes sql/ and
// sqlite/.

#include <QStringList>

// The emulator's own catalog tables (kept in the database file) and the dictionary views over them
// (made anew for every connection, so that a newer program reads an older file with its own views).
namespace CatalogSchema {

// Raised by one when the catalog tables change, with a step in CatalogMigration that upgrades the version
// before; a file of a newer version is refused.
constexpr int Version = 9;

// The tables of the first version; CatalogMigration brings them to the current one.
QStringList tableStatements();
QStringList viewStatements();

// The dictionary views every user reaches without an owner, as Oracle's public synonyms do.
QStringList publicViewNames();

} // namespace CatalogSchema
