#pragma once

class EmulatorDatabase;

// The supplied packages that install scripts call: statistics gathering (accepted without effect:
// the emulator has no optimizer) and DBMS_ERRLOG.CREATE_ERROR_LOG, which makes the error log table.
void registerScriptRoutines(EmulatorDatabase &database);
