#pragma once

struct sqlite3;

// The SQL/JSON functions behind the rewriter's JSON calls (JsonRewrite.h), on JSON text or the
// bytes of a BLOB, in strict or lax syntax: ORA_IS_JSON(doc), ORA_JSON_VALUE(doc, path, as number),
// ORA_JSON_QUERY(doc, path, wrapper: 0 none, 1 always, 2 conditional), ORA_JSON_EXISTS(doc, path),
// ORA_JSON_ROWS(doc, path) (the selected values as one array, for JSON_TABLE's rows),
// ORA_JSON_SERIALIZE(doc, pretty), the constructors ORA_JSON_OBJECT(absent on null, key, value, ...)
// and ORA_JSON_ARRAY(absent on null, value, ...), and the aggregates ORA_JSON_OBJECTAGG(absent on
// null, key, value) and ORA_JSON_ARRAYAGG(absent on null, value[, key, descending]). A constructed
// value carries SQLite's JSON subtype, so that it nests as JSON, not as a string; a document that
// is no JSON, or a path that selects nothing fitting, reads as NULL, as Oracle's NULL ON ERROR.
void registerJsonSqlFunctions(sqlite3 *db);
