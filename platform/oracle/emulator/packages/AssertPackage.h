#pragma once

class EmulatorDatabase;

// DBMS_ASSERT, which scripts building dynamic SQL call on names and literals before they splice them
// in: NOOP, SIMPLE_SQL_NAME, SQL_OBJECT_NAME, ENQUOTE_NAME and ENQUOTE_LITERAL, with Oracle's errors
// (ORA-44003 for a bad name, ORA-44002 for a missing object, ORA-06502 for an unpaired quote).
void registerAssertPackage(EmulatorDatabase &database);
