#pragma once

// catalog/: what the emulator keeps beside SQLite's own tables: the emu_* catalog tables and the
// dictionary views over them, the records of objects and of disabled constraints. Includes sql/ and
// sqlite/.

#include <QStringList>

// The emulator's own catalog tables (kept in the database file) and the dictionary views over them
// (made anew for every connection, so that a newer program reads an older file with its own views).
namespace CatalogSchema {

// Bumped when the catalog tables change; a file of another version is refused.
constexpr int Version = 1;

QStringList tableStatements();
QStringList viewStatements();

// The dictionary views every user reaches without an owner, as Oracle's public synonyms do.
QStringList publicViewNames();

} // namespace CatalogSchema
