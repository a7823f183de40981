#pragma once

#include "platform/oracle/emulator/sql/CollectionTableRewrite.h"

#include <QString>

class EmulatorDatabase;
class EmulatorSession;

// Makes a stored function (type FUNCTION) or a package's functions (type PACKAGE) callable in SQL:
// a SQLite function of the name SQL's rewriter gives the call runs it in the calling session.
void registerStoredFunctions(EmulatorSession &session, const QString &owner, const QString &name, const QString &type);
// The same for every valid stored function the catalog holds, as a database opens (SQLite's functions
// live only as long as its connection), and ORA_TYPE_METHOD, through which SQL calls object types' methods.
void registerCatalogStoredFunctions(EmulatorDatabase &database);
// The rows of the collection that a function or collection type named in SQL's TABLE(...) gives, its
// name resolved in `schema` as a call from SQL resolves it.
CollectionRows collectionRows(EmulatorSession &session, const QString &schema, const QStringList &name);
