#pragma once

#include "shell/connections/ConnectionRecord.h"

#include <QString>

class MemTable;

// The connections a schema is compared with (`MT_ConnForCompare`): copies of stored connections, their
// passwords as stored (enciphered, or none), each with the schema chosen for it.
namespace ConnForCompare {

// Creates the table's fields, empty and open.
void CreateTable(MemTable &table);
// The database part of a connection's caption: host:port:sn=service (or sid=) for a direct one, else
// the database.
QString DBAndDirect(const ConnectionRecord &record);
// user@DBAndDirect.
QString Conn(const ConnectionRecord &record);

// Appends a copy of the stored connection, its user name as the schema. False when a row of the same
// user name, password and database, compared without regard to case, is there already.
bool Add(MemTable &table, const ConnectionRecord &record);
// The stored connection of the row, as copied.
ConnectionRecord RecordAt(const MemTable &table, int row);
QString SelectedSchemaAt(const MemTable &table, int row);

} // namespace ConnForCompare
