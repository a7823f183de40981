#pragma once

// packages/: the supplied packages served by C++ handlers (DBMS_OUTPUT, DBMS_LOB, DBMS_METADATA,
// DBMS_XPLAN, name resolution, ...), registered on each database as it opens. Includes plsql/ and below.

class EmulatorDatabase;

// The supplied packages the program calls: DBMS_OUTPUT, DBMS_LOCK.SLEEP, DBMS_APPLICATION_INFO,
// DBMS_SESSION and DBMS_METADATA.GET_DDL for stored source.
void registerBuiltinRoutines(EmulatorDatabase &database);
