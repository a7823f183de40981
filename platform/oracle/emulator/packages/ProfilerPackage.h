#pragma once

class EmulatorDatabase;

// DBMS_PROFILER: START_PROFILER draws a run number from plsql_profiler_runnumber and has the session's
// tracer count and time each line; FLUSH_DATA and STOP_PROFILER write the run, its units and their
// lines into the user's plsql_profiler_runs, _units and _data, each write committed in a transaction of
// its own (the session's pending work stays pending). Without those tables the calls answer
// ERROR_IO and nothing is measured.
void registerProfilerPackage(EmulatorDatabase &database);
