#pragma once

#include <QString>

struct sqlite3;

// Users' views that read a temporary view (the dictionary's, DUAL): SQLite lets only a temporary view
// read one, and a temporary view lives on its connection until it closes. Their SQLite statements
// are kept here (emu_temp_views), and every connection makes them again as it opens.
namespace UserTemporaryViews {

// Made when missing, so that an older file opens as it is.
QString tableStatement();

// Keeps the statement that made the temporary view `physical` ("OWNER.NAME").
void save(sqlite3 *db, const QString &physical, const QString &statement);
void forget(sqlite3 *db, const QString &physical);
bool contains(sqlite3 *db, const QString &physical);
// Makes the kept views on a connection that opens (a view over another as that one comes); one that
// no longer compiles is left out, as an invalid view is.
void createAll(sqlite3 *db);

} // namespace UserTemporaryViews
