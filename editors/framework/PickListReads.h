#pragma once

#include "objects/operations/DictionaryRows.h"

#include <functional>

// The dictionary lists that the editors' pick lists offer, read on the main session with queries of
// their own so that a worker can read them (the data module's shared queries stay on the GUI
// thread). Each read is made on the GUI thread, which copies the statement it needs, and called on
// the worker.
namespace PickListReads {

using Read = std::function<DictionaryRows()>;

// The roles of DBA_ROLES, or the user's granted roles where that view is refused (ROLE).
Read roles();
// USERNAME of every user.
Read users();
Read systemPrivileges();
// With their storage defaults, keyed by TABLESPACE_NAME.
Read tablespaces();
Read directories();
// Tables a foreign key may reference (OWNER, TABLE_NAME), the user's own first.
Read tablesForForeignKeys();
// The primary and unique key columns of `owner`.`table` (CONSTRAINT_NAME, COLUMN_NAME; bare names).
Read keyColumns(const QString &owner, const QString &table);

// The values of the first column.
QStringList firstColumn(const DictionaryRows &rows);

} // namespace PickListReads
