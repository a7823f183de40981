#pragma once

#include <QString>

class MemTable;

// Appends to `mtTo` every record of `mtFrom` whose integer key field has no equal in `mtTo`,
// copying the fields by position; `mtTo` keeps its sort order and `mtFrom` ends on its first
// record. Used to add built-in rows that a user's stored table lacks. Throws Error when the
// tables' fields differ in count or the key field is missing.
void CompareMTAndAdd(MemTable &mtFrom, MemTable &mtTo, const QString &KeyFieldName);
