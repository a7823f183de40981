#pragma once

#include <QString>

// Oracle's SQL/JSON as calls of the emulator's JSON functions (sqlite/JsonSqlFunctions.h), text in,
// text out: `expr IS [NOT] JSON`, JSON_VALUE, JSON_QUERY, JSON_EXISTS, JSON_SERIALIZE, JSON_OBJECT,
// JSON_ARRAY, JSON_OBJECTAGG, JSON_ARRAYAGG with their ON NULL, RETURNING, WRAPPER and PRETTY clauses,
// and JSON_TABLE with plain columns (PATH, EXISTS PATH, FORMAT JSON, FOR ORDINALITY) as SQLite's
// json_each over the rows its path selects, each column reference read from the row it names.
class JsonRewrite
{
public:
    static QString apply(const QString &sql);
};
