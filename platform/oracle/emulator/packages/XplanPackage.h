#pragma once

class EmulatorDatabase;

// DBMS_XPLAN.DISPLAY: a plan of the plan table as Oracle's text table (formats BASIC, TYPICAL, ALL,
// ...: BASIC leaves out rows, bytes, cost and time; the others add the predicates). Called in SQL
// through TABLE(...), which the rewriter turns into the function's lines.
void registerXplanPackage(EmulatorDatabase &database);
