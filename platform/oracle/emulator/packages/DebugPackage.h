#pragma once

class EmulatorDatabase;

// DBMS_DEBUG: its specification (types, constants, DEFAULT_TIMEOUT), compiled by the interpreter,
// SYS.DBMS_DEBUG_VC2COLL, and handlers for the target's calls (INITIALIZE, DEBUG_ON/OFF, the timeout
// behaviour) and the debugger's (attach, synchronize, continue, breakpoints, values, backtrace,
// execute), which the target's thread answers while it waits.
void registerDebugPackage(EmulatorDatabase &database);
