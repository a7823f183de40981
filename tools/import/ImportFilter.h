#pragma once

#include "platform/data/DataSet.h"

#include <QString>

// The source filter of the import window, one expression for every kind of source:
//   comparisons  NAME = 'Smith', SAL >= 1000, CITY <> 'Paris' (also !=, <, <=, >)
//   LIKE         NAME LIKE 'Sm%' (% any text, _ one character), NOT LIKE
//   IS NULL      COMM IS NULL, COMM IS NOT NULL
//   AND, OR, NOT and parentheses, NOT binding closest, then AND, then OR.
// Field names are written bare, or in double quotes or brackets when they hold other characters;
// keywords and names ignore case. Two values that both read as numbers compare as numbers, others
// as text; a comparison with an empty (null) value is false.
//
// Returns the record filter of `dataSet`; an empty expression gives none. A faulty expression
// raises an Error saying what is wrong and where.
RecordFilter parseImportFilter(const QString &expression, const DataSet &dataSet);
