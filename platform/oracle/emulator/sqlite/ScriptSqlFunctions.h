#pragma once

struct sqlite3;

// SQL functions that install scripts and reports use beyond the program's own: CHR, the rewriter's
// ORA_EXTRACT (EXTRACT(field FROM value)) and the ordered aggregate ORA_LISTAGG
// (LISTAGG ... WITHIN GROUP (ORDER BY key)) and ORA_KEEP (agg(...) KEEP (DENSE_RANK ...)).
void registerScriptSqlFunctions(sqlite3 *db);
