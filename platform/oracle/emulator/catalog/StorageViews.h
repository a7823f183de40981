#pragma once

#include <QStringList>

struct sqlite3;

// Where the data lives, as the space reports read it: the segments of tables, indexes and LOB
// columns, sized from their rows (DBA_/USER_SEGMENTS; an index-organized table's in its primary key
// index), the LOB columns and their partitions (ALL_/DBA_/USER_LOBS, _LOB_PARTITIONS,
// _LOB_SUBPARTITIONS), the data files of the tablespaces growing with them
// (DBA_DATA_FILES) and what is left in each (DBA_FREE_SPACE).
namespace StorageViews {

// ORA_SEGMENT_ROWS(owner, table): the rows a table holds now, for the segment sizes.
void registerFunctions(sqlite3 *db);
QStringList viewStatements();

} // namespace StorageViews
