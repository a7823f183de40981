#pragma once

class EmulatorDatabase;

// The supplied packages the program calls: DBMS_OUTPUT, DBMS_LOCK.SLEEP, DBMS_APPLICATION_INFO,
// DBMS_SESSION and DBMS_METADATA.GET_DDL for stored source.
void registerBuiltinRoutines(EmulatorDatabase &database);
