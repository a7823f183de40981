#pragma once

class EmulatorDatabase;

// DBMS_SQL, the cursor-number interface to dynamic SQL that older scripts and libraries use:
// OPEN_CURSOR, PARSE (DDL runs at parse, as Oracle runs it), BIND_VARIABLE, DEFINE_COLUMN, EXECUTE,
// FETCH_ROWS, EXECUTE_AND_FETCH, COLUMN_VALUE, VARIABLE_VALUE, DESCRIBE_COLUMNS(2, 3), CLOSE_CURSOR
// and IS_OPEN. Each session keeps its own cursors; a number it did not open raises ORA-29471.
void registerDynamicSqlPackage(EmulatorDatabase &database);
