#pragma once

class DataSet;
class MemTable;

// The completion rows of a check condition or an expression over a table's columns: every row of
// `columns` (its filter set aside for the moment; its filter and current row stay as they were),
// named by COLUMN_NAME, else NAME, typed by TYPE and described by COMMENTS, else COMMENT, name and
// type in lower case; then the SQL functions. Either table may be null.
void LoadCheckCompletionRows(MemTable &rows, DataSet *columns, DataSet *sqlFunctions);
